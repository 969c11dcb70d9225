#!/usr/bin/env python3
"""Writes the program's eight sound effects as short 16-bit mono WAVE files.

Usage: make_sounds.py <folder>   (the committed files live in data/sounds/)

Each effect is a few tones with a soft attack and release, so that the sounds are told apart by ear:
rising figures for good news, falling ones for bad news, short blips for steps.
"""
import math
import os
import struct
import sys
import wave

RATE = 22050

# name: list of (start Hz, end Hz, seconds); a frequency of 0 is a pause.
EFFECTS = [
    ("error.wav", [(440, 440, 0.12), (0, 0, 0.04), (330, 330, 0.20)]),
    ("done.wav", [(523, 523, 0.08), (659, 659, 0.08), (784, 784, 0.16)]),
    ("step.wav", [(1000, 1000, 0.06)]),
    ("sourceon.wav", [(300, 1200, 0.30)]),
    ("calibration.wav", [(880, 880, 0.07), (0, 0, 0.05), (880, 880, 0.07)]),
    ("unitfound.wav", [(660, 660, 0.10), (990, 990, 0.14)]),
    ("unitlost.wav", [(990, 990, 0.10), (660, 660, 0.14)]),
    ("unexpectedreply.wav", [(600, 600, 0.06), (800, 800, 0.06), (600, 600, 0.06), (800, 800, 0.06)]),
]


def tone(start, end, seconds):
    count = int(RATE * seconds)
    ramp = max(1, int(RATE * 0.01))
    phase = 0.0
    samples = []
    for i in range(count):
        frequency = start + (end - start) * i / max(1, count - 1)
        phase += 2 * math.pi * frequency / RATE
        envelope = min(1.0, i / ramp, (count - 1 - i) / ramp)
        samples.append(int(round(12000 * envelope * math.sin(phase))) if frequency > 0 else 0)
    return samples


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    for name, parts in EFFECTS:
        samples = [s for part in parts for s in tone(*part)]
        with wave.open(os.path.join(folder, name), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(struct.pack("<%dh" % len(samples), *samples))
    return 0


if __name__ == "__main__":
    sys.exit(main())
