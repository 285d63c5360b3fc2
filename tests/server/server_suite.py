#!/usr/bin/env python3
"""yulerunner-server run for real on the loopback address: games recorded headless by the game
itself, sent over HTTP, played again and listed; hostile requests refused with nothing stored;
kill -9 during a burst of submissions; verifiers that break down.

    server_suite.py --server BIN --game BIN --data DIR [GROUP...]

GROUP is one of Runs, Hostile, Restart, Failing (none: all). The database is a fresh SQLite file
for every server started, or, with YR_SERVER_TEST_DB=postgresql://..., that database, whose runs
table the suite drops at every fresh start (run the groups one at a time then).
Every wait is bounded; every server started is stopped, killed if need be.
"""
import argparse
import ctypes
import http.client
import json
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

ARGS = None
OWN_LEVEL = "Stage 1-1 (the game's own)"
# Under the sanitizers everything runs several times slower; every wait is long enough for that.
SLOW = 4 if os.environ.get("ASAN_OPTIONS") or os.environ.get("UBSAN_OPTIONS") else 1


def die_with_us():
    """Run in the child before it starts: a suite killed by its timeout takes its servers along."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def request(port, method, path, body=None, headers=None, timeout=30):
    """(status, headers as a lower-cased dict, body bytes)."""
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    try:
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
        elif isinstance(body, str):
            body = body.encode()
        hdrs = {"Content-Type": "application/json"} if body is not None else {}
        hdrs.update(headers or {})
        conn.request(method, path, body=body, headers=hdrs)
        res = conn.getresponse()
        return res.status, {k.lower(): v for k, v in res.getheaders()}, res.read()
    finally:
        conn.close()


def get_json(port, path):
    status, _, body = request(port, "GET", path)
    return status, json.loads(body)


class Database:
    """Where a server keeps its runs: a SQLite file in `folder`, or the PostgreSQL URL given."""

    def __init__(self, folder):
        self.url = os.environ.get("YR_SERVER_TEST_DB", "")
        self.where = self.url if self.url.startswith(("postgresql://", "postgres://")) else os.path.join(
            folder, "board.db")

    def reset(self):
        if self.where == self.url:
            subprocess.run(["psql", "-q", "-v", "ON_ERROR_STOP=1", self.url, "-c", "DROP TABLE IF EXISTS runs"],
                           check=True, capture_output=True, timeout=60)
        else:
            for suffix in ("", "-wal", "-shm"):
                if os.path.exists(self.where + suffix):
                    os.remove(self.where + suffix)


class Server:
    """One yulerunner-server process on a port of its own."""

    def __init__(self, folder, db, extra=(), env=None, site=None, port=None):
        self.port = port or free_port()
        self.log_path = os.path.join(folder, f"server-{self.port}-{time.monotonic_ns()}.log")
        args = [ARGS.server, "--listen", f"127.0.0.1:{self.port}", "--db", db.where, "--data", ARGS.data,
                "--workers", "2", *extra]
        if site:
            args += ["--site", site]
        self.log = open(self.log_path, "wb")
        self.proc = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT,
                                     env={**os.environ, **(env or {})}, preexec_fn=die_with_us)
        deadline = time.monotonic() + 30 * SLOW
        while True:
            if self.proc.poll() is not None:
                raise AssertionError(f"the server ended at start with {self.proc.returncode}:\n{self.text()}")
            try:
                if request(self.port, "GET", "/api/v1/levels", timeout=5)[0] == 200:
                    return
            except OSError:
                pass
            if time.monotonic() > deadline:
                self.kill()
                raise AssertionError(f"the server did not answer within {30 * SLOW} s:\n{self.text()}")
            time.sleep(0.05)

    def text(self):
        if not self.log.closed:
            self.log.flush()
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait(timeout=30)
        self.log.close()

    def stop(self):
        """Stops it as an operator would; its exit status, None when it had been killed already."""
        status = None
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                status = self.proc.wait(timeout=60 * SLOW)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(timeout=30)
                status = "still running a minute after SIGTERM"
        if not self.log.closed:
            self.log.close()
        return status


class Game:
    """Games recorded headless by the game's own program, and what its trace says they earned."""

    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    def play(self, seed, script=None, replay=None, ticks=6000):
        """(replay text, first game over as {tick, score, presents} or None)."""
        self.count += 1
        base = os.path.join(self.folder, f"game{self.count}")
        args = [ARGS.game, "--headless", "--ticks", str(ticks), "--trace", base + ".trace"]
        if replay is not None:
            with open(base + ".in.rep", "w") as f:
                f.write(replay)
            args += ["--replay", base + ".in.rep"]
        else:
            with open(base + ".txt", "w") as f:
                f.write(script)
            args += ["--seed", str(seed), "--input", base + ".txt", "--record", base + ".rep"]
        subprocess.run(args, check=True, capture_output=True, timeout=120 * SLOW)
        over = None
        with open(base + ".trace") as f:
            for line in f:
                state = json.loads(line)
                if state["message"]:
                    over = {"tick": state["tick"], "score": state["score"], "presents": state["presentsCollected"]}
                    break
        if replay is not None:
            return replay, over
        with open(base + ".rep") as f:
            return f.read(), over


