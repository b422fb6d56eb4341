#!/usr/bin/env python3
"""Writes the mixed corpus of the benchmarks: the MP3 files of bench/make_corpus (3 to 5 minutes
of audio each, --full-length) beside as many FLAC, Ogg Vorbis, Opus and M4A (AAC and ALAC) files
in the same folders, made by Debian's encoders (flac, oggenc, opusenc, ffmpeg) from 3 to 5
minutes of noise and tagged by their tools (metaflac, vorbiscomment, ffmpeg; the Opus comment
header by the small page writer below, as opus-tools has no tagger). Every file keeps its real
size, headers, tag and last pages or atoms; the middle of its audio data is left as a hole, so
the corpus stays small on disk.

Known texts sit in the same fractions as in the MP3 part, each format holding its share:
  artist "Benchmark Artist"  file i with i % 5 == 1 (a fourth of them "... & Friends")
  album  "Benchmark Album"   file i with i % 3 == 0
  format                     (i // 5) % 5: FLAC, Vorbis, Opus, M4A with AAC, M4A with ALAC
  M4A moov before mdat       (i // 25) % 2 == 1 (ffmpeg -movflags +faststart), else after it
  a picture (FLAC)           i % 10 == 4, 100-300 KB, in front of the comment block
The manifest (formats.tsv) lists each file; expected.txt gets the hit counts of the other
formats beside the MP3 part's; corpus.stamp, written last, tells a complete corpus.

  make_format_corpus.py --make-corpus PATH --count N [--seed S] (--output DIR | --stamp)
"""

import argparse
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

GENERATOR_VERSION = 1
DURATIONS = (185, 243, 297)  # seconds of each format's templates
KEEP_HEAD = 64 * 1024  # audio bytes kept behind the headers
KEEP_TAIL = 64 * 1024  # and in front of the file's end (Ogg: the last pages)
KINDS = ("flac", "vorbis", "opus", "aac", "alac")
EXTENSIONS = {"flac": ".flac", "vorbis": ".ogg", "opus": ".opus", "aac": ".m4a", "alac": ".m4a"}

ARTISTS = ("Mötley Crew", "Café Tacuba", "東京事変", "Кино", "Die Ärzte", "Zoë Keating",
           "The Wanderers", "Night Owls", "Silver Lining", "Paper Moons", "Echo Valley",
           "Amber Road")
ALBUMS = ("Greatest Hits", "Night Drive", "Blue Hours", "Über den Wolken", "Chansons d'été",
          "Live at Home", "First Light", "Second Nature", "Océan", "Winter Tales")
ADJECTIVES = ("Golden", "Quiet", "Electric", "Lonely", "Broken", "Midnight", "Silver", "Frozen")
NOUNS = ("Morning", "River", "Heart", "Highway", "Garden", "Ocean", "Dreams", "City")
GENRES = ("Rock", "Jazz", "Pop", "Electronic", "Classical", "Ambient", "Folk", "Soul")


def stamp(args, mp3_stamp):
    return (f"quavora-bench-formats v{GENERATOR_VERSION} seed={args.seed} count={args.count}"
            f" durations={','.join(map(str, DURATIONS))}\n{mp3_stamp}")


def run(*command):
    subprocess.run(command, check=True, stdin=subprocess.DEVNULL)


