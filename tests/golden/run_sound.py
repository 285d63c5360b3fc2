#!/usr/bin/env python3
"""Plays the golden replays headless with --sound and checks what the WAV file holds.

  run_sound.py --game BIN --data DIR timing NAME
      Plays fixture NAME with test sounds of its own in place of the game's: each sound a
      10 ms sine of its own whole number of cycles, so any one can be picked out of a mix. The
      WAV must be the game's format and exactly 1200 samples a tick; silent up to the first tick
      that makes a sound; and every shot, pickup and game over that the trace shows must be heard
      starting with the first sample of its tick, well inside 50 ms. The trace must still match
      the golden table: sound listens, it never changes the game.

  run_sound.py --game BIN --data DIR golden NAME
      Plays fixture NAME with the game's own sounds and compares the WAV's sha256 with
      sounds.tsv beside golden.tsv.
  run_sound.py --game BIN --data DIR --refresh
      Rewrites sounds.tsv (the golden_sound_refresh target; never done silently).
"""
import argparse
import hashlib
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import run_golden  # noqa: E402  the fixture table and how a fixture's folder is laid out

SOUND_TABLE = os.path.join(HERE, "sounds.tsv")
RATE = 48000
PER_TICK = 1200
STEMS = ["shot", "miss", "present_appear", "present_gone", "pickup_coin", "pickup_ammo", "pickup_skull",
         "pickup_slower", "pickup_faster", "pickup_stop", "pickup_tnt", "ghost_carry", "ghost_thaw", "game_over",
         "restart"]
PICKUP_STEMS = {1: "pickup_coin", 3: "pickup_ammo", 4: "pickup_skull", 5: "pickup_slower", 6: "pickup_faster",
                7: "pickup_stop", 8: "pickup_tnt"}
TEST_LENGTH = 480  # 10 ms
TEST_AMPLITUDE = 6000


def wav_bytes(samples):
    data = struct.pack("<%dh" % len(samples), *samples)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" +
            b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16) +
            b"data" + struct.pack("<I", len(data)) + data)


