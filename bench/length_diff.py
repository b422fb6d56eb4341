#!/usr/bin/python3
"""Compares the audio stream's play time, bitrate and sample rate with mutagen's and TagLib's.

Reads the lines of quavora-audio-values for one set of files: "path<TAB>seconds<TAB>kbit/s<TAB>Hz",
"-" for a stream the reader finds no valid frame in; the same lines of quavora-taglib-audio where
given. Reads each file with mutagen (Debian's python3-mutagen: MP3(path).info) and counts, for
each peer and each value, the files that agree: the play time within 0.5 s, the bitrate within
1 kbit/s, the sample rate exactly, both readers finding no stream included. Each other file is
put down to a known difference of the readers where its bytes show one, and listed with it;
what remains is a fault where the peer is mutagen, and listed as unexplained for TagLib.

Exit status 1 when a difference from mutagen is a fault.
"""
import argparse
import sys

from mutagen.mp3 import MP3

TOLERANCE = 0.5
BITRATE_TOLERANCE = 1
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


def vbr_header(data, at, first):
    """The Xing/Info or VBRI header of the frame at `at`: (kind, frames, bytes, LAME tag), or None."""
    mono = (data[at + 3] >> 6) == 3
    xing = at + (36 if first[0] == 1 and not mono else 21 if first[0] == 1 or not mono else 13)
    if data[xing:xing + 4] in (b"Xing", b"Info") and xing + 8 <= len(data):
        flags = int.from_bytes(data[xing + 4:xing + 8], "big")
        field = xing + 8
        frames = count = None
        if flags & 1:
            frames = int.from_bytes(data[field:field + 4], "big")
            field += 4
        if flags & 2:
            count = int.from_bytes(data[field:field + 4], "big")
        lame = b"LAME" in data[xing:at + first[4]] or b"Lavc" in data[xing:at + first[4]]
        return "Xing", frames, count, lame
    if data[at + 36:at + 40] == b"VBRI":
        return ("VBRI", int.from_bytes(data[at + 50:at + 54], "big"),
                int.from_bytes(data[at + 46:at + 50], "big"), False)
    return None


def samples_per_frame(first):
    return 384 if first[1] == 1 else 576 if first[1] == 3 and first[0] != 1 else 1152


def reason(path, ours, theirs, peer, field):
    """Why this reader and `peer` differ on the file's `field`, where its bytes show why."""
    with open(path, "rb") as f:
        data = f.read()
    found = first_frames(data)
    if found is None:
        return None
    at, first, second = found
    if first[1] == 1 and theirs is None:
        if peer == "mutagen":
            return "layer I: mutagen counts its frames 384 / 8 x bitrate / rate slots of 4 " \
                   "bytes, 4 x too long, and finds no second frame"
        return "layer I: TagLib finds no stream in it"
    if at - tag_end(data) > SEARCH_WINDOW:
        return "the audio begins %d bytes behind the tag, past the 64 KiB this reader " \
               "searches (%s searches further)" % (at - tag_end(data), peer)
    if (first[0], first[1], first[3]) != (second[0], second[1], second[3]):
        return "the next frame is of another version, layer or sample rate: this reader " \
               "takes no such pair as a stream, %s does" % peer
    if ours is None or theirs is None:
        return None
    vbr = vbr_header(data, at, first)
    if vbr and vbr[0] == "Xing" and vbr[1] and vbr[2] is None:
        if peer == "TagLib":
            return "a Xing header with a frame count but no byte count, which TagLib does " \
                   "not take: it estimates from the file's size and the first frame's bitrate"
        if field == "bitrate":
            return "a Xing header with a frame count but no byte count: this reader averages " \
                   "the stream's bytes over the counted frames' time, mutagen gives the first " \
                   "frame's bitrate (the built file holds fewer frames than its header counts)"
    if peer == "TagLib" and field == "bitrate" and vbr and vbr[0] == "Xing" and vbr[1] and vbr[2]:
        seconds = vbr[1] * samples_per_frame(first) / first[3]
        if abs(theirs[1] - vbr[2] * 8 / seconds / 1000) <= BITRATE_TOLERANCE:
            return "TagLib's bitrate is the Xing byte count, the Xing frame's own bytes " \
                   "included, over the counted frames' time: a short stream comes out higher"
    if field == "length":
        tail = data[-160:]
        trailing = 128 if tail[-128:-125] == b"TAG" else 0
        if b"APETAGEX" in data[-160 - 4096:]:
            return "an APEv2 tag at the end, which this reader does not count as audio"
        if trailing and abs(theirs[0] - ours[0] - trailing * 8 / (first[2] * 1000)) < 0.01:
            return "an ID3v1 tag at the end, which this reader does not count as audio"
    return None