def make_templates(work, seed):
    """Each format's files of each duration, encoded from the same noise."""
    templates = {}
    for duration in DURATIONS:
        wav = os.path.join(work, f"noise-{duration}.wav")
        run("ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
            f"anoisesrc=color=pink:amplitude=0.4:duration={duration}:sample_rate=44100:"
            f"seed={seed + duration}", "-af", "aecho=0.8:0.5:40:0.4", "-ac", "2",
            "-sample_fmt", "s16", "-fflags", "+bitexact", "-map_metadata", "-1", wav)
        base = os.path.join(work, f"t{duration}")
        run("flac", "--silent", "-5", "-o", base + ".flac", wav)
        run("oggenc", "--quiet", "-q", "5", "-o", base + ".ogg", wav)
        run("opusenc", "--quiet", "--bitrate", "128", wav, base + ".opus")
        run("ffmpeg", "-nostdin", "-v", "error", "-i", wav, "-c:a", "aac", "-b:a", "256k",
            base + "-aac.m4a")
        run("ffmpeg", "-nostdin", "-v", "error", "-i", wav, "-c:a", "alac", base + "-alac.m4a")
        os.remove(wav)
        templates[duration] = {"flac": base + ".flac", "vorbis": base + ".ogg",
                               "opus": base + ".opus", "aac": base + "-aac.m4a",
                               "alac": base + "-alac.m4a"}
    return templates


# The Ogg page's CRC: polynomial 0x04C11DB7, no reflection, initial value 0.
CRC_TABLE = []
for byte in range(256):
    r = byte << 24
    for _ in range(8):
        r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else r << 1
    CRC_TABLE.append(r & 0xFFFFFFFF)


def ogg_crc(data):
    crc = 0
    for b in data:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ CRC_TABLE[((crc >> 24) ^ b) & 0xFF]
    return crc


def ogg_pages(data):
    """(offset, header type, granule, serial, sequence, segment table, body) of each page."""
    pos = 0
    while pos + 27 <= len(data) and data[pos:pos + 4] == b"OggS":
        htype, granule, serial, seq = struct.unpack_from("<BqII", data, pos + 5)
        nseg = data[pos + 26]
        table = data[pos + 27:pos + 27 + nseg]
        size = sum(table)
        body_at = pos + 27 + nseg
        yield pos, htype, granule, serial, seq, table, data[body_at:body_at + size]
        pos = body_at + size


