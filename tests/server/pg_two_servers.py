#!/usr/bin/env python3
"""Two servers sharing one PostgreSQL database and its queue, one of them killed mid-burst.

    pg_two_servers.py --server BIN --game BIN --data DIR

Starts a temporary cluster (pg_cluster.py) and two servers on it, records games headless,
sends a burst of them to both servers at once, kills one with SIGKILL half-way through the
burst, and then checks, in the database itself, that every run a server acknowledged (202) is
there and is verified with the score its replay earns, that no run was claimed more than once
except those the dead server held (their leases ran out and the live server took them), and
that a server started again on the same database comes up and serves the same boards.
Everything is on 127.0.0.1 and every wait is bounded.
"""
import argparse
import json
import os
import random
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pg_cluster  # noqa: E402

RUNS = 48
VERIFIERS = 2
# The per-address limits are raised: every request here comes from 127.0.0.1. The CPU cap of a
# verification (--cpu-seconds) is added by main.
SERVER_OPTIONS = ["--submit-rate", "100000", "--read-rate", "100000", "--workers", str(VERIFIERS)]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def request(port, method, path, body=None, timeout=10):
    data = json.dumps(body).encode() if body is not None else None
    req = urllib.request.Request(f"http://127.0.0.1:{port}{path}", data=data, method=method,
                                 headers={"Content-Type": "application/json"} if data else {})
    try:
        with urllib.request.urlopen(req, timeout=timeout) as answer:
            return answer.status, json.loads(answer.read())
    except urllib.error.HTTPError as e:
        return e.code, json.loads(e.read() or b"{}")


def record(game, folder, seed):
    """A seeded game with random steering, recorded; its score and ticks at the first game over."""
    rnd = random.Random(seed)
    lines, t = [], 1
    while t < 6000:
        lines.append(f"{t} keys {rnd.choice(['up', 'down', 'left', 'right'])}")
        lines.append(f"{t} mouse {rnd.randrange(640)} {rnd.randrange(480)}")
        if rnd.random() < 0.3:
            lines.append(f"{t + 1} click")
        t += rnd.randrange(10, 60)
    script, replay, trace = (os.path.join(folder, f"{seed}.{ext}") for ext in ("txt", "rep", "jsonl"))
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    subprocess.run([game, "--headless", "--ticks", "6000", "--seed", str(seed), "--input", script, "--record", replay,
                    "--trace", trace], check=True, cwd=os.path.dirname(game), timeout=120, stdout=subprocess.DEVNULL)
    with open(trace) as f:
        for line in f:
            tick = json.loads(line)
            if tick["message"] is not None:
                return {"score": tick["score"], "presents": tick["presentsCollected"], "ticks": tick["tick"],
                        "replay": open(replay).read()}
    return None


class Server:
    def __init__(self, binary, url, data, site, log):
        self.port = free_port()
        self.log = open(log, "a")
        self.proc = subprocess.Popen([binary, "--listen", f"127.0.0.1:{self.port}", "--db", url, "--data", data,
                                      "--site", site] + SERVER_OPTIONS, stdout=self.log, stderr=self.log)
        deadline = time.monotonic() + 30
        while True:
            try:
                status, body = request(self.port, "GET", "/api/v1/levels", timeout=2)
                if status == 200:
                    self.levels = body["levels"]
                    return
            except OSError:
                pass
            if self.proc.poll() is not None or time.monotonic() > deadline:
                raise AssertionError(f"a server did not come up; its log: {open(log).read()}")
            time.sleep(0.1)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
        self.proc.wait(timeout=20)
        self.log.close()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(timeout=20)
        self.log.close()


