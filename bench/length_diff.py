#!/usr/bin/python3
"""Compares the audio stream's play time with mutagen's (MP3(path).info.length).

Reads the lines of quavora-audio-values for one set of files: "path<TAB>seconds<TAB>kbit/s<TAB>Hz",
"-" for a stream the reader finds no valid frame in. Reads each file with mutagen (Debian's
python3-mutagen) and counts the files whose play time agrees within 0.5 s, both readers finding
no stream included. Each other file is put down to a known difference of the two readers where
its bytes show one, and listed with it; what remains is a fault.

Exit status 1 when a difference is a fault.
"""
import argparse
import sys

from mutagen.mp3 import MP3

TOLERANCE = 0.5
SEARCH_WINDOW = 64 * 1024

BITRATES = {
    (1, 1): [0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448],
    (1, 2): [0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384],
    (1, 3): [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
    (2, 1): [0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256],
    (2, 2): [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
}
RATES = {1: [44100, 48000, 32000], 2: [22050, 24000, 16000], 25: [11025, 12000, 8000]}


def header(data, at):
    """version (1, 2, 25), layer, kbit/s, Hz, frame bytes of a valid header at `at`, or None."""
    if at + 4 > len(data) or data[at] != 0xFF or data[at + 1] & 0xE0 != 0xE0:
        return None
    version = {3: 1, 2: 2, 0: 25}.get((data[at + 1] >> 3) & 3)
    layer = 4 - ((data[at + 1] >> 1) & 3)
    index, rate_index = data[at + 2] >> 4, (data[at + 2] >> 2) & 3
    if version is None or layer == 4 or rate_index == 3 or index in (0, 15):
        return None
    kbps = BITRATES[(1 if version == 1 else 2, 2 if version != 1 and layer == 3 else layer)][index]
    rate = RATES[version][rate_index]
    padding = (data[at + 2] >> 1) & 1
    if layer == 1:
        length = (12 * kbps * 1000 // rate + padding) * 4
    else:
        samples = 576 if layer == 3 and version != 1 else 1152
        length = samples // 8 * kbps * 1000 // rate + padding
    return version, layer, kbps, rate, length


def tag_end(data):
    end = 0
    while data[end:end + 3] == b"ID3" and len(data) >= end + 10:
        size = 0
        for b in data[end + 6:end + 10]:
            size = (size << 7) | (b & 0x7F)
        end += size + 10 + (10 if data[end + 3] == 4 and data[end + 5] & 0x10 else 0)
    return end


def first_frames(data):
    """The first two headers that follow each other, as the standard readers look for them."""
    start = tag_end(data)
    for at in range(max(0, start - 16), min(len(data), start + 1024 * 1024)):
        first = header(data, at)
        if first and header(data, at + first[4]):
            return at, first, header(data, at + first[4])
    return None


def reason(path, ours, theirs):
    """Why the two readers differ on this file, where its bytes show why; None otherwise."""
    with open(path, "rb") as f:
        data = f.read()
    found = first_frames(data)
    if found is None:
        return None
    at, first, second = found
    if first[1] == 1:
        return "layer I: mutagen counts its frames 384/8 x bitrate / rate slots long, 4 x too " \
               "long, and finds no second frame"
    if at - tag_end(data) > SEARCH_WINDOW:
        return "the audio begins %d bytes behind the tag, past the 64 KiB this reader " \
               "searches (mutagen searches 1 MiB)" % (at - tag_end(data))
    if (first[0], first[1], first[3]) != (second[0], second[1], second[3]):
        return "the next frame is of another version, layer or sample rate: this reader " \
               "takes no such pair as a stream, mutagen does"
    tail = data[-160:]
    trailing = 128 if tail[-128:-125] == b"TAG" else 0
    if ours is not None and theirs is not None and b"APETAGEX" in data[-160 - 4096:]:
        return "an APEv2 tag at the end, which this reader does not count as audio"
    if ours is not None and theirs is not None and trailing and \
            abs(theirs - ours - trailing * 8 / (first[2] * 1000)) < 0.01:
        return "an ID3v1 tag at the end, which this reader does not count as audio"
    return None


def mutagen_length(path):
    try:
        return MP3(path).info.length
    except Exception:  # no frame that mutagen syncs to
        return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True)
    parser.add_argument("--ours", required=True)
    parser.add_argument("--list", type=int, default=20)
    args = parser.parse_args()
    agree = 0
    listed = {}
    faults = []
    with open(args.ours, "rb") as lines:
        for line in lines:
            parts = line.rstrip(b"\n").split(b"\t")
            path = parts[0].decode("utf-8", "surrogateescape")
            ours = None if parts[1] == b"-" else float(parts[1])
            theirs = mutagen_length(path)
            if (ours is None and theirs is None) or \
                    (ours is not None and theirs is not None and abs(ours - theirs) <= TOLERANCE):
                agree += 1
                continue
            why = reason(path, ours, theirs)
            entry = "%s: ours %s, mutagen %s" % (
                path, "unknown" if ours is None else "%.3f" % ours,
                "unknown" if theirs is None else "%.3f" % theirs)
            if why is None:
                faults.append(entry)
            else:
                listed.setdefault(why, []).append(entry)
    total = agree + sum(len(v) for v in listed.values()) + len(faults)
    print("%s: %d files, %d agree within %.1f s, %d listed with their reason, %d faults" % (
        args.name, total, agree, TOLERANCE, sum(len(v) for v in listed.values()), len(faults)))
    for why, entries in sorted(listed.items()):
        print("  %d: %s" % (len(entries), why))
        for entry in entries[:args.list]:
            print("      " + entry)
    for entry in faults[:args.list]:
        print("  FAULT " + entry)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
