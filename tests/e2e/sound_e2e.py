#!/usr/bin/env python3
"""Helpers of sound_e2e.sh.

  sound_e2e.py sounds DIR                     writes the test sounds: miss.wav and shot.wav
  sound_e2e.py shots TRACE MISS SHOT MISS2    the trace shoots at tick SHOT and not at MISS or MISS2
  sound_e2e.py heard RAW MISS SHOT MISS2      the device's output (16-bit mono 48 kHz, as the
                                              game opens it) has the miss, the shot and the
                                              miss again, the shot where its tick falls
                                              between the misses' ticks
"""
import json
import math
import os
import struct
import sys

RATE = 48000
TICK_SECONDS = 0.025
LENGTH = 4800  # 100 ms: far shorter than the 1.5 s between two of them
# One device buffer (1024 samples, 21.3 ms) for each sound to wait for, and a frame or so of
# lateness for the window's clock on a busy machine; YR_SOUND_TOLERANCE_MS may allow more (the
# sanitizer build, where every tick is slow).
TOLERANCE_SECONDS = int(os.environ.get("YR_SOUND_TOLERANCE_MS", "60")) / 1000


def tone(cycles_in_length, amplitude):
    return [round(amplitude * math.cos(2 * math.pi * cycles_in_length * n / LENGTH)) for n in range(LENGTH)]


SOUNDS = {"miss": tone(30, 5000), "shot": tone(110, 9000)}


def wav(samples):
    data = struct.pack("<%dh" % len(samples), *samples)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" + b"fmt " +
            struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16) + b"data" + struct.pack("<I", len(data)) + data)


def onsets(samples):
    """The first sample of each run of sound, runs apart by more than 50 ms of silence."""
    starts = []
    last = None
    for i, s in enumerate(samples):
        if s == 0:
            continue
        if last is None or i - last > RATE // 20:
            starts.append(i)
        last = i
    return starts


def share(samples, at, sound):
    block = samples[at:at + len(sound)]
    return sum(a * b for a, b in zip(block, sound)) / sum(b * b for b in sound)


def main():
    what = sys.argv[1]
    if what == "sounds":
        for stem, samples in SOUNDS.items():
            with open(f"{sys.argv[2]}/{stem}.wav", "wb") as f:
                f.write(wav(samples))
        return 0
    miss_tick, shot_tick, last_miss_tick = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    if what == "shots":
        shots = {}
        before = None
        for line in open(sys.argv[2], encoding="utf-8"):
            now = json.loads(line)
            if before is not None:
                shots[now["tick"]] = before["shotsLeft"] - now["shotsLeft"]
            before = now
        if shots.get(shot_tick) != 1 or shots.get(miss_tick) != 0 or shots.get(last_miss_tick) != 0:
            print(f"shots at ticks {miss_tick}, {shot_tick}, {last_miss_tick}: {shots.get(miss_tick)}, "
                  f"{shots.get(shot_tick)}, {shots.get(last_miss_tick)}")
            return 1
        return 0
    with open(sys.argv[2], "rb") as f:
        data = f.read()
    samples = struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])
    heard = onsets(samples)
    print(f"{len(samples) / RATE:.2f} s written; sounds start at " + ", ".join(f"{i / RATE:.3f} s" for i in heard))
    if len(heard) < 3:
        print("FAIL: expected the miss, the shot and the miss again")
        return 1
    miss, shot, last_miss = heard[0], heard[1], heard[2]
    for name, at in (("miss", miss), ("shot", shot), ("miss", last_miss)):
        got = share(samples, at, SOUNDS[name])
        if abs(got - 1.0) > 0.05:
            print(f"FAIL: the sound at {at / RATE:.3f} s is not the {name} (its share is {got:.3f})")
            return 1
    # The file's own pace, from the misses: samples a tick.
    pace = (last_miss - miss) / (last_miss_tick - miss_tick)
    print(f"the file ran at {pace / (RATE * TICK_SECONDS):.3f} of real time between the misses")
    want = miss + pace * (shot_tick - miss_tick)
    off = (shot - want) / pace * TICK_SECONDS
    print(f"the shot came {off * 1000:+.0f} ms from where its tick falls")
    if abs(off) > TOLERANCE_SECONDS:
        print(f"FAIL: more than {TOLERANCE_SECONDS * 1000:.0f} ms off")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
