#!/usr/bin/env python3
"""yulerunner --submit against a small leaderboard stand-in on 127.0.0.1 that records what it is
sent and answers as each case tells it: a run verified, refused, rate-limited, a server that
never answers, one that floods, one that trickles its headers for ever, and text meant to act on
a terminal. A headless game with --name makes the entry first, in a data home of the test's own.

usage: submit_e2e.py PATH/TO/yulerunner
"""
import http.server
import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

from submit_support import NAME, SEED, check, enter_a_game, failures

GAME = os.path.abspath(sys.argv[1])


class Stand_in(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self):
        super().__init__(("127.0.0.1", 0), Handler)
        self.mode = "verified"
        self.posts = []
        self.gets = []
        self.release = threading.Event()  # ends the answers that hang


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_json(self, status, body, headers=()):
        data = body if isinstance(body, bytes) else json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        server = self.server
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(min(length, 2 << 20))
        server.posts.append({"path": self.path, "type": self.headers.get("Content-Type"), "body": body})
        mode = server.mode
        if mode == "silent":
            server.release.wait(60)
            return
        if mode == "trickle":
            # A status line, then header bytes one a second: every read gets something, so only
            # the client's deadline for the whole request can end it.
            try:
                self.wfile.write(b"HTTP/1.1 202 Accepted\r\n")
                self.wfile.flush()
                for _ in range(60):
                    if server.release.wait(1):
                        break
                    self.wfile.write(b"X")
                    self.wfile.flush()
            except OSError:
                pass
            return
        if mode == "flood":
            try:
                self.send_json(202, b'{"id": 3, "pad": "' + b"x" * (8 << 20) + b'"}')
            except OSError:
                pass  # the client hung up once it had enough, as it should
            return
        if mode == "refused":
            self.send_json(422, {"error": "unknown level"})
            return
        if mode == "busy":
            self.send_json(429, {"error": "too many runs from this address"}, [("Retry-After", "30")])
            return
        self.send_json(202, {"id": 41, "status": "pending", "url": "/api/v1/runs/41"})

    def do_GET(self):
        server = self.server
        server.gets.append(self.path)
        if self.path != "/lb/api/v1/runs/41":
            self.send_json(404, {"error": "no such run"})
            return
        if len(server.gets) < 2:
            self.send_json(200, {"id": 41, "status": "pending"})
        elif server.mode == "hostile":
            self.send_json(200, {"id": 41, "status": "rejected", "reason": "\x1b]0;owned\x07\x1b[2J"})
        else:
            claimed = json.loads(server.posts[-1]["body"])["score"]
            self.send_json(200, {"id": 41, "status": "verified", "score": claimed, "presents": 1, "ticks": 1465})


def run(args, env, timeout=60):
    started = time.monotonic()
    done = subprocess.run([GAME, *args], env=env, capture_output=True, text=True, timeout=timeout)
    return done, time.monotonic() - started


def main():
    with tempfile.TemporaryDirectory() as tmp:
        env, over = enter_a_game(GAME, tmp)
        score = over["score"]

        server = Stand_in()
        threading.Thread(target=server.serve_forever, daemon=True).start()
        base = "http://127.0.0.1:%d/lb/" % server.server_address[1]
        try:
            # Verified: the body is the entry, the run's address is printed, status 0.
            done, _ = run(["--submit", base, "1"], env)
            check(done.returncode == 0, "a verified run ends with 0: " + done.stderr)
            check(len(server.posts) == 1 and server.posts[0]["path"] == "/lb/api/v1/runs", "one POST to runs")
            sent = json.loads(server.posts[0]["body"])
            check(server.posts[0]["type"] == "application/json", "the body is sent as JSON")
            check(sent["player"] == NAME and sent["score"] == score, "the entry's name and score are sent")
            check(sent["level"]["name"] == "Stage 1-1 (the game's own)" and len(sent["level"]["hash"]) == 16,
                  "the level's id is sent: %r" % sent["level"])
            check(sent["replay"].startswith("yulerunner replay 1\nseed %s\n" % SEED), "the entry's replay is sent")
            check("as run 41: http://127.0.0.1:%d/lb/api/v1/runs/41" % server.server_address[1] in done.stdout,
                  "the run's address is printed: " + done.stdout)
            check("Run 41 verified: %d points, 1 present, 1465 ticks" % score in done.stdout, "the verdict: " + done.stdout)

            # Refused, rate-limited: status 1, the server's reason on standard error.
            for mode, said in [("refused", "422: unknown level"),
                               ("busy", "429: too many runs from this address; try again in 30 s")]:
                server.mode = mode
                done, _ = run(["--submit", base], env)
                check(done.returncode == 1, mode + " ends with 1")
                check(said in done.stderr, mode + " says why: " + done.stderr)

            # A rejection whose reason would act on the terminal shows escaped.
            server.mode = "hostile"
            server.gets.clear()
            done, _ = run(["--submit", base], env)
            check(done.returncode == 1, "a rejected run ends with 1")
            check("\x1b" not in done.stdout + done.stderr and "\\x1B]0;owned" in done.stdout,
                  "the reason is escaped: %r" % done.stdout)

            # An answer past the client's bound is dropped, not read.
            server.mode = "flood"
            done, _ = run(["--submit", base], env)
            check(done.returncode == 1 and "longer than 64 KiB" in done.stderr, "a flood is cut: " + done.stderr)

            # A server that never answers: the read timeout (10 s) ends it.
            server.mode = "silent"
            done, took = run(["--submit", base], env)
            check(done.returncode == 1 and "did not answer in time" in done.stderr, "silence times out: " + done.stderr)
            check(8 < took < 30, "the read timeout fires after about 10 s, not %.1f s" % took)

            # One that trickles a byte a second: the whole request's deadline (20 s) ends it.
            server.mode = "trickle"
            done, took = run(["--submit", base], env)
            check(done.returncode == 1 and "did not answer within 20 s" in done.stderr,
                  "a trickle is cut: " + done.stderr)
            check(18 < took < 40, "the deadline fires after about 20 s, not %.1f s" % took)
            server.release.set()
        finally:
            server.release.set()
            server.shutdown()
            server.server_close()

        # Nothing is sent for a wrong address or an entry the table lacks: status 2.
        for args, said in [(["--submit", "ftp://127.0.0.1/"], "must start with http:// or https://"),
                           (["--submit", "http://127.0.0.1:9/", "2"], "has 1 entry, so there is no entry 2 to submit")]:
            done, _ = run(args, env)
            check(done.returncode == 2 and said in done.stderr, "%r is refused: %s" % (args, done.stderr))

        # Nothing listens: a clear message and status 1, quickly.
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
        probe.close()
        done, _ = run(["--submit", "http://127.0.0.1:%d" % port], env)
        check(done.returncode == 1 and "cannot connect to the server" in done.stderr, "no server: " + done.stderr)

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("submit: every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
