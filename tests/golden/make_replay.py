#!/usr/bin/env python3
"""Writes the replay of a golden fixture by playing it: a random player that looks at the game.

The replays are committed; this script records how they were made, so a fixture can be redone
or a new one written the same way. Every 40 ticks it runs the game so far headless, reads the
trace at that tick, and chooses the next inputs from it: random steering, the pointer on a
ghost half of the time (so shots hit), clicks, and after a game over a burst of Alt+Enter with
the runner walking away, so the game goes on and several game overs come in one replay.

Usage: make_replay.py GAME_BINARY LEVEL_FOLDER OUT SEED GAME_SEED TICKS
(LEVEL_FOLDER holds Map.map and its pictures; the binary is run from there.)
"""
import json
import os
import random
import subprocess
import sys
import tempfile

CHUNK = 40


def run(game, folder, events, game_seed, ticks, tmp):
    rep = os.path.join(tmp, "r.rep")
    trace = os.path.join(tmp, "t.jsonl")
    with open(rep, "w", encoding="ascii") as f:
        f.write("yulerunner replay 1\nseed %d\n" % game_seed)
        f.write("".join(line + "\n" for line in events))
    env = dict(os.environ, LC_ALL="C", YR_NO_MESSAGE_BOX="1")
    subprocess.run([game, "--headless", "--ticks", str(ticks), "--replay", rep, "--trace", trace],
                   cwd=folder, env=env, check=True)
    with open(trace, encoding="utf-8") as f:
        return [json.loads(line) for line in f]


def main():
    game, folder, out = sys.argv[1], sys.argv[2], sys.argv[3]
    seed, game_seed, ticks = int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
    rng = random.Random(seed)
    directions = ["up", "down", "left", "right"]
    events = ["1 keys", "1 mouse 320 240"]
    with tempfile.TemporaryDirectory() as tmp:
        tick = 1
        while tick + CHUNK <= ticks:
            state = run(game, folder, events, game_seed, tick, tmp)[-1]
            t = tick + 1
            if not state["timer"]:
                # Game over: Alt+Enter on every tick for a while, walking away from the ghosts.
                away = rng.choice(directions)
                events.append(f"{t} keys {away}")
                for k in range(t, t + rng.randint(6, 24)):
                    events.append(f"{k} altenter")
            else:
                held = [d for d in directions if rng.random() < 0.3]
                events.append(f"{t} keys {' '.join(held)}".rstrip())
                for k in range(t, t + CHUNK, rng.randint(4, 12)):
                    if state["ghosts"] and rng.random() < 0.5:
                        g = rng.choice(state["ghosts"])
                        events.append(f"{k} mouse {g['x'] + rng.randint(-20, 10)} {g['y'] + rng.randint(-20, 10)}")
                    else:
                        events.append(f"{k} mouse {rng.randint(-60, 700)} {rng.randint(-40, 520)}")
                    if rng.random() < 0.25:
                        events.append(f"{k + 1} click")
                if rng.random() < 0.03:
                    events.append(f"{t + rng.randint(0, CHUNK - 1)} altenter")
            events.sort(key=lambda line: int(line.split()[0]))
            tick += CHUNK
    with open(out, "w", encoding="ascii") as f:
        f.write(f"yulerunner replay 1\nseed {game_seed}\n")
        f.write("".join(line + "\n" for line in events))
        f.write(f"end {ticks}\n")


if __name__ == "__main__":
    main()