def walk(seed, pattern, ticks=6000):
    """A random walk through the maze: new directions every few ticks."""
    rnd = random.Random(seed * 100 + pattern)
    directions = ["up", "down", "left", "right", "up left", "up right", "down left", "down right"]
    lines, t = ["1 mouse 0 0"], 1
    while t < ticks:
        lines.append(f"{t} keys {rnd.choice(directions)}")
        t += rnd.randint(10, 60)
    return "\n".join(lines) + "\n"


_scoring = None


def scoring_game(game):
    """A game that reaches a game over with points on the board, found among a few random walks."""
    global _scoring
    if _scoring is None:
        for seed in range(1, 31):
            for pattern in (1, 2):
                replay, over = game.play(seed, walk(seed, pattern))
                if over and over["score"] > 0:
                    _scoring = (seed, replay, over)
                    return _scoring
        raise AssertionError("none of 60 walks scored before its game over")
    return _scoring


class ServerCase(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="yr-server-suite-")
        self.db = Database(self.folder)
        self.db.reset()
        self.game = Game(self.folder)
        self.servers = []

    def tearDown(self):
        # The servers' logs go with the test's output, which ctest shows when something failed.
        problems = []
        for server in self.servers:
            status = server.stop()
            text = server.text()
            tail = "".join(text.splitlines(keepends=True)[-80:])
            sys.stderr.write(f"--- {self.id()}: the server's log (port {server.port}), its end:\n{tail}")
            if status not in (None, 0):
                problems.append(f"the server on port {server.port} stopped with {status}")
            if "Sanitizer" in text or "runtime error:" in text:
                problems.append(f"the sanitizers reported on the server on port {server.port}")
        shutil.rmtree(self.folder, ignore_errors=True)
        self.assertEqual(problems, [])

    def start(self, extra=(), env=None, site=None, port=None):
        server = Server(self.folder, self.db, extra, env, site, port)
        self.servers.append(server)
        return server

    def level_hash(self, port, name=OWN_LEVEL):
        status, body = get_json(port, "/api/v1/levels")
        self.assertEqual(status, 200)
        for level in body["levels"]:
            if level["name"] == name:
                return level["hash"]
        self.fail(f"{name} is not served: {body}")

    def submit(self, port, replay, score, player="Holly", level=None):
        body = {"level": {"name": OWN_LEVEL, "hash": level or self.level_hash(port)}, "player": player,
                "score": score, "replay": replay}
        status, headers, raw = request(port, "POST", "/api/v1/runs", body)
        return status, headers, json.loads(raw)

    def wait_finished(self, port, run_id, seconds=60):
        deadline = time.monotonic() + seconds * SLOW
        while True:
            status, run = get_json(port, f"/api/v1/runs/{run_id}")
            self.assertEqual(status, 200, run)
            if run["status"] != "pending":
                return run
            if time.monotonic() > deadline:
                self.fail(f"run {run_id} is still pending after {seconds * SLOW} s")
            time.sleep(0.05)

    def assert_error(self, status, headers, raw, expected_status):
        self.assertEqual(status, expected_status, raw)
        self.assertTrue(headers.get("content-type", "").startswith("application/json"), headers)
        self.assertIsInstance(json.loads(raw)["error"], str)