def differences(ours, theirs):
    """The values of two readings that differ: all three where one reader finds no stream."""
    if ours is None and theirs is None:
        return []
    if ours is None or theirs is None:
        return ["length", "bitrate", "sample rate"]
    out = []
    if abs(ours[0] - theirs[0]) > TOLERANCE:
        out.append("length")
    if abs(ours[1] - theirs[1]) > BITRATE_TOLERANCE:
        out.append("bitrate")
    if ours[2] != theirs[2]:
        out.append("sample rate")
    return out


def values(parts):
    """(seconds, kbit/s, Hz) of a line's fields, or None for a stream not found."""
    if parts[0] in (b"-", "-"):
        return None
    return float(parts[0]), float(parts[1]), int(parts[2])


def mutagen_values(path):
    try:
        info = MP3(path).info
    except Exception:  # no frame that mutagen syncs to
        return None
    return info.length, info.bitrate / 1000, info.sample_rate


def read_lines(name):
    out = []
    with open(name, "rb") as lines:
        for line in lines:
            parts = line.rstrip(b"\n").split(b"\t")
            out.append((parts[0].decode("utf-8", "surrogateescape"), values(parts[1:])))
    return out


def shown(reading):
    if reading is None:
        return "no stream"
    return "%.3f s, %g kbit/s, %d Hz" % reading


FIELDS = ("length", "bitrate", "sample rate")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True)
    parser.add_argument("--ours", required=True)
    parser.add_argument("--taglib")
    parser.add_argument("--list", type=int, default=20)
    args = parser.parse_args()
    ours = read_lines(args.ours)
    peers = {"mutagen": [mutagen_values(path) for path, _ in ours]}
    if args.taglib:
        taglib = read_lines(args.taglib)
        if [path for path, _ in taglib] != [path for path, _ in ours]:
            print("%s: the TagLib lines name other files" % args.name)
            return 1
        peers["TagLib"] = [reading for _, reading in taglib]
    status = 0
    for peer, readings in peers.items():
        agree = {field: 0 for field in FIELDS}
        listed = {}
        faults = []
        for (path, mine), theirs in zip(ours, readings):
            differ = differences(mine, theirs)
            for field in FIELDS:
                if field not in differ:
                    agree[field] += 1
            if not differ:
                continue
            entry = "%s: ours %s, %s %s" % (path, shown(mine), peer, shown(theirs))
            whys = {reason(path, mine, theirs, peer, field) for field in differ}
            if None in whys:
                faults.append(entry + " (%s)" % ", ".join(differ))
            for why in whys - {None}:
                listed.setdefault(why, []).append(entry)
        print("%s beside %s: %d files; agree: length %d, bitrate %d, sample rate %d; %d files "
              "listed with their reason, %d %s" % (
                  args.name, peer, len(ours), agree["length"], agree["bitrate"],
                  agree["sample rate"], len({e for v in listed.values() for e in v}),
                  len(faults), "faults" if peer == "mutagen" else "unexplained"))
        for why, entries in sorted(listed.items()):
            print("  %d: %s" % (len(entries), why))
            for entry in entries[:args.list]:
                print("      " + entry)
        for entry in faults[:args.list]:
            print("  %s %s" % ("FAULT" if peer == "mutagen" else "UNEXPLAINED", entry))
        if faults and peer == "mutagen":
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
