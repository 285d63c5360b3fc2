#!/usr/bin/env python3
"""Helpers of sound_e2e.sh.

  sound_e2e.py sounds DIR                     writes the test sounds: miss.wav and shot.wav
  sound_e2e.py shots TRACE MISS SHOT          the trace shoots at tick SHOT and not at MISS
  sound_e2e.py heard RAW MISS SHOT            the device's output (16-bit mono 48 kHz, as the
                                              game opens it) has the miss, then the shot
                                              (SHOT - MISS) ticks later
"""
import json
import math
import struct
import sys

RATE = 48000
TICK_SECONDS = 0.025
LENGTH = 4800  # 100 ms: far shorter than the 1.5 s between the two
# One device buffer (1024 samples, 21.3 ms) for each sound to wait for, and a frame or so of
# lateness for the window's clock on a busy machine.
TOLERANCE_SECONDS = 0.060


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
    miss_tick, shot_tick = int(sys.argv[3]), int(sys.argv[4])
    if what == "shots":
        shots = {}
        before = None
        for line in open(sys.argv[2], encoding="utf-8"):
            now = json.loads(line)
            if before is not None:
                shots[now["tick"]] = before["shotsLeft"] - now["shotsLeft"]
            before = now
        if shots.get(shot_tick) != 1 or shots.get(miss_tick) != 0:
            print(f"shots at tick {miss_tick}: {shots.get(miss_tick)}, at tick {shot_tick}: {shots.get(shot_tick)}")
            return 1
        return 0
    with open(sys.argv[2], "rb") as f:
        data = f.read()
    samples = struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])
    heard = onsets(samples)
    print(f"{len(samples) / RATE:.2f} s written; sounds start at " + ", ".join(f"{i / RATE:.3f} s" for i in heard))
    if len(heard) < 2:
        print("FAIL: expected the miss and the shot")
        return 1
    miss, shot = heard[0], heard[1]
    for name, at in (("miss", miss), ("shot", shot)):
        got = share(samples, at, SOUNDS[name])
        if abs(got - 1.0) > 0.05:
            print(f"FAIL: the sound at {at / RATE:.3f} s is not the {name} (its share is {got:.3f})")
            return 1
    want = (shot_tick - miss_tick) * TICK_SECONDS
    got = (shot - miss) / RATE
    print(f"the shot came {got:.3f} s after the miss; its tick came {want:.3f} s after the miss's")
    if abs(got - want) > TOLERANCE_SECONDS:
        print(f"FAIL: more than {TOLERANCE_SECONDS * 1000:.0f} ms off")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
