#!/usr/bin/env python3
"""Plays the golden replays and compares what they produce with the table in golden.tsv.

Each fixture runs the real binary headless in a fresh folder holding a copy of the game's data,
the fixture's level (if any) over it, and the binary itself, so the level and every picture
resolve the same way whichever folder the game takes for its own. The trace and the final
screenshot are hashed; so is the number of game overs the trace shows, which tells that the
fixture still covers what it was written for.

  run_golden.py --game BIN --data DIR NAME     check one fixture (a ctest test each)
  run_golden.py --game BIN --data DIR --refresh   rewrite every hash in golden.tsv (the
                                                  golden_refresh target; never done silently)
"""
import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "golden.tsv")
COLUMNS = ["name", "level", "replay", "ticks", "game_overs", "trace_sha256", "screenshot_sha256"]


def read_table():
    rows = []
    with open(TABLE, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) != len(COLUMNS):
                sys.exit(f"golden.tsv: expected {len(COLUMNS)} tab-separated fields: {line!r}")
            rows.append(dict(zip(COLUMNS, fields)))
    return rows


def write_table(rows):
    with open(TABLE, encoding="utf-8") as f:
        header = [line for line in f if line.startswith("#")]
    with open(TABLE, "w", encoding="utf-8") as f:
        f.writelines(header)
        for row in rows:
            f.write("\t".join(row[c] for c in COLUMNS) + "\n")


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def count_game_overs(trace_path):
    overs = 0
    was_over = False
    with open(trace_path, encoding="utf-8") as f:
        for line in f:
            over = json.loads(line)["message"] is not None
            if over and not was_over:
                overs += 1
            was_over = over
    return overs


def play(row, game, data):
    with tempfile.TemporaryDirectory(prefix="yr-golden-") as tmp:
        folder = os.path.join(tmp, "game")
        shutil.copytree(data, folder)
        if row["level"] != "-":
            level_dir = os.path.join(HERE, "levels", row["level"])
            for name in os.listdir(level_dir):
                shutil.copy(os.path.join(level_dir, name), folder)
        exe = os.path.join(folder, "yulerunner")
        shutil.copy(game, exe)
        trace = os.path.join(tmp, "trace.jsonl")
        shot = os.path.join(tmp, "shot.bmp")
        env = dict(os.environ, LC_ALL="C", YR_NO_MESSAGE_BOX="1")
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        cmd = [exe, "--headless", "--ticks", row["ticks"],
               "--replay", os.path.join(HERE, "replays", row["replay"]),
               "--trace", trace, "--screenshot", shot]
        run = subprocess.run(cmd, cwd=folder, env=env, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{row['name']}: the game exited with {run.returncode}:\n{run.stderr}")
        return {"game_overs": str(count_game_overs(trace)),
                "trace_sha256": sha256(trace),
                "screenshot_sha256": sha256(shot)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--refresh", action="store_true")
    parser.add_argument("name", nargs="?")
    args = parser.parse_args()
    rows = read_table()

    if args.refresh:
        for row in rows:
            row.update(play(row, args.game, args.data))
            print(f"{row['name']}: {row['game_overs']} game overs, trace {row['trace_sha256'][:12]}, "
                  f"screenshot {row['screenshot_sha256'][:12]}")
        write_table(rows)
        return

    wanted = [r for r in rows if r["name"] == args.name]
    if not wanted:
        sys.exit(f"no fixture named {args.name!r} in golden.tsv")
    row = wanted[0]
    got = play(row, args.game, args.data)
    failed = [k for k in got if got[k] != row[k]]
    for k in failed:
        print(f"{row['name']}: {k} is {got[k]}, the table says {row[k]}")
    if failed:
        print("The game no longer plays this replay as it did. If that change was intended, "
              "refresh with the golden_refresh target and say why in the commit.")
        sys.exit(1)
    print(f"{row['name']}: trace, screenshot and {row['game_overs']} game overs as recorded")


if __name__ == "__main__":
    main()
