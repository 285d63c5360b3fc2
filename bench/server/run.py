#!/usr/bin/env python3
"""The leaderboard server's figures: verification, score reads, submissions and memory.

    bench/server/run.py --build DIR [--runs K] [--seconds S] [--clients N] [--pg] [--write]

DIR is a build with the game (app/yulerunner), the server (server/yulerunner-server) and the
load tool (bench/server/yr_server_load). Each store measured gets a server of its own on
127.0.0.1, started here on a free port with a new database (a temporary SQLite file; with
--pg also a temporary PostgreSQL cluster, tests/server/pg_cluster.py) and its per-address
limits raised, since every load client comes from the one loopback address. Then:

  1. memory idle: VmRSS two seconds after the server answers;
  2. verification: K replays recorded here headless (seeded random play to the first game
     over) are submitted (faster than they are verified, so the queue fills), and the clock
     runs until the last is verified; runs and ticks a second on the clock, and per second of
     CPU time of the server and its verifier children (utime, stime and the children's);
  3. score reads: N clients GET one level's board (limit 10, 10 entries listed) for S s on
     keep-alive connections, then for up to 10 s with a new connection for every request;
     p50 and p99 latency, requests a second, every answer counted by status; VmRSS sampled
     every 0.2 s during the first, VmHWM after both;
  4. submissions: 8 clients POST about 2,000 recorded runs, a connection each (verification
     runs behind them).

--write puts the table into bench/RESULTS.md under "## The leaderboard server", leaving the
rest of the file as it is.
"""
import argparse
import datetime
import json
import os
import platform
import random
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tests", "server"))
import pg_cluster  # noqa: E402

# The options that lift the server's per-address limits for a load from one address.
SERVER_LOAD_OPTIONS = ["--submit-rate", "1000000", "--read-rate", "1000000"]
SUBMISSIONS = 2000
SECTION = "## The leaderboard server"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def get_json(port, path, timeout=5):
    with urllib.request.urlopen(f"http://127.0.0.1:{port}{path}", timeout=timeout) as answer:
        return json.loads(answer.read())