class Runs(ServerCase):
    """A run recorded by the game, sent, verified with what it earned and listed; changed runs are
    never listed with a score they did not earn."""

    def test_a_recorded_game_is_verified_listed_and_watchable(self):
        server = self.start(["--submit-rate", "600"])
        seed, replay, over = scoring_game(self.game)
        status, _, sent = self.submit(server.port, replay, over["score"])
        self.assertEqual(status, 202, sent)
        self.assertEqual(sent["status"], "pending")
        self.assertEqual(sent["url"], f"/api/v1/runs/{sent['id']}")
        run = self.wait_finished(server.port, sent["id"])
        self.assertEqual(run["status"], "verified", run)
        self.assertEqual((run["score"], run["presents"], run["ticks"]),
                         (over["score"], over["presents"], over["tick"]))
        self.assertEqual(run["claimed"], over["score"])
        self.assertRegex(run["submitted"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")

        hash_ = self.level_hash(server.port)
        status, board = get_json(server.port, f"/api/v1/levels/{hash_}/scores?limit=5")
        self.assertEqual(status, 200)
        self.assertEqual(board["level"], {"name": OWN_LEVEL, "hash": hash_})
        self.assertEqual(len(board["scores"]), 1)
        row = board["scores"][0]
        self.assertEqual((row["rank"], row["run"], row["player"], row["score"], row["presents"], row["ticks"]),
                         (1, sent["id"], "Holly", over["score"], over["presents"], over["tick"]))
        levels = get_json(server.port, "/api/v1/levels")[1]["levels"]
        self.assertEqual([l["runs"] for l in levels if l["hash"] == hash_], [1])

        status, headers, text = request(server.port, "GET", f"/api/v1/runs/{sent['id']}/replay")
        self.assertEqual(status, 200)
        self.assertTrue(headers["content-type"].startswith("text/plain"))
        self.assertEqual(text.decode(), replay)
        self.assertEqual(headers.get("cache-control"), "no-store")
        self.assertEqual(headers.get("x-content-type-options"), "nosniff")

    def test_changed_inputs_earn_what_they_earn_and_never_the_claim(self):
        server = self.start(["--submit-rate", "600"])
        seed, replay, over = scoring_game(self.game)
        lines = replay.splitlines(keepends=True)
        keys = [i for i, l in enumerate(lines) if " keys " in l and not l.startswith("1 ")]
        self.assertTrue(keys)

        def with_direction(i, direction):
            tick = lines[i].split(" keys ")[0]
            return "".join(lines[:i] + [f"{tick} keys {direction}\n"] + lines[i + 1:])

        # One direction changed at a time, as many as it takes (at most 12) to find one that the
        # game itself says changes the result: the claim is then a lie the server has to catch.
        changed = []
        for i in keys[:12]:
            direction = "up" if lines[i].split(" keys ")[1].strip() != "up" else "down"
            text = with_direction(i, direction)
            _, earned = self.game.play(None, replay=text)
            changed.append(text)
            if earned != over:
                break
        else:
            self.fail("no single changed direction changed the game")
        # The claim off by one, on the very replay that earned it.
        cases = [("".join(c), over["score"]) for c in changed] + [(replay, over["score"] + 1)]
        sent = []
        for text, claim in cases:
            status, _, body = self.submit(server.port, text, claim)
            self.assertEqual(status, 202, body)
            sent.append((text, claim, body["id"]))
        for text, claim, run_id in sent:
            _, earned = self.game.play(None, replay=text)
            run = self.wait_finished(server.port, run_id)
            if earned is None:
                self.assertEqual((run["status"], run["reason"]), ("rejected", "no game over"))
            elif earned["score"] == claim:
                self.assertEqual(run["status"], "verified", run)
                self.assertEqual((run["score"], run["ticks"]), (earned["score"], earned["tick"]))
            else:
                self.assertEqual(run["status"], "rejected", run)
                self.assertEqual(run["reason"], f"the score differs: claimed {claim}, earned {earned['score']}")
            self.assertFalse(run["status"] == "verified" and run["score"] != claim)
        self.assertEqual(self.wait_finished(server.port, sent[-1][2])["reason"],
                         f"the score differs: claimed {over['score'] + 1}, earned {over['score']}")
        hash_ = self.level_hash(server.port)
        for row in get_json(server.port, f"/api/v1/levels/{hash_}/scores?limit=100")[1]["scores"]:
            self.assertNotEqual(row["score"], over["score"] + 1)

    def test_a_replay_that_stops_before_its_game_over_is_rejected(self):
        server = self.start()
        _, replay, over = scoring_game(self.game)
        end = over["tick"] - 1
        # The format and seed lines, the events up to the new end, then the end.
        kept = [l for l in replay.splitlines(keepends=True)
                if not l.startswith("end ") and (not l[0].isdigit() or int(l.split()[0]) <= end)]
        cut = "".join(kept) + f"end {end}\n"
        status, _, body = self.submit(server.port, cut, over["score"])
        self.assertEqual(status, 202, body)
        run = self.wait_finished(server.port, body["id"])
        self.assertEqual((run["status"], run["reason"]), ("rejected", "no game over"))

    def test_names_are_text_and_come_back_as_json_strings(self):
        server = self.start(["--submit-rate", "600"])
        _, replay, over = scoring_game(self.game)
        for name in ["<b>&amp;</b>", 'a"b\\c', "\u00e9l\u00e8ve \u2603"]:
            status, _, body = self.submit(server.port, replay, over["score"], player=name)
            self.assertEqual(status, 202, body)
            self.wait_finished(server.port, body["id"])
            status, _, raw = request(server.port, "GET", f"/api/v1/runs/{body['id']}")
            self.assertEqual(json.loads(raw)["player"], name)
        hash_ = self.level_hash(server.port)
        status, _, raw = request(server.port, "GET", f"/api/v1/levels/{hash_}/scores")
        self.assertIn(b'"a\\"b\\\\c"', raw)  # the quote and the backslash escaped as JSON escapes them
        self.assertIn(b'"<b>&amp;</b>"', raw)  # stored as sent: no HTML escaping on the way in
        self.assertEqual(sorted(r["player"] for r in json.loads(raw)["scores"]),
                         sorted(["<b>&amp;</b>", 'a"b\\c', "\u00e9l\u00e8ve \u2603"]))

    def test_the_site_is_served_with_its_types(self):
        site = os.path.join(self.folder, "site")
        os.makedirs(site)
        files = {"index.html": "text/html", "game.wasm": "application/wasm", "game.js": "text/javascript",
                 "levels.json": "application/json", "site.webmanifest": "application/manifest+json"}
        for name in files:
            with open(os.path.join(site, name), "w") as f:
                f.write(name)
        with open(os.path.join(self.folder, "secret.txt"), "w") as f:
            f.write("not for the web")
        server = self.start(site=site)
        for name, kind in files.items():
            status, headers, body = request(server.port, "GET", "/" + name)
            self.assertEqual((status, body.decode()), (200, name))
            self.assertTrue(headers["content-type"].startswith(kind), (name, headers))
            self.assertEqual(headers.get("x-content-type-options"), "nosniff")
        status, headers, body = request(server.port, "GET", "/")
        self.assertEqual((status, body.decode()), (200, "index.html"))
        # Nothing outside the site's folder, however the path climbs.
        for path in ["/../secret.txt", "/../../etc/passwd", "/%2e%2e/secret.txt", "/%2e%2e/%2e%2e/etc/passwd",
                     "/..%2fsecret.txt", "/./../secret.txt", "/%2E%2E/secret.txt"]:
            status, headers, body = request(server.port, "GET", path)
            self.assertIn(status, (400, 404), path)
            self.assertNotIn(b"not for the web", body)
            self.assertNotIn(b"root:", body)
            self.assertEqual(headers.get("x-content-type-options"), "nosniff")


class Hostile(ServerCase):
    """Requests no client of ours sends: each refused with its status and a JSON error, and
    nothing stored."""

    def test_refused_submissions_store_nothing(self):
        server = self.start(["--submit-rate", "600"])
        _, replay, over = scoring_game(self.game)
        hash_ = self.level_hash(server.port)
        good = {"level": {"name": OWN_LEVEL, "hash": hash_}, "player": "Holly", "score": over["score"],
                "replay": replay}
        status, _, before = self.submit(server.port, replay, over["score"])
        self.assertEqual(status, 202)

        def but(**change):
            body = dict(good)
            body.update(change)
            return json.dumps(body)

        cases = [
            ("unknown level", but(level={"name": OWN_LEVEL, "hash": "0000000000000000"}), 422),
            ("malformed JSON", '{"level": {"hash": "' + hash_ + '"}, "player": ', 400),
            ("not an object", json.dumps([good]), 400),
            ("score a string", but(score=str(over["score"])), 400),
            ("score a float", but(score=1.5), 400),
            ("score huge", but(score=10 ** 30), 400),
            ("player a list", but(player=["Holly"]), 400),
            ("HTML too long for a name", but(player="<img src=x onerror=alert(1)>"), 400),
            ("an empty name", but(player=""), 400),
            ("a malformed replay", but(replay="yulerunner replay 1\nseed 1\n5 fly\n"), 422),
            ("a replay too long", but(replay=replay.replace(f"end {replay.split('end ')[-1]}", "end 100001\n")), 422),
            ("over a MiB", but(replay=replay + "#" * (1024 * 1024)), 413),
        ]
        for what, body, expected in cases:
            with self.subTest(what):
                status, headers, raw = request(server.port, "POST", "/api/v1/runs", body)
                self.assert_error(status, headers, raw, expected)
                if what == "a malformed replay":
                    self.assertTrue(json.loads(raw)["error"].startswith("malformed replay: replay:3:"), raw)
        # A body announced as over a MiB is refused before it is sent.
        conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=30)
        conn.putrequest("POST", "/api/v1/runs")
        conn.putheader("Content-Type", "application/json")
        conn.putheader("Content-Length", str(64 * 1024 * 1024))
        conn.endheaders()
        res = conn.getresponse()
        self.assertEqual(res.status, 413)
        conn.close()

        status, _, after = self.submit(server.port, replay, over["score"])
        self.assertEqual(status, 202)
        self.assertEqual(after["id"], before["id"] + 1, "a refused submission took an id")
        for run_id in (before["id"], after["id"]):
            self.assertEqual(self.wait_finished(server.port, run_id)["status"], "verified")
        self.assertEqual(len(get_json(server.port, f"/api/v1/levels/{hash_}/scores")[1]["scores"]), 2)

    def test_paths_and_methods(self):
        server = self.start()
        for method, path, expected in [("GET", "/api/v1/nothing", 404), ("GET", "/api/v1/runs/12345", 404),
                                       ("GET", "/api/v1/runs/abc", 404), ("GET", "/api/v1/runs", 405),
                                       ("DELETE", "/api/v1/runs/1", 405), ("POST", "/api/v1/levels", 405),
                                       ("GET", "/api/v1/levels/0000000000000000/scores", 404),
                                       ("GET", "/api/v1/levels/x/scores?limit=5", 404),
                                       ("GET", "/nothing-here", 404)]:
            with self.subTest(f"{method} {path}"):
                status, headers, raw = request(server.port, method, path, "{}" if method == "POST" else None)
                self.assert_error(status, headers, raw, expected)
                self.assertEqual(headers.get("x-content-type-options"), "nosniff")
                if expected == 405:
                    self.assertIn(headers.get("allow"), ("GET, HEAD", "POST"))
                if path.startswith("/api/"):
                    self.assertEqual(headers.get("cache-control"), "no-store")
        hash_ = self.level_hash(server.port)
        for limit in ("0", "101", "x"):
            status, headers, raw = request(server.port, "GET", f"/api/v1/levels/{hash_}/scores?limit={limit}")
            self.assert_error(status, headers, raw, 400)

    def test_submissions_past_the_rate_get_429(self):
        server = self.start(["--submit-rate", "2"])
        _, replay, over = scoring_game(self.game)
        self.assertEqual(self.submit(server.port, replay, over["score"])[0], 202)
        self.assertEqual(self.submit(server.port, replay, over["score"])[0], 202)
        status, headers, body = self.submit(server.port, replay, over["score"])
        self.assertEqual(status, 429, body)
        self.assertGreaterEqual(int(headers["retry-after"]), 1)
        self.assertIsInstance(body["error"], str)
        # Reads are counted apart and still answered.
        self.assertEqual(get_json(server.port, "/api/v1/levels")[0], 200)

    def test_a_slow_client_is_cut_off(self):
        server = self.start()
        with socket.create_connection(("127.0.0.1", server.port), timeout=60) as s:
            s.sendall(b"GET /api/v1/levels HTTP/1.1\r\nHost: 127.0.0.1\r\n")  # and never the blank line
            start = time.monotonic()
            try:
                while s.recv(4096):
                    pass
            except ConnectionResetError:
                pass
            waited = time.monotonic() - start
        self.assertLess(waited, 30, "the server waited for the rest of the request for ever")
        self.assertEqual(get_json(server.port, "/api/v1/levels")[0], 200)

    def test_a_flood_of_idle_connections_holds_a_bounded_number_of_sockets(self):
        # Two threads, so at most 2 connections are served and 8 wait for them in the server;
        # the rest wait in the kernel, holding no descriptor of the server's.
        server = self.start(["--http-threads", "2"])
        fd_dir = f"/proc/{server.proc.pid}/fd"
        before = len(os.listdir(fd_dir))
        idle = []
        try:
            for _ in range(120):
                idle.append(socket.create_connection(("127.0.0.1", server.port), timeout=30))
            time.sleep(1)  # the server accepts what it will take
            held = len(os.listdir(fd_dir)) - before
            self.assertLessEqual(held, 2 + 8 + 2, f"{held} more descriptors with 120 idle connections")
        finally:
            for s in idle:
                s.close()
        # Once they are gone (each queued one is read, found closed and dropped) it answers again.
        self.assertEqual(get_json(server.port, "/api/v1/levels")[0], 200)


class Restart(ServerCase):
    """kill -9 during a burst of submissions: every run that got its 202 is there after the restart,
    and is verified."""

    def test_every_acknowledged_run_survives_kill_9(self):
        extra = ["--submit-rate", "100000", "--verify-cpu-seconds", "5"]
        server = self.start(extra)
        _, replay, over = scoring_game(self.game)
        hash_ = self.level_hash(server.port)
        body = json.dumps({"level": {"name": OWN_LEVEL, "hash": hash_}, "player": "Burst", "score": over["score"],
                           "replay": replay})
        acknowledged, lock = [], threading.Lock()
        answered = threading.Semaphore(0)

        def send(count):
            for _ in range(count):
                try:
                    status, _, raw = request(server.port, "POST", "/api/v1/runs", body, timeout=10)
                except OSError:
                    return  # the server is gone: this one was never acknowledged
                if status == 202:
                    with lock:
                        acknowledged.append(json.loads(raw)["id"])
                answered.release()

        senders = [threading.Thread(target=send, args=(10,)) for _ in range(5)]
        for t in senders:
            t.start()
        for _ in range(20):  # kill it mid-burst: after 20 answers, with 30 still to come
            self.assertTrue(answered.acquire(timeout=60 * SLOW), "the burst stalled")
        os.kill(server.proc.pid, signal.SIGKILL)
        for t in senders:
            t.join(timeout=60)
        server.kill()
        self.assertGreaterEqual(len(acknowledged), 20)
        self.assertLess(len(acknowledged), 50, "the kill came after the burst")

        # Same port, same database: a child of the killed server must not keep the port.
        restarted = self.start(extra, port=server.port)
        self.assertIn("runs pending", restarted.text())
        for run_id in sorted(acknowledged):
            run = self.wait_finished(restarted.port, run_id, seconds=180)
            self.assertEqual((run["status"], run["score"]), ("verified", over["score"]), run)
            self.assertEqual(run["player"], "Burst")


class Failing(ServerCase):
    """Verifiers that break down: the run is rejected with the reason after its attempts, and the
    others are verified all the same."""

    def test_a_verifier_that_crashes_or_spins_stops_nothing_else(self):
        # The fault hook only acts on replays of these seeds; the scoring game is none of them.
        _, good, over = scoring_game(self.game)
        crash_seed, spin_seed, hog_seed = 99991, 99992, 99993
        env = {"YR_VERIFY_FAULT": f"{crash_seed}:crash,{spin_seed}:spin,{hog_seed}:hog"}
        # A second of CPU plays an honest game many times over, but not under the sanitizers.
        cap = "1" if SLOW == 1 else "8"
        server = self.start(["--verify-cpu-seconds", cap, "--submit-rate", "600"], env=env)
        still = "1 mouse 0 0\n"
        crash_replay, _ = self.game.play(crash_seed, still, ticks=50)
        spin_replay, _ = self.game.play(spin_seed, still, ticks=50)
        hog_replay, _ = self.game.play(hog_seed, still, ticks=50)
        runs = [("spin", spin_replay, 0), ("crash", crash_replay, 0), ("good", good, over["score"])]
        # The sanitizers reserve terabytes for themselves, so there the child runs with no memory cap.
        if SLOW == 1:
            runs.append(("hog", hog_replay, 0))
        ids = {}
        for what, replay, score in runs:
            status, _, body = self.submit(server.port, replay, score)
            self.assertEqual(status, 202, body)
            ids[what] = body["id"]
        good_run = self.wait_finished(server.port, ids["good"], seconds=60)
        self.assertEqual(good_run["status"], "verified", good_run)
        crashed = self.wait_finished(server.port, ids["crash"], seconds=60)
        self.assertEqual((crashed["status"], crashed["reason"]), ("rejected", "the verifier failed: it crashed (SIGABRT)"))
        if "hog" in ids:
            hog = self.wait_finished(server.port, ids["hog"], seconds=60)
            self.assertEqual((hog["status"], hog["reason"]), ("rejected", "the verifier failed: it ran out of memory"))
        spun = self.wait_finished(server.port, ids["spin"], seconds=90)
        self.assertEqual((spun["status"], spun["reason"]), ("rejected", "the verifier failed: it ran out of time"))
        log = server.text()
        self.assertIn(f"run {ids['spin']}: the verifier failed: it ran out of time (attempt 1 of 3)", log)
        self.assertIn(f"run {ids['spin']}: the verifier failed: it ran out of time (attempt 2 of 3)", log)
        # The server is still there and still verifying.
        status, _, again = self.submit(server.port, good, over["score"])
        self.assertEqual(status, 202)
        self.assertEqual(self.wait_finished(server.port, again["id"])["status"], "verified")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("groups", nargs="*")
    ARGS, rest = parser.parse_known_args()
    ARGS.data = os.path.abspath(ARGS.data)
    names = ARGS.groups or ["Runs", "Hostile", "Restart", "Failing"]
    suite = unittest.TestSuite(unittest.defaultTestLoader.loadTestsFromTestCase(globals()[n]) for n in names)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