def query(url, sql):
    """Rows of fixed SQL (no input in it) through psql, as lists of text."""
    out = subprocess.run([pg_cluster.find_tool("psql"), url, "-X", "-q", "-A", "-t", "-F", "\t", "-v", "ON_ERROR_STOP=1",
                          "-c", sql], check=True, capture_output=True, text=True, timeout=60).stdout
    return [line.split("\t") for line in out.splitlines() if line]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    # Small, as the dead server's runs wait for their lease (the cap plus 30 s); a sanitizer
    # build plays some ten times slower and needs more.
    parser.add_argument("--cpu-seconds", type=int, default=2)
    args = parser.parse_args()
    SERVER_OPTIONS.extend(["--verify-cpu-seconds", str(args.cpu_seconds)])
    lease_ms = (args.cpu_seconds + 30) * 1000
    args.server, args.game, args.data = (os.path.abspath(p) for p in (args.server, args.game, args.data))
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)
            print("FAIL:", what, flush=True)

    with tempfile.TemporaryDirectory(prefix="yr-two-servers-") as scratch, pg_cluster.TempCluster() as cluster:
        site = os.path.join(scratch, "site")
        os.makedirs(site)
        with open(os.path.join(site, "index.html"), "w") as f:
            f.write("<!doctype html><title>test</title>\n")
        games = [g for g in (record(args.game, scratch, seed) for seed in range(1, RUNS + 1)) if g]
        log = os.path.join(scratch, "servers.log")
        first = Server(args.server, cluster.url, args.data, site, log)
        second = Server(args.server, cluster.url, args.data, site, log)
        servers = [first, second]
        try:
            level = first.levels[0]
            acknowledged = {}  # run id -> the game sent
            lock = threading.Lock()
            queue = list(enumerate(games))

            def client():
                while True:
                    with lock:
                        if not queue:
                            return
                        i, game = queue.pop(0)
                    # Half-way through, the first server dies; later sends go to the live one.
                    if i == len(games) // 2:
                        first.kill()
                    target = first if (i % 2 == 0 and first.proc.poll() is None) else second
                    body = {"level": {"name": level["name"], "hash": level["hash"]}, "player": f"p{i}",
                            "score": game["score"], "replay": game["replay"]}
                    try:
                        status, answer = request(target.port, "POST", "/api/v1/runs", body)
                    except OSError:
                        continue  # the dead server's connection: not acknowledged, nothing promised
                    if status == 202:
                        with lock:
                            acknowledged[answer["id"]] = game

            threads = [threading.Thread(target=client) for _ in range(4)]
            for t in threads:
                t.start()
            for t in threads:
                t.join(timeout=300)
            check(not any(t.is_alive() for t in threads), "the burst ended within 300 s")
            check(first.proc.poll() is not None, "the first server was killed")
            check(len(acknowledged) >= len(games) // 2, f"most runs acknowledged ({len(acknowledged)} of {len(games)})")

            # The live server finishes everything, the dead one's leased runs once their leases end.
            deadline = time.monotonic() + 120 + lease_ms / 1000
            pending = set(acknowledged)
            while pending and time.monotonic() < deadline:
                pending = {int(r[0]) for r in query(cluster.url, "SELECT id FROM runs WHERE state = 'pending'")}
                pending &= set(acknowledged)
                time.sleep(0.2)
            check(not pending, f"every acknowledged run finished ({len(pending)} still pending)")

            rows = {int(r[0]): r[1:] for r in query(cluster.url, "SELECT id, state, score, presents, ticks, attempts, reason "
                                                                 "FROM runs")}
            for run, game in acknowledged.items():
                row = rows.get(run)
                check(row is not None, f"acknowledged run {run} is in the database")
                if row is None:
                    continue
                state, score, presents, ticks, attempts, reason = row
                check(state == "verified" and int(score) == game["score"] and int(ticks) == game["ticks"]
                      and int(presents) == game["presents"],
                      f"run {run} verified with what its replay earns ({row}, expected {game['score']} points, "
                      f"{game['presents']} presents, {game['ticks']} ticks)")
            again = [r for r, row in rows.items() if int(row[4]) > 1]
            print(f"{len(acknowledged)} of {len(games)} runs acknowledged, {len(rows)} in the database, "
                  f"claimed again after the kill: {again}", flush=True)
            check(len(again) <= VERIFIERS, f"only the runs the dead server held were claimed twice ({again})")
            check(all(int(row[4]) >= 1 for row in rows.values()), "every finished run was claimed")

            # A server started again on the shared database serves the same board.
            third = Server(args.server, cluster.url, args.data, site, log)
            servers.append(third)
            status, board = request(third.port, "GET", f"/api/v1/levels/{level['hash']}/scores?limit=100")
            listed = {s["run"] for s in board.get("scores", [])}
            check(status == 200 and set(acknowledged) <= listed, "the restarted server lists every acknowledged run")
        finally:
            for s in servers:
                if s.proc.poll() is None:
                    s.stop()
        if failures:
            print(open(log).read()[-4000:])
    print(f"{len(failures)} failures" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
