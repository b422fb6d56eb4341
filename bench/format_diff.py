#!/usr/bin/python3
"""Compares the readers of FLAC, Ogg and MP4 files with mutagen's, and with TagLib's.

Reads the lines of quavora-format-values (and of quavora-taglib-format-values, when given) for
one set of files: "path<TAB>artist<TAB>album<TAB>title<TAB>genre<TAB>year<TAB>track<TAB>album
artist<TAB>composer<TAB>comment<TAB>seconds<TAB>bitrate<TAB>sample rate". Reads each file with
mutagen.File(path, easy=True) and shows its artist, album, title, genre, date and tracknumber
as the readers show theirs: the values of a field joined by " / ", cut to 500 bytes where a
character begins, the bytes 0 to 32 trimmed at both ends; the date's leading four-digit year,
the number before any "/" of the track. Its info.length is compared to the millisecond.

Each file whose values differ is counted as one of the readers' choices (a value given twice
is kept once; a gnre number of 0 or beyond the ID3v1 table gives no genre; FLAC's total
samples of 0 is an unknown length; a file that mutagen refuses is read as far as it goes) or
as a fault. TagLib's differences are counted apart.

Exit status 1 when a difference from mutagen is a fault.
"""
import argparse
import os
import sys

import mutagen

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from standard_diff import MAX_TEXT, escaped  # noqa: E402
from standard_diff import shown as standard_shown  # noqa: E402

FIELDS = ("artist", "album", "title", "genre", "year", "track", "length")
COLUMNS = ("artist", "album", "title", "genre", "year", "track", "albumartist", "composer",
           "comment", "length", "bitrate", "samplerate")
EASY_KEYS = {"artist": "artist", "album": "album", "title": "title", "genre": "genre",
             "year": "date", "track": "tracknumber"}
GENRES = 148


def shown(values):
    """The standard reading's text of the values, which the readers read as UTF-8: a zero byte
    within the cut ends it."""
    text = standard_shown(values).split(b"\x00")[0]
    return text.rstrip(bytes(range(33)))


def leading_year(text):
    return text[:4] if len(text) >= 4 and text[:4].isdigit() else b""


def track_number(text):
    number = text.split(b"/")[0].strip(bytes(range(33)))
    try:
        value = int(number.decode("ascii"), 10) if number.isdigit() else 0
    except ValueError:
        value = 0
    return str(value & 0xFFFF).encode()


def derived(field, values):
    text = shown(values)
    if field == "year":
        return leading_year(text)
    if field == "track":
        return track_number(text)
    return escaped(text)


def unique(values):
    kept = []
    for value in values:
        if value not in kept:
            kept.append(value)
    return kept


def mutagen_read(path):
    """mutagen's lists of values by field and its length; None when it refuses the file."""
    try:
        f = mutagen.File(path, easy=True)
    except Exception:
        return None
    if f is None:
        return None
    tags = f.tags or {}
    lists = {}
    for field, key in EASY_KEYS.items():
        try:
            lists[field] = [str(v) for v in tags.get(key, [])]
        except Exception:
            lists[field] = []
    length = getattr(f.info, "length", None)
    return lists, length


def values_of(lists, length, dedupe):
    out = {f: derived(f, unique(lists[f]) if dedupe else lists[f]) for f in EASY_KEYS}
    out["length"] = length
    return out


def same_length(ours, theirs):
    if ours == b"-":
        return theirs is None
    return theirs is not None and abs(float(ours) - theirs) < 0.0015


def differing(ours, theirs):
    out = []
    for f in FIELDS:
        if f == "length":
            if not same_length(ours["length"], theirs["length"]):
                out.append(f)
        elif ours[f] != theirs[f]:
            out.append(f)
    return out


def gnre_number(path):
    """The gnre atom's number, when the file has one (a plain search for its data atom)."""
    with open(path, "rb") as f:
        data = f.read()
    at = data.find(b"gnre")
    if at < 0 or data[at + 8:at + 12] != b"data" or len(data) < at + 22:
        return None
    return int.from_bytes(data[at + 20:at + 22], "big")


def meta_without_version(path):
    """Whether the file's meta atom has no version and flags (its first child follows it)."""
    with open(path, "rb") as f:
        data = f.read()
    at = data.find(b"meta")
    return at >= 4 and data[at + 8:at + 12] in (b"hdlr", b"ilst")


def classify(path, ours, read):
    if read is None:
        nothing = {f: (b"0" if f == "track" else b"") for f in EASY_KEYS}
        nothing["length"] = None
        diff = differing(ours, nothing)
        if not diff:
            return "agree", diff
        return ("choice: a file that mutagen refuses (a truncated or broken one) is read as far "
                "as it goes", diff)
    lists, length = read
    theirs = values_of(lists, length, False)
    diff = differing(ours, theirs)
    if not diff:
        return "agree", diff
    deduped = values_of(lists, length, True)
    rest = differing(ours, deduped)
    reasons = []
    if len(rest) < len(diff):
        reasons.append("a value given twice is kept once")
    if "genre" in rest:
        number = gnre_number(path)
        if number is not None and (number == 0 or number > GENRES) and ours["genre"] == b"":
            rest.remove("genre")
            reasons.append("a gnre number of 0 or beyond the ID3v1 table gives no genre")
    if "length" in rest and length is not None and length < 0:
        rest.remove("length")
        reasons.append("a negative granule position is none, where mutagen gives a negative "
                       "length")
    if rest and meta_without_version(path):
        rest = []
        reasons.append("a meta atom without its version and flags is read, which mutagen "
                       "passes over")
    if "length" in rest and ours["length"] == b"-" and length == 0:
        rest.remove("length")
        reasons.append("a total of 0 samples is an unknown length, where mutagen says 0")
    if rest:
        return "fault", diff
    return "choice: " + "; ".join(reasons), diff


