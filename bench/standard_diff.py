#!/usr/bin/python3
"""Compares the standard tag reading with mutagen's ID3v2 reading, and with TagLib's.

Reads the lines of quavora-tag-values (and of quavora-taglib-values, when given) for one set of
files: "path<TAB>artist<TAB>album<TAB>title<TAB>track", then album artist, composer and comment
(TagLib's lines stop after the track). Reads each file's ID3v2 tag with mutagen and shows its
values as the standard reading shows them: the non-empty values of a frame joined by " / ", cut
to 500 bytes where a character begins, the bytes 0 to 32 trimmed at both ends; the title from
TIT1, the artist from TOPE and the album from TOAL when the first frame gives nothing; the
comment from the first COMM frame with an empty description, else the first COMM frame. Each file whose values differ is counted as one of the standard reading's choices
(its ID3v1 tag read when it has no ID3v2 tag; invalid text shown with U+FFFD where mutagen
drops the frame), as one of its other rules where the file's tag meets one (a tag larger than
the file, a frame size beyond the tag, a version-4 grouping byte, a header flag the version
does not define: tag_facts), or as a fault.
TagLib's differences are counted apart: it joins values with a blank, and fills empty fields
from ID3v1.

Exit status 1 when a difference from mutagen is a fault.
"""
import argparse
import sys

from mutagen.id3 import ID3, Frames

FIELDS = ("artist", "album", "title", "track", "album_artist", "composer", "comment")
TAGLIB_FIELDS = FIELDS[:4]
FRAMES = {"artist": ("TPE1", "TOPE"), "album": ("TALB", "TOAL"), "title": ("TIT2", "TIT1"),
          "track": ("TRCK", None), "album_artist": ("TPE2", None), "composer": ("TCOM", None)}
MAX_TEXT = 500
REPLACEMENT = "\ufffd".encode()


def escaped(value):
    out = bytearray()
    for byte in value:
        if byte == 0x5C:
            out += b"\\\\"
        elif byte == 0x09:
            out += b"\\t"
        elif byte == 0x0A:
            out += b"\\n"
        elif byte == 0x0D:
            out += b"\\r"
        elif byte < 0x20:
            out += b"\\x%02x" % byte
        else:
            out.append(byte)
    return bytes(out)


def shown(values):
    text = " / ".join(v for v in values if v).encode("utf-8", "replace")
    if len(text) > MAX_TEXT:
        cut = MAX_TEXT
        while cut > 0 and text[cut] & 0xC0 == 0x80:
            cut -= 1
        text = text[:cut]
    start, end = 0, len(text)
    while start < end and text[start] <= 32:
        start += 1
    while end > start and text[end - 1] <= 32:
        end -= 1
    return text[start:end]


def mutagen_values(path):
    """The values of mutagen's ID3v2 reading, escaped; None when it finds no tag."""
    try:
        tags = ID3(path, load_v1=False)
    except Exception:  # no ID3v2 tag, or one that mutagen refuses
        return None

    def frame_text(frame_id):
        frame = tags.get(frame_id) if frame_id else None
        return shown([str(v) for v in frame.text]) if frame is not None else b""

    values = {}
    for field, (first, fallback) in FRAMES.items():
        text = frame_text(first)
        values[field] = escaped(text if text else frame_text(fallback))
    comments = tags.getall("COMM")
    described = [c for c in comments if not c.desc]
    chosen = (described or comments)[:1]
    values["comment"] = escaped(shown([str(v) for v in chosen[0].text]) if chosen else b"")
    return values


def read_lines(path):
    table = {}
    with open(path, "rb") as lines:
        for line in lines:
            parts = line.rstrip(b"\n").split(b"\t")
            table[parts[0]] = dict(zip(FIELDS, parts[1:]))
    return table


def has_id3v1_only(path):
    with open(path, "rb") as f:
        head = f.read(3)
        f.seek(0, 2)
        if f.tell() < 128:
            return False
        f.seek(-128, 2)
        return head != b"ID3" and f.read(3) == b"TAG"


def has_id3v1(path):
    with open(path, "rb") as f:
        f.seek(0, 2)
        if f.tell() < 128:
            return False
        f.seek(-128, 2)
        return f.read(3) == b"TAG"


KNOWN_ID_START = b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"


def tag_facts(path):
    """What the file's ID3v2 tag holds that the reading's other rules decide: a header that
    claims more bytes than the file has (in either reading of its size bytes, with a footer or
    not), a frame whose size reaches beyond the tag (in the reading of version-4 sizes that the
    size rule chooses), a version-4 frame with a grouping byte, and a header flag that the
    version does not define.
    A difference in such a file is put down to the rule, whichever field it is in."""
    facts = set()
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 10 or data[:3] != b"ID3" or data[3] not in (2, 3, 4):
        return facts
    version, flags, size = data[3], data[5], data[6:10]
    # The header flags each version defines: 2.2 80 40, 2.3 80 40 20, 2.4 80 40 20 10.
    if flags & {2: 0x3F, 3: 0x1F, 4: 0x0F}[version]:
        facts.add("flags")
    whole = (size[0] << 21) + (size[1] << 14) + (size[2] << 7) + size[3] + 10
    if whole + (10 if flags & 0x10 else 0) > len(data):
        facts.add("long")
    synchsafe = lambda b: (b[0] & 0x7F) << 21 | (b[1] & 0x7F) << 14 | (b[2] & 0x7F) << 7 | b[3] & 0x7F
    end = synchsafe(size) + 10 + (10 if version == 4 and flags & 0x10 else 0)
    end = min(end, len(data))
    header = 6 if version == 2 else 10
    walks = {}
    for plain in ((False, True) if version == 4 else (True,)):
        position, known, past = 10, 0, False
        while position + header <= end and data[position] != 0:
            h = data[position:position + header]
            if version == 2:
                frame_size = int.from_bytes(h[3:6], "big")
            else:
                frame_size = int.from_bytes(h[4:8], "big") if plain else synchsafe(h[4:8])
                if version == 4 and h[9] & 0x40:
                    facts.add("grouped")
                known += h[:4].decode("latin-1") in Frames
            position += header + frame_size
            if position > end:
                past = True
                break
        walks[plain] = (known, past)
    # Version-4 sizes are read one way for the whole tag, as mutagen decides it: plainly when
    # that walk meets more frames of a known ID, or as many while only the synchsafe walk
    # reaches beyond the tag. Only the walk so chosen can have a frame refused for its size,
    # so a tag that the size rule reads whole is still a fault when its values differ.
    chosen = True
    if version == 4:
        (safe_known, safe_past), (plain_known, plain_past) = walks[False], walks[True]
        chosen = plain_known > safe_known or (
            plain_known == safe_known and safe_past and not plain_past)
    if walks[chosen][1]:
        facts.add("past")
    return facts


