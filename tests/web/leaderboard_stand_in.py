"""A test double of the leaderboard server for the page's side of it, on 127.0.0.1.

It serves the site as yulerunner-server --site does and answers the API of docs/leaderboard.md
well enough for the page: levels, boards, runs and their replays. A run is checked by playing
its replay in the native game headless and taking the score at its first game over, so a page
that sends the wrong replay or score is found out here too. Modes make it answer as a static
server would (404 for the API), or refuse runs (429, 413, a rejection), for the page's messages.
Every request is recorded.
"""
import functools
import http.server
import json
import os
import re
import subprocess
import tempfile
import threading


def level_hashes(game):
    """{hash: name} of the levels that come with the game, from --list-levels and --scores."""
    listed = subprocess.run([game, "--list-levels"], capture_output=True, text=True, timeout=60,
                            cwd=os.path.dirname(game), check=True).stdout
    levels = {}
    home = tempfile.mkdtemp(prefix="yr-stand-in-")
    for line in listed.splitlines():
        name = line.split("  ")[0].strip()
        if not name:
            continue
        own = name.startswith("Stage 1-1")
        args = [game, "--scores"] + ([] if own else [name])
        shown = subprocess.run(args, capture_output=True, text=True, timeout=60, cwd=os.path.dirname(game),
                               env={**os.environ, "XDG_DATA_HOME": home})
        found = re.search(r"Best scores on (.*) \(level ([0-9a-f]{16})\)", shown.stdout)
        if found:
            levels[found.group(2)] = {"name": found.group(1), "arg": None if own else name}
    subprocess.run(["rm", "-rf", home], check=False)
    return levels


class StandIn:
    def __init__(self, site, game):
        self.game = os.path.realpath(game)
        self.levels = level_hashes(self.game)
        self.mode = "server"  # or "static", "busy", "too-large", "reject"
        self.requests = []
        self.runs = []
        self.lock = threading.Lock()
        stand_in = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

            def log_message(self, *args):
                pass

            def answer(self, status, body, headers=()):
                data = body.encode() if isinstance(body, str) else json.dumps(body).encode()
                self.send_response(status)
                self.send_header("Content-Type", "application/json" if not isinstance(body, str) else "text/plain")
                self.send_header("Content-Length", str(len(data)))
                for name, value in headers:
                    self.send_header(name, value)
                self.end_headers()
                self.wfile.write(data)

            def do_GET(self):
                if not self.path.startswith("/api/"):
                    return super().do_GET()
                stand_in.requests.append("GET " + self.path)
                if stand_in.mode == "static":
                    return self.send_error(404, "File not found")
                return stand_in.get(self)

            def do_POST(self):
                length = min(int(self.headers.get("Content-Length", "0")), 2 << 20)
                body = self.rfile.read(length)
                stand_in.requests.append("POST " + self.path)
                if stand_in.mode == "static":
                    return self.send_error(501, "Unsupported method")
                return stand_in.post(self, body)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=site))
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"

    def close(self):
        self.server.shutdown()
        self.server.server_close()

    # -- the API

    def board(self, level_hash):
        verified = [r for r in self.runs if r["status"] == "verified" and r["level"]["hash"] == level_hash]
        verified.sort(key=lambda r: (-r["score"], r["id"]))
        return [{"rank": i + 1, "run": r["id"], "player": r["player"], "score": r["score"],
                 "presents": r["presents"], "ticks": r["ticks"], "submitted": "2027-01-04T10:00:00Z"}
                for i, r in enumerate(verified)]

    def get(self, handler):
        path = handler.path.split("?")[0]
        if path == "/api/v1/levels":
            return handler.answer(200, {"levels": [
                {"name": l["name"], "hash": h, "description": "", "runs": len(self.board(h))}
                for h, l in self.levels.items()]})
        found = re.fullmatch(r"/api/v1/levels/([0-9a-f]{16})/scores", path)
        if found and found.group(1) in self.levels:
            return handler.answer(200, {"level": {"name": self.levels[found.group(1)]["name"], "hash": found.group(1)},
                                        "scores": self.board(found.group(1))[:10]})
        found = re.fullmatch(r"/api/v1/runs/([0-9]+)(/replay)?", path)
        if found and int(found.group(1)) <= len(self.runs):
            run = self.runs[int(found.group(1)) - 1]
            if found.group(2):
                return handler.answer(200, run["replay"]) if run["status"] == "verified" else \
                    handler.answer(404, {"error": "no verified run with that id"})
            shown = {k: v for k, v in run.items() if k not in ("replay", "claimed_score")}
            shown["claimed"] = run["claimed_score"]
            return handler.answer(200, shown)
        return handler.answer(404, {"error": "not found"})

    def post(self, handler, body):
        if handler.path != "/api/v1/runs":
            return handler.answer(404, {"error": "not found"})
        if self.mode == "busy":
            return handler.answer(429, {"error": "too many runs from this address"}, [("Retry-After", "42")])
        if self.mode == "too-large":
            return handler.answer(413, {"error": "the body is over 1 MiB"})
        try:
            sent = json.loads(body)
            level, player, score, replay = sent["level"], sent["player"], sent["score"], sent["replay"]
        except (ValueError, KeyError, TypeError):
            return handler.answer(400, {"error": "the body is not a run"})
        with self.lock:
            run = {"id": len(self.runs) + 1, "status": "pending", "level": level, "player": player,
                   "claimed_score": score, "replay": replay}
            self.runs.append(run)
        threading.Thread(target=self.verify, args=(run,), daemon=True).start()
        return handler.answer(202, {"id": run["id"], "status": "pending", "url": "/api/v1/runs/%d" % run["id"]})

    def verify(self, run):
        """The replay played again in the native game: the score at its first game over."""
        level = self.levels.get(run["level"]["hash"])
        if self.mode == "reject" or level is None:
            run.update(status="rejected", reason="the score differs" if level else "unknown level")
            return
        with tempfile.TemporaryDirectory() as tmp:
            replay, trace = os.path.join(tmp, "run.replay"), os.path.join(tmp, "trace.jsonl")
            with open(replay, "w") as f:
                f.write(run["replay"])
            # The replay's last tick bounds the run: after a game over the trace only repeats.
            end = re.search(r"^end ([0-9]+)$", run["replay"], re.M)
            ticks = min(int(end.group(1)) + 1, 100000) if end else 100000
            args = [self.game, "--headless", "--ticks", str(ticks), "--replay", replay, "--trace", trace]
            played = subprocess.run(args + ([level["arg"]] if level["arg"] else []), capture_output=True,
                                    timeout=120, cwd=os.path.dirname(self.game))
            over = None
            if played.returncode == 0:
                with open(trace) as f:
                    over = next((json.loads(line) for line in f if '"timer":false' in line), None)
        if over is None:
            run.update(status="rejected", reason="no game over")
        elif over["score"] != run["claimed_score"]:
            run.update(status="rejected", reason="the score differs", score=over["score"])
        else:
            run.update(status="verified", score=over["score"], presents=over["presentsCollected"], ticks=over["tick"])