def ogg_page(htype, granule, serial, seq, body):
    """One page holding one whole packet (body of less than 255 * 255 bytes)."""
    table = bytes([255] * (len(body) // 255) + [len(body) % 255])
    header = b"OggS" + struct.pack("<BBqIII", 0, htype, granule, serial, seq, 0) + \
        bytes([len(table)]) + table
    page = bytearray(header + body)
    struct.pack_into("<I", page, 22, ogg_crc(page))
    return bytes(page)


def write_opus_tags(path, fields):
    """Replaces the OpusTags packet, which opusenc writes alone on the second page."""
    with open(path, "rb") as f:
        data = f.read()
    pages = list(ogg_pages(data))
    second = pages[1]
    if not second[6].startswith(b"OpusTags") or second[5][-1] == 255:
        raise SystemExit(f"make_format_corpus: {path}: the comment header is not one page")
    vendor = b"quavora bench"
    packet = b"OpusTags" + struct.pack("<I", len(vendor)) + vendor + \
        struct.pack("<I", len(fields))
    for name, value in fields:
        text = f"{name}={value}".encode()
        packet += struct.pack("<I", len(text)) + text
    page = ogg_page(second[1], 0, second[3], second[4], packet)
    end = pages[2][0]
    with open(path, "wb") as f:
        f.write(data[:second[0]] + page + data[end:])


def audio_bounds(path, kind):
    """Where the audio data begins and ends: behind the FLAC blocks or the Ogg header pages,
    or the data of the mdat atom."""
    size = os.path.getsize(path)
    with open(path, "rb") as f:
        if kind == "flac":
            head = f.read(4)
            assert head == b"fLaC", path
            pos = 4
            while True:
                f.seek(pos)
                block = f.read(4)
                pos += 4 + int.from_bytes(block[1:4], "big")
                if block[0] & 0x80:
                    return pos, size
        if kind in ("vorbis", "opus"):
            data = f.read(1 << 20)
            for offset, _, granule, *_ in ogg_pages(data):
                if granule != 0:
                    return offset, size
            raise SystemExit(f"make_format_corpus: {path}: no audio page in the first MiB")
        pos = 0
        while pos + 8 <= size:
            f.seek(pos)
            atom = f.read(16)
            length, name = struct.unpack_from(">I4s", atom)
            header = 8
            if length == 1:
                length = struct.unpack_from(">Q", atom, 8)[0]
                header = 16
            elif length == 0:
                length = size - pos
            if name == b"mdat":
                return pos + header, pos + length
            pos += length
    raise SystemExit(f"make_format_corpus: {path}: no mdat atom")


def write_with_hole(source, target, begin, end):
    """Copies source to target, the audio data between begin + KEEP_HEAD and end - KEEP_TAIL
    left as a hole of the same length."""
    size = os.path.getsize(source)
    hole_at, hole_end = begin + KEEP_HEAD, end - KEEP_TAIL
    with open(source, "rb") as src, open(target, "wb") as dst:
        if hole_end <= hole_at:
            shutil.copyfileobj(src, dst)
            return
        dst.write(src.read(hole_at))
        src.seek(hole_end)
        dst.seek(hole_end)
        dst.write(src.read())
    os.truncate(target, size)


def picture(rng, size):
    """A JPEG's markers around noise: what a cover weighs, not a picture that decodes."""
    return b"\xff\xd8\xff\xe0\x00\x10JFIF\x00" + rng.randbytes(size - 16) + b"\xff\xd9\x00\x00"


def file_values(i, rng, per_folder):
    artist = ("Benchmark Artist & Friends" if rng.random() < 0.25 else "Benchmark Artist") \
        if i % 5 == 1 else rng.choice(ARTISTS)
    album = f"Benchmark Album {i % 50 + 1}" if i % 3 == 0 else rng.choice(ALBUMS)
    title = f"{rng.choice(ADJECTIVES)} {rng.choice(NOUNS)}"
    track = f"{i % per_folder + 1}/{per_folder}"
    year = str(1960 + rng.randrange(65))
    genre = rng.choice(GENRES)
    return [("ARTIST", artist), ("ALBUM", album), ("TITLE", title), ("TRACKNUMBER", track),
            ("DATE", year), ("GENRE", genre)]


def tag(path, kind, fields, moov_first, work, rng, with_picture):
    """Tags a full copy of the template with the format's own tool; gives the tagged path."""
    if kind == "flac":
        command = ["metaflac", "--remove-all-tags"]
        command += [f"--set-tag={name}={value}" for name, value in fields]
        if with_picture:
            cover = os.path.join(work, "cover.jpg")
            with open(cover, "wb") as f:
                f.write(picture(rng, rng.randrange(100 * 1024, 300 * 1024)))
            command.append(f"--import-picture-from=3|image/jpeg||500x500x24|{cover}")
        run(*command, path)
        if with_picture:
            # metaflac adds the picture behind the comment; most taggers put it in front.
            run("metaflac", "--remove", "--block-type=VORBIS_COMMENT", "--dont-use-padding",
                path)
            run("metaflac", *[f"--set-tag={name}={value}" for name, value in fields], path)
        return path
    if kind == "vorbis":
        command = ["vorbiscomment", "--write", "--raw"]
        for name, value in fields:
            command += ["-t", f"{name}={value}"]
        run(*command, path)
        return path
    if kind == "opus":
        write_opus_tags(path, fields)
        return path
    names = {"ARTIST": "artist", "ALBUM": "album", "TITLE": "title", "TRACKNUMBER": "track",
             "DATE": "date", "GENRE": "genre"}
    out = os.path.join(work, "tagged.m4a")
    command = ["ffmpeg", "-nostdin", "-v", "error", "-y", "-i", path, "-map", "0", "-c", "copy",
               "-map_metadata", "-1"]
    for name, value in fields:
        command += ["-metadata", f"{names[name]}={value}"]
    if moov_first:
        command += ["-movflags", "+faststart"]
    run(*command, out)
    os.replace(out, path)
    return path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--make-corpus", required=True)
    parser.add_argument("--count", type=int, default=500)
    parser.add_argument("--seed", type=int, default=42)
    parser.add_argument("--output")
    parser.add_argument("--stamp", action="store_true")
    args = parser.parse_args()
    mp3_args = [args.make_corpus, "--count", str(args.count), "--seed", str(args.seed),
                "--full-length"]
    mp3_stamp = subprocess.run(mp3_args + ["--stamp"], check=True, capture_output=True,
                               text=True).stdout
    if args.stamp:
        sys.stdout.write(stamp(args, mp3_stamp))
        return 0
    if not args.output:
        parser.error("--output is required")
    root = args.output
    subprocess.run(mp3_args + ["--output", root], check=True, stdout=sys.stderr)
    os.remove(os.path.join(root, "corpus.stamp"))
    with open(os.path.join(root, "manifest.tsv"), encoding="utf-8") as f:
        folders = sorted({line.split("\t")[0].rsplit("/", 1)[0] for line in list(f)[1:]})

    work = tempfile.mkdtemp(prefix="quavora-formats-", dir=os.path.dirname(os.path.abspath(root)))
    try:
        templates = make_templates(work, args.seed)
        per_folder = (args.count + len(folders) - 1) // len(folders)
        rows, counts = [], {kind: 0 for kind in KINDS}
        artist_hits = {kind: 0 for kind in KINDS}
        for i in range(args.count):
            rng = random.Random(args.seed * 1000003 + i)
            kind = KINDS[(i // 5) % len(KINDS)]
            moov_first = (i // 25) % 2 == 1
            duration = rng.choice(DURATIONS)
            fields = file_values(i, rng, per_folder)
            folder = folders[i * len(folders) // args.count]
            title = fields[2][1]
            rel = f"{folder}/{i % per_folder + 1:02d} - {title} ({i}){EXTENSIONS[kind]}"
            full = os.path.join(work, "full" + EXTENSIONS[kind])
            shutil.copyfile(templates[duration][kind], full)
            tag(full, kind, fields, moov_first, work, rng, kind == "flac" and i % 10 == 4)
            begin, end = audio_bounds(full, kind)
            write_with_hole(full, os.path.join(root, rel), begin, end)
            moov = ("before" if moov_first else "after") if kind in ("aac", "alac") else ""
            values = dict(fields)
            rows.append([rel, kind, moov, values["ARTIST"], values["ALBUM"], values["TITLE"],
                         values["TRACKNUMBER"], values["DATE"], values["GENRE"], str(duration),
                         str(os.path.getsize(full))])
            counts[kind] += 1
            artist_hits[kind] += "Benchmark Artist" in values["ARTIST"]
            os.remove(full)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    with open(os.path.join(root, "formats.tsv"), "w", encoding="utf-8") as f:
        f.write("path\tformat\tmoov\tartist\talbum\ttitle\ttrack\tdate\tgenre\tseconds"
                "\tfile_bytes\n")
        for row in rows:
            f.write("\t".join(row) + "\n")
    with open(os.path.join(root, "expected.txt"), "a", encoding="utf-8") as f:
        f.write(f"formats_files {len(rows)}\nformats_artist {sum(artist_hits.values())}\n")
        for kind in KINDS:
            f.write(f"files_{kind} {counts[kind]}\nartist_{kind} {artist_hits[kind]}\n")
    print(f"formats {root}: {len(rows)} files beside the MP3 files ("
          + ", ".join(f"{kind} {counts[kind]}" for kind in KINDS)
          + f"); artist hits {sum(artist_hits.values())}", file=sys.stderr)
    with open(os.path.join(root, "corpus.stamp"), "w", encoding="utf-8") as f:
        f.write(stamp(args, mp3_stamp))
    return 0


if __name__ == "__main__":
    sys.exit(main())