def proc_status(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                fields[key] = int(value.split()[0]) / 1024
    return fields


def cpu_seconds(pid):
    """The server's CPU time with that of the children it has waited for (the verifiers)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return sum(int(x) for x in fields[11:15]) / os.sysconf("SC_CLK_TCK")


def record(game, folder, seed, ticks=20000):
    """One seeded game with random steering and clicks, recorded to its first game over."""
    rnd = random.Random(seed)
    lines, t = [], 1
    while t < ticks:
        lines.append(f"{t} keys {rnd.choice(['up', 'down', 'left', 'right', 'up left', 'down right'])}")
        lines.append(f"{t} mouse {rnd.randrange(640)} {rnd.randrange(480)}")
        if rnd.random() < 0.3:
            lines.append(f"{t + 1} click")
        t += rnd.randrange(10, 60)
    script, replay, trace = (os.path.join(folder, f"{seed}.{ext}") for ext in ("txt", "rep", "jsonl"))
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    subprocess.run([game, "--headless", "--ticks", str(ticks), "--seed", str(seed), "--input", script, "--record",
                    replay, "--trace", trace], check=True, cwd=os.path.dirname(game), timeout=120,
                   stdout=subprocess.DEVNULL)
    score = None
    with open(trace) as f:
        for line in f:
            tick = json.loads(line)
            if tick["message"] is not None:
                score, end = tick["score"], tick["tick"]
                break
    os.remove(trace)
    if score is None:
        return None
    return {"seed": seed, "score": score, "ticks": end, "replay": open(replay).read()}


class Server:
    def __init__(self, binary, data, db, scratch):
        self.port = free_port()
        site = os.path.join(scratch, "site")
        os.makedirs(site, exist_ok=True)
        with open(os.path.join(site, "index.html"), "w") as f:
            f.write("<!doctype html><title>bench</title>\n")
        self.log = open(os.path.join(scratch, f"server-{self.port}.log"), "w")
        self.proc = subprocess.Popen([binary, "--listen", f"127.0.0.1:{self.port}", "--db", db, "--data", data,
                                      "--site", site] + SERVER_LOAD_OPTIONS, stdout=self.log, stderr=self.log)
        deadline = time.monotonic() + 30
        while True:
            try:
                self.levels = get_json(self.port, "/api/v1/levels")["levels"]
                break
            except OSError:
                if self.proc.poll() is not None or time.monotonic() > deadline:
                    raise RuntimeError(f"the server did not come up (see {self.log.name})")
                time.sleep(0.1)

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait(timeout=20)
        self.log.close()


def load(tool, *args, timeout):
    done = subprocess.run([tool, *args], capture_output=True, text=True, timeout=timeout, check=True)
    return json.loads(done.stdout)


def write_bodies(folder, runs, level, copies=1):
    os.makedirs(folder, exist_ok=True)
    n = 0
    for c in range(copies):
        for run in runs:
            body = {"level": {"name": level["name"], "hash": level["hash"]}, "player": f"bench{n % 1000:03d}",
                    "score": run["score"], "replay": run["replay"]}
            with open(os.path.join(folder, f"{n:05d}.json"), "w") as f:
                json.dump(body, f)
            n += 1
            if n >= copies * len(runs):
                return


def measure(store_name, db, build, runs, args, scratch):
    server = Server(os.path.join(build, "server", "yulerunner-server"), os.path.join(build, "app"), db, scratch)
    tool = os.path.join(build, "bench", "server", "yr_server_load")
    try:
        pid = server.proc.pid
        level = server.levels[0]
        time.sleep(2)
        idle = proc_status(pid)["VmRSS"]

        verify_dir = os.path.join(scratch, f"verify-{store_name}")
        write_bodies(verify_dir, runs, level)
        cpu0 = cpu_seconds(pid)
        verify = load(tool, "submit", "--port", str(server.port), "--bodies", verify_dir, "--clients", "8", "--wait",
                      "900", "--fresh", "1", timeout=1000)
        cpu = cpu_seconds(pid) - cpu0

        samples, stop = [], threading.Event()

        def sample():
            while not stop.wait(0.2):
                samples.append(proc_status(pid)["VmRSS"])

        sampler = threading.Thread(target=sample)
        sampler.start()
        reads = load(tool, "reads", "--port", str(server.port), "--path", f"/api/v1/levels/{level['hash']}/scores?limit=10",
                     "--clients", str(args.clients), "--seconds", str(args.seconds), timeout=args.seconds + 120)
        stop.set()
        sampler.join()
        # The same reads, each on a connection of its own: what the server's handling costs
        # without whatever keep-alive adds. Shorter, so the closed connections' TIME_WAIT
        # leaves the loopback its ports.
        fresh = load(tool, "reads", "--port", str(server.port), "--path", f"/api/v1/levels/{level['hash']}/scores?limit=10",
                     "--clients", str(args.clients), "--seconds", str(min(10.0, args.seconds)), "--fresh", "1",
                     timeout=args.seconds + 120)
        reads["planned_s"], fresh["planned_s"] = args.seconds, min(10.0, args.seconds)
        under_load = max(samples) if samples else 0
        hwm = proc_status(pid)["VmHWM"]

        submit_dir = os.path.join(scratch, f"submit-{store_name}")
        write_bodies(submit_dir, runs, level, copies=(SUBMISSIONS + len(runs) - 1) // len(runs))
        submit = load(tool, "submit", "--port", str(server.port), "--bodies", submit_dir, "--clients", "8", "--wait",
                      "0", "--fresh", "1", timeout=600)
        return {"idle_mb": idle, "verify": verify, "verify_cpu_s": cpu, "reads": reads, "fresh": fresh, "load_mb": under_load,
                "hwm_mb": hwm, "submit": submit}
    finally:
        server.stop()


def rows(store_name, m):
    out = []

    def row(what, measured, goal, met):
        out.append(f"| {what} ({store_name}) | {measured} | {goal} | {met} |")

    v = m["verify"]
    verified = v["states"].get("verified", 0)
    rejected = v["states"].get("rejected", 0)
    row(f"verification, {v['bodies']} recorded runs to the last verdict",
        f"{verified / v['verify_seconds']:.1f} runs/s, {v['verified_ticks'] / v['verify_seconds']:,.0f} ticks/s on the clock; "
        f"{v['verified_ticks'] / m['verify_cpu_s']:,.0f} ticks and {verified / m['verify_cpu_s']:.1f} runs per CPU second; "
        f"{verified} verified, {rejected} rejected, {v['left_pending']} left pending",
        "every run verified", "yes" if verified == v["bodies"] else "**no**")
    for key, how in (("reads", "keep-alive connections"), ("fresh", "a new connection for every request")):
        r = m[key]
        statuses = ", ".join(f"{k}: {n:,}" for k, n in sorted(r["statuses"].items()))
        bad = {k: n for k, n in r["statuses"].items() if not k.startswith("2") and k != "429"}
        met = r["p99_ms"] <= 20 and not bad
        miss = "" if met or r["p99_ms"] <= 20 else f" (p99 {r['p99_ms'] / 20:.1f}x the goal)"
        row(f"score reads, {r['clients']} clients for {r['planned_s']:g} s, {how}",
            f"p50 {r['p50_ms']:.2f} ms, p99 {r['p99_ms']:.2f} ms, max {r['max_ms']:.1f} ms; "
            f"{r['requests_per_s']:,.0f} requests/s ({statuses})",
            "p99 <= 20 ms, no error but 429", ("yes" if met else "**no**") + miss)
    s = m["submit"]
    statuses = ", ".join(f"{k}: {n:,}" for k, n in sorted(s["statuses"].items()))
    row(f"submissions, {s['bodies']:,} by {s['clients']} clients, a new connection each",
        f"{s['submissions_per_s']:,.0f}/s, p50 {s['submit_p50_ms']:.2f} ms, p99 {s['submit_p99_ms']:.2f} ms ({statuses})",
        "-", "-")
    row("resident memory", f"idle {m['idle_mb']:.1f} MiB; under the reads {m['load_mb']:.1f} MiB; peak {m['hwm_mb']:.1f} MiB",
        "-", "-")
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--clients", type=int, default=64)
    parser.add_argument("--pg", action="store_true")
    parser.add_argument("--write", action="store_true")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    game = os.path.join(build, "app", "yulerunner")
    scratch = tempfile.mkdtemp(prefix="yr-server-bench-")
    try:
        print(f"== Recording {args.runs} games headless", flush=True)
        with ThreadPoolExecutor(max_workers=8) as pool:
            runs = [r for r in pool.map(lambda s: record(game, scratch, s), range(1, args.runs + 1)) if r]
        load_before = " ".join(open("/proc/loadavg").read().split()[:3])
        results = {}
        print("== SQLite", flush=True)
        results["SQLite"] = measure("SQLite", os.path.join(scratch, "runs.db"), build, runs, args, scratch)
        if args.pg:
            print("== PostgreSQL", flush=True)
            with pg_cluster.TempCluster() as cluster:
                results["PostgreSQL"] = measure("PostgreSQL", cluster.url, build, runs, args, scratch)
        load_after = " ".join(open("/proc/loadavg").read().split()[:3])
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    cpu = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo") if line.startswith("model name")), "?")
    ticks = sum(r["ticks"] for r in runs)
    header = (f"Measured {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC on {platform.node()}: "
              f"{os.cpu_count()} cores ({cpu}), {platform.system()} {platform.release()}; load average (1, 5, 15 min) "
              f"{load_before} before, {load_after} after. The load tool runs on the same machine as the server "
              f"and takes cores from it. {len(runs)} recorded games of {ticks:,} ticks to their first game over "
              f"({ticks / len(runs):,.0f} on average).")
    lines = ["| What | Measured | Goal | Met |", "|---|---|---|---|"]
    for name, m in results.items():
        lines += rows(name, m)
    table = header + "\n\n" + "\n".join(lines) + "\n"
    print()
    print(table)
    print(json.dumps(results, indent=1), file=sys.stderr)
    if args.write:
        path = os.path.join(ROOT, "bench", "RESULTS.md")
        text = open(path).read()
        section = f"{SECTION}\n\n`bench/server/run.sh --write` measures these and rewrites this section.\n\n" + table
        if SECTION in text:
            start = text.index(SECTION)
            rest = text.find("\n## ", start + len(SECTION))
            # Notes written by hand under the section's own "### " heading stay.
            notes = text.find("\n### ", start)
            end = notes if notes != -1 and (rest == -1 or notes < rest) else rest
            text = text[:start] + section + (text[end:] if end != -1 else "")
        else:
            text = text.rstrip("\n") + "\n\n" + section
        with open(path, "w") as f:
            f.write(text)
        print(f"written to {path}")


if __name__ == "__main__":
    main()