OTHER_RULES = (
    ("long", "a tag that claims more bytes than the file has is read as far as the file goes, "
             "where mutagen refuses it"),
    ("past", "a frame whose size reaches beyond the tag is refused, where mutagen reads what "
             "there is"),
    ("grouped", "a version-4 frame's grouping byte is passed over, which mutagen reads as "
                "the text"),
    ("flags", "a tag whose header sets a flag its version does not define is read, where "
              "mutagen refuses it"),
)


def without_replaced_values(value):
    kept = [v for v in value.split(b" / ") if REPLACEMENT not in v]
    return shown([v.decode() for v in kept]) if kept else b""


def mutagen_class(path, ours, theirs):
    differing = [f for f in FIELDS if ours[f] != theirs[f]]
    if not differing:
        return "agree", differing
    if has_id3v1_only(path):
        return "choice: ID3v1 tag read where there is no ID3v2 tag", differing
    if all(REPLACEMENT in ours[f] and without_replaced_values(ours[f]) == theirs[f]
           for f in differing):
        return "choice: invalid text shown with U+FFFD where mutagen drops it", differing
    facts = tag_facts(path)
    for fact, rule in OTHER_RULES:
        if fact in facts:
            return "rule: " + rule, differing
    return "fault", differing


def taglib_class(path, ours, theirs):
    differing = [f for f in TAGLIB_FIELDS if ours[f] != theirs[f]]
    if not differing:
        return "agree", differing
    v1 = has_id3v1(path)
    kinds = set()
    for f in differing:
        if ours[f].replace(b" / ", b" ") == theirs[f]:
            kinds.add("values joined with a blank")
        elif v1 and not ours[f] and theirs[f]:
            kinds.add("filled from ID3v1")
        else:
            return "other", differing
    return " and ".join(sorted(kinds)), differing


def show_difference(path, kind, differing, ours, theirs, name):
    print("    %s: %s" % (kind, path.decode("utf-8", "replace")))
    for f in differing:
        print("      %-12s ours %r, %s %r" % (f, ours[f].decode("utf-8", "replace"), name,
                                            theirs[f].decode("utf-8", "replace")))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True, help="the name of the set of files")
    parser.add_argument("--ours", required=True, help="the lines of quavora-tag-values")
    parser.add_argument("--taglib", help="the lines of quavora-taglib-values")
    parser.add_argument("--list", type=int, default=20,
                        help="how many differences of each kind to list (default 20)")
    args = parser.parse_args()

    ours = read_lines(args.ours)
    empty = {f: b"" for f in FIELDS}
    counts, listed = {}, {}
    for path in sorted(ours):
        theirs = mutagen_values(path.decode("utf-8", "surrogateescape")) or empty
        kind, differing = mutagen_class(path, ours[path], theirs)
        counts[kind] = counts.get(kind, 0) + 1
        if kind != "agree" and (kind == "fault" or listed.get(kind, 0) < args.list):
            listed[kind] = listed.get(kind, 0) + 1
            show_difference(path, kind, differing, ours[path], theirs, "mutagen")
    faults = counts.get("fault", 0)
    print("%s: %d files; mutagen 1.46 agrees on %d; of the differences, %d are the listed "
          "choices, %d other rules of the reading, %d faults"
          % (args.name, len(ours), counts.get("agree", 0),
             sum(n for k, n in counts.items() if k.startswith("choice")),
             sum(n for k, n in counts.items() if k.startswith("rule")), faults))
    for kind in sorted(k for k in counts if k not in ("agree", "fault")):
        print("  %5d %s" % (counts[kind], kind))

    if args.taglib:
        taglib = read_lines(args.taglib)
        tcounts, tlisted = {}, {}
        for path in sorted(ours):
            kind, differing = taglib_class(path, ours[path], taglib.get(path, empty))
            tcounts[kind] = tcounts.get(kind, 0) + 1
            if kind != "agree" and tlisted.get(kind, 0) < args.list:
                tlisted[kind] = tlisted.get(kind, 0) + 1
                show_difference(path, "TagLib, " + kind, differing, ours[path],
                                taglib.get(path, empty), "TagLib")
        print("%s: TagLib agrees on %d of %d files; of its differences:"
              % (args.name, tcounts.get("agree", 0), len(ours)))
        for kind in sorted(k for k in tcounts if k != "agree"):
            print("  %5d %s" % (tcounts[kind], kind))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