def test_sound(index):
    """Sound `index` of the test set: 3 + index whole cycles in 10 ms, so over those 10 ms the
    sounds are orthogonal and each one's share of a mix can be measured."""
    cycles = 3 + index
    # A cosine, so the very first sample is already loud.
    return [round(TEST_AMPLITUDE * math.cos(2 * math.pi * cycles * n / TEST_LENGTH)) for n in range(TEST_LENGTH)]


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE" or data[12:16] != b"fmt ":
        sys.exit(f"{path}: not the WAV layout the game writes")
    fmt = struct.unpack("<HHIIHH", data[20:36])
    if fmt != (1, 1, RATE, RATE * 2, 2, 16):
        sys.exit(f"{path}: format {fmt}, not mono 16-bit PCM at {RATE} Hz")
    if data[36:40] != b"data":
        sys.exit(f"{path}: no data chunk where the game writes it")
    size = struct.unpack("<I", data[40:44])[0]
    if size != len(data) - 44 or struct.unpack("<I", data[4:8])[0] != len(data) - 8:
        sys.exit(f"{path}: the sizes in the header do not match the file")
    return list(struct.unpack("<%dh" % (size // 2), data[44:]))


def play(row, game, data, sounds=None):
    """Runs the fixture with --trace and --sound; `sounds` (stem -> samples) replaces the game's
    own sound files. Returns (trace lines, samples, wav sha256)."""
    with tempfile.TemporaryDirectory(prefix="yr-sound-") as tmp:
        folder = os.path.join(tmp, "game")
        shutil.copytree(data, folder)
        if row["level"] != "-":
            level_dir = os.path.join(HERE, "levels", row["level"])
            for name in os.listdir(level_dir):
                shutil.copy(os.path.join(level_dir, name), folder)
        if sounds is not None:
            shutil.rmtree(os.path.join(folder, "sounds"), ignore_errors=True)
            os.mkdir(os.path.join(folder, "sounds"))
            for stem, samples in sounds.items():
                with open(os.path.join(folder, "sounds", stem + ".wav"), "wb") as f:
                    f.write(wav_bytes(samples))
        exe = os.path.join(folder, "yulerunner")
        shutil.copy(game, exe)
        trace = os.path.join(tmp, "trace.jsonl")
        wav = os.path.join(tmp, "run.wav")
        env = dict(os.environ, LC_ALL="C", YR_NO_MESSAGE_BOX="1")
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        cmd = [exe, "--headless", "--ticks", row["ticks"],
               "--replay", os.path.join(HERE, "replays", row["replay"]),
               "--trace", trace, "--sound", wav]
        run = subprocess.run(cmd, cwd=folder, env=env, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{row['name']}: the game exited with {run.returncode}:\n{run.stderr}")
        if sounds is not None and run.stderr:
            sys.exit(f"{row['name']}: every test sound should have loaded, but:\n{run.stderr}")
        with open(trace, encoding="utf-8") as f:
            lines = f.readlines()
        return lines, read_wav(wav), run_golden.sha256(wav), run_golden.sha256(trace)


def heard_events(lines):
    """(tick, stem) for every shot, pickup and game over the trace shows."""
    events = []
    before = None
    for line in lines:
        now = json.loads(line)
        if before is not None:
            tick = now["tick"]
            if now["shotsLeft"] < before["shotsLeft"]:
                events.append((tick, "shot"))
            if now["presentsCollected"] > before["presentsCollected"]:
                kind = now["powerUp"]["kind"]
                if kind in PICKUP_STEMS:
                    events.append((tick, PICKUP_STEMS[kind]))
            if now["message"] is not None and before["message"] is None:
                events.append((tick, "game_over"))
        before = now
    return events


def share(block, sound):
    """How much of `sound` the first TEST_LENGTH samples of `block` hold: 1.0 for the sound once."""
    return sum(a * b for a, b in zip(block, sound)) / sum(b * b for b in sound)


def check_timing(row, game, data):
    sounds = {stem: test_sound(i) for i, stem in enumerate(STEMS)}
    lines, samples, _, trace_sha = play(row, game, data, sounds)
    problems = []
    if trace_sha != row["trace_sha256"]:
        problems.append("the trace differs from the golden one: the sound changed the game")
    ticks = int(row["ticks"])
    if len(samples) != ticks * PER_TICK:
        sys.exit(f"{row['name']}: {len(samples)} samples for {ticks} ticks, not {PER_TICK} a tick")

    events = heard_events(lines)
    kinds = {stem for _, stem in events}
    for wanted in ("shot", "game_over"):
        if wanted not in kinds:
            problems.append(f"the fixture has no {wanted} to listen for")
    if not any(stem.startswith("pickup_") for stem in kinds):
        problems.append("the fixture has no pickup to listen for")

    first_sound = next((i for i, s in enumerate(samples) if s != 0), None)
    if first_sound is None:
        sys.exit(f"{row['name']}: the whole run is silent")
    if first_sound % PER_TICK != 0:
        problems.append(f"the first sound starts at sample {first_sound}, inside a tick")
    first_event = min(tick for tick, _ in events) if events else ticks
    if first_sound // PER_TICK + 1 > first_event:
        problems.append(f"silence until tick {first_sound // PER_TICK + 1}, after the event of tick {first_event}")
    # The first sound that plays is one of the test sounds, whole: silence before it means silence
    # before the first event rather than a sound cut off.
    opening = samples[first_sound:first_sound + TEST_LENGTH]
    if not any(abs(share(opening, sound) - round(share(opening, sound))) < 0.02 and round(share(opening, sound)) >= 1
               for sound in sounds.values()):
        problems.append("the first sound heard is none of the sounds")

    for tick, stem in events:
        start = (tick - 1) * PER_TICK
        block = samples[start:start + TEST_LENGTH]
        got = share(block, sounds[stem])
        # Once, or more when the same sound came twice in that tick (two shots in one tick are
        # heard once, so 1 is what a shot gives).
        if abs(got - 1.0) > 0.02:
            problems.append(f"tick {tick}: {stem} should start at the tick's first sample "
                            f"(0 ms after it, 50 ms allowed); its share there is {got:.3f}")
    for p in problems:
        print(f"{row['name']}: {p}")
    if problems:
        sys.exit(1)
    print(f"{row['name']}: {len(events)} shots, pickups and game overs each heard at the first sample of "
          f"its tick; silent until tick {first_sound // PER_TICK + 1}; trace unchanged")


def read_sound_table():
    rows = {}
    if not os.path.exists(SOUND_TABLE):
        return rows
    with open(SOUND_TABLE, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            name, digest = line.rstrip("\n").split("\t")
            rows[name] = digest
    return rows


def write_sound_table(rows):
    with open(SOUND_TABLE, "w", encoding="utf-8") as f:
        f.write("# Golden sounds: name (as in golden.tsv) and the sha256 of the WAV file that --sound writes\n"
                "# for the fixture's replay with the game's own sounds. Refreshed only on purpose:\n"
                "#   cmake --build build --target golden_sound_refresh\n")
        for name, digest in rows.items():
            f.write(f"{name}\t{digest}\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--refresh", action="store_true")
    parser.add_argument("what", nargs="?", choices=["timing", "golden"])
    parser.add_argument("name", nargs="?")
    args = parser.parse_args()
    fixtures = run_golden.read_table()

    if args.refresh:
        rows = {}
        for row in fixtures:
            _, _, digest, _ = play(row, args.game, args.data)
            rows[row["name"]] = digest
            print(f"{row['name']}: sound {digest[:12]}")
        write_sound_table(rows)
        return

    wanted = [r for r in fixtures if r["name"] == args.name]
    if not args.what or not wanted:
        sys.exit(f"usage: run_sound.py --game BIN --data DIR timing|golden NAME (a fixture of golden.tsv)")
    row = wanted[0]
    if args.what == "timing":
        check_timing(row, args.game, args.data)
        return
    table = read_sound_table()
    if row["name"] not in table:
        sys.exit(f"{row['name']}: sounds.tsv holds no hash for it yet; make one with golden_sound_refresh")
    _, _, digest, trace_sha = play(row, args.game, args.data)
    if trace_sha != row["trace_sha256"]:
        sys.exit(f"{row['name']}: the trace differs from the golden one: the sound changed the game")
    if digest != table[row["name"]]:
        sys.exit(f"{row['name']}: the sound's sha256 is {digest}, sounds.tsv says {table[row['name']]}. If the "
                 "sounds or the mixer changed on purpose, refresh with golden_sound_refresh and say why.")
    print(f"{row['name']}: sound as recorded")


if __name__ == "__main__":
    main()