def read_lines(path):
    table = {}
    with open(path, "rb") as lines:
        for line in lines:
            parts = line.rstrip(b"\n").split(b"\t")
            row = dict(zip(COLUMNS, parts[1:]))
            table[parts[0]] = row
    return table


def show(path, kind, fields, ours, theirs, name):
    print("    %s: %s" % (kind, path.decode("utf-8", "replace")))
    for f in fields:
        print("      %-6s ours %r, %s %r" % (f, ours.get(f, b"").decode("utf-8", "replace")
                                             if isinstance(ours.get(f), bytes) else ours.get(f),
                                             name, theirs.get(f) if theirs else None))


def brief(value):
    text = (value or b"").decode("utf-8", "replace")
    return text if len(text) <= 40 else text[:20] + "..." + text[-10:] + " (%d)" % len(text)


def taglib_kind(field, ours, theirs):
    if field == "length":
        return "TagLib gives no play time" if theirs in (b"0.000", b"-") else "play time"
    if field == "year":
        return "TagLib's year of a date that does not begin with four digits"
    if unique(theirs.split(b" / ")) == ours.split(b" / ") and theirs != ours:
        return "TagLib keeps a value given twice"
    if theirs.replace(b"\\t", b" ").strip(bytes(range(33))) == ours:
        return "TagLib keeps the blanks around a value"
    if len(theirs) > MAX_TEXT and theirs.startswith(ours):
        return "TagLib does not cut a value at 500 bytes"
    if not theirs and ours:
        return "TagLib refuses the tag"
    return "other"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True)
    parser.add_argument("--ours", required=True)
    parser.add_argument("--taglib")
    parser.add_argument("--list", type=int, default=20)
    args = parser.parse_args()

    ours = read_lines(args.ours)
    counts, listed, fields_agree = {}, {}, {f: 0 for f in FIELDS}
    for path in sorted(ours):
        read = mutagen_read(path.decode("utf-8", "surrogateescape"))
        kind, diff = classify(path, ours[path], read)
        for f in FIELDS:
            if f not in diff:
                fields_agree[f] += 1
        counts[kind] = counts.get(kind, 0) + 1
        if kind != "agree" and (kind == "fault" or listed.get(kind, 0) < args.list):
            listed[kind] = listed.get(kind, 0) + 1
            theirs = values_of(*read, False) if read else None
            show(path, kind, diff, ours[path], theirs, "mutagen")
    faults = counts.get("fault", 0)
    print("%s: %d files; mutagen %s agrees on %d; of the differences, %d are the listed "
          "choices, %d faults" % (args.name, len(ours), mutagen.version_string,
                                  counts.get("agree", 0),
                                  sum(n for k, n in counts.items() if k.startswith("choice")),
                                  faults))
    print("  files agreeing by field: " + ", ".join("%s %d" % (f, n)
                                                  for f, n in fields_agree.items()))
    for kind in sorted(k for k in counts if k not in ("agree", "fault")):
        print("  %5d %s" % (counts[kind], kind))

    if args.taglib:
        taglib = read_lines(args.taglib)
        agree, by_field, kinds = 0, {f: 0 for f in FIELDS}, {}
        for path in sorted(ours):
            theirs = taglib.get(path, {})
            diff = []
            for f in FIELDS:
                a, b = ours[path].get(f, b""), theirs.get(f, b"")
                if f == "length":
                    same = (a == b"-") == (b == b"-") and (a == b"-" or abs(float(a) - float(b)) < 0.0015)
                elif f == "year":
                    same = a == b or (a == b"" and b == b"")
                else:
                    same = a == b
                if same:
                    by_field[f] += 1
                else:
                    diff.append(f)
            if not diff:
                agree += 1
                continue
            kind = " and ".join(sorted({taglib_kind(f, ours[path].get(f, b""),
                                                    theirs.get(f, b"")) for f in diff}))
            kinds[kind] = kinds.get(kind, 0) + 1
            if kinds[kind] <= args.list:
                print("    TagLib, %s: %s" % (kind, path.decode("utf-8", "replace")))
                for f in diff:
                    print("      %-6s ours %r, TagLib %r" % (f, brief(ours[path].get(f)),
                                                           brief(theirs.get(f))))
        print("%s: TagLib agrees on %d of %d files; by field: %s; of its differences:" % (
            args.name, agree, len(ours), ", ".join("%s %d" % (f, n) for f, n in by_field.items())))
        for kind in sorted(kinds):
            print("  %5d %s" % (kinds[kind], kind))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
