#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Deterministic: the same files every time. Run it again after changing it and commit the
result; the regression inputs that the fuzzers found live beside the seeds under names that
begin with "found-" and are left alone by this script.
"""
import pathlib
import shutil

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"
MP3_FRAME = bytes([0xFF, 0xFB, 0x90, 0x64]) + bytes(60)  # the start of an MPEG audio frame


def synchsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def latin1(text):
    return b"\x00" + text.encode("latin-1")


def utf16(text):
    return b"\x01\xff\xfe" + text.encode("utf-16-le") + b"\x00\x00"


def comment(encoding_text, lang=b"eng"):
    # The encoding byte, the language, an empty description, then the text.
    enc, body = encoding_text[:1], encoding_text[1:]
    terminator = b"\x00\x00" if enc == b"\x01" else b"\x00"
    description = b"\xff\xfe" + terminator if enc == b"\x01" else terminator
    return enc + lang + description + body


def frame22(fid, data):
    n = len(data)
    return fid.encode() + bytes([(n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF]) + data


def frame23(fid, data, flags=b"\x00\x00"):
    return fid.encode() + len(data).to_bytes(4, "big") + flags + data


def frame24(fid, data, flags=b"\x00\x00"):
    return fid.encode() + synchsafe(len(data)) + flags + data


def tag(version, frames, flags=0, padding=64, footer=False):
    body = b"".join(frames) + bytes(padding)
    head = b"ID3" + bytes([version, 0, flags]) + synchsafe(len(body))
    foot = b"3DI" + bytes([version, 0, flags]) + synchsafe(len(body)) if footer else b""
    return head + body + foot + MP3_FRAME


def unsynchronised(data):
    out = bytearray()
    for i, b in enumerate(data):
        out.append(b)
        if b == 0xFF and (i + 1 == len(data) or data[i + 1] == 0 or data[i + 1] >= 0xE0):
            out.append(0)
    return bytes(out)


def id3v1(title, artist, album, year, track, genre):
    def field(text, n):
        return text.encode("latin-1")[:n].ljust(n, b"\x00")
    return (b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4)
            + field("comment", 28) + bytes([0, track, genre]))


def tag_files():
    t = {}
    t["v22-latin1"] = tag(2, [
        frame22("TT2", latin1("Caf\xe9 del Mar")), frame22("TP1", latin1("Jos\xe9")),
        frame22("TAL", latin1("Ibiza")), frame22("TRK", latin1("3/12")),
        frame22("TYE", latin1("1999")), frame22("TCO", latin1("(17)")),
        frame22("COM", comment(latin1("seed"))), frame22("TOT", latin1("Old Album")),
    ])
    t["v22-utf16"] = tag(2, [
        frame22("TT2", utf16("\u00c9t\u00e9 \u263a")), frame22("TP1", utf16("Bj\u00f6rk")),
        frame22("TCO", utf16("Rock")), frame22("TRK", utf16("7")),
        frame22("WXX", comment(utf16("http://x"), lang=b"")),
    ])
    t["v23-latin1"] = tag(3, [
        frame23("TIT2", latin1("End game")), frame23("TPE1", latin1("The Band")),
        frame23("TALB", latin1("Love, you")), frame23("TRCK", latin1("05")),
        frame23("TYER", latin1("2018")), frame23("TCON", latin1("(13)Pop")),
        frame23("COMM", comment(latin1("a comment"))), frame23("TCOM", latin1("Composer")),
        frame23("TENC", latin1("Encoder")), frame23("TCOP", latin1("(c) 2018")),
        frame23("TLAN", latin1("eng")), frame23("TOPE", latin1("Original")),
        frame23("TIT1", latin1("Group")), frame23("TOAL", latin1("First Album")),
    ])
    t["v23-utf16"] = tag(3, [
        frame23("TIT2", utf16("\u00ff\u0416\U0001F3B5")), frame23("TPE1", utf16("\u00c5sa")),
        frame23("TCON", utf16("(80)")), frame23("TRCK", utf16("12/20")),
        frame23("COMM", comment(utf16("kommentar"), lang=b"swe")),
        frame23("WXXX", comment(utf16("https://example.invalid/"), lang=b"")),
    ])
    t["v23-compressed-and-repeated"] = tag(3, [
        frame23("TIT2", latin1("first")), frame23("TIT2", latin1("second")),
        frame23("TIT2", b"\x03utf8 not kept"), frame23("TALB", latin1("zipped"), b"\x00\x80"),
        frame23("TPE1", b""), frame23("APIC", b"\x00image/png\x00\x03\x00" + bytes(600)),
    ])
    t["v23-extended-header-footer-flag"] = tag(3, [
        bytes([0, 0, 0, 6, 0, 0, 0, 0, 0, 0]), frame23("TIT2", latin1("after extended")),
    ], flags=0x40 | 0x10)
    t["v24-latin1-footer"] = tag(4, [
        frame24("TIT2", latin1("Weekend")), frame24("TPE1", latin1("legend and end")),
        frame24("TDRC", latin1("2024-05-31")), frame24("TCON", latin1("Metal")),
        frame24("TRCK", latin1("1")), frame24("TIT2", b"\x03\xc3\xa9t\xc3\xa9"),
    ], flags=0x10, footer=True)
    t["v24-utf16-large-frame"] = tag(4, [
        frame24("TIT2", utf16("Songs (Love)")), frame24("TALB", utf16("A" * 300)),
        frame24("TCON", utf16("(255)")),
    ])
    # Seeds of the standard reading: every encoding and frame flag, unsynchronisation, extended
    # headers and a file with only an ID3v1.1 tag.
    t["v24-utf8-values-flags"] = tag(4, [
        bytes([0, 0, 0, 6, 1, 0]),
        frame24("TPE1", b"\x03Bj\xc3\xb6rk\x00Sugarcubes\x00"),
        frame24("TIT2", b"\x02\x00H\x00i\xd8\x34\xdd\x1e"),
        frame24("TALB", b"\x07" + latin1("grouped"), b"\x00\x40"),
        frame24("TRCK", synchsafe(3) + latin1("04"), b"\x00\x01"),
        frame24("TCON", unsynchronised(utf16("\u00ff17")), b"\x00\x02"),
        frame24("TYER", synchsafe(9) + b"\x78\x9c", b"\x00\x09"),
        frame24("COMM", comment(b"\x03caf\xc3\xa9")),
    ], flags=0x40)
    body23 = b"".join([frame23("TIT2", utf16("\u00ff\u00e9")), frame23("TPE1", latin1("\xff\xe9"))])
    t["v23-unsynchronised"] = (b"ID3\x03\x00\x80" + synchsafe(len(unsynchronised(body23)))
                               + unsynchronised(body23) + MP3_FRAME)
    # Seeds of what common taggers write against the standards, which the standard reading
    # takes as meant: they lead the fuzzer into both walks of the version-4 size rule.
    comment186 = comment(latin1("c" * 181))
    t["v24-plain-sizes"] = tag(4, [
        frame23("COMM", comment186), frame23("TIT2", latin1("Dancing Queen")),
        frame23("TPE1", latin1("ABBA")), frame23("TALB", latin1("Arrival")),
        frame23("TRCK", latin1("2")),
    ])
    t["v24-synchsafe-plain-walk-on-text"] = tag(4, [
        frame24("COMM", comment(latin1("c" * 195))), frame24("TIT2", latin1("Waterloo")),
        frame24("TPE1", latin1("ABBA")), frame24("TCOM", latin1("-" * 83 + "ABBA and more")),
        frame24("TALB", latin1("Waterloo")),
    ])
    t["v24-plain-sizes-as-many-frames"] = tag(4, [
        frame23("TPE1", latin1("ABBA")),
        frame23("COMM", comment(latin1("-" * 67 + "TIT2 and more" + "-" * 115))),
        frame23("TIT2", latin1("Fernando")),
    ], padding=20)
    t["v24-extended-flag-without-header"] = tag(4, [
        frame24("TIT2", latin1("Title")), frame24("TPE1", latin1("Artist")),
    ], flags=0x40)
    t["v23-extended-flag-without-header"] = tag(3, [
        frame23("TALB", latin1("Album")), frame23("TPE1", latin1("Artist")),
    ], flags=0x40)
    t["v23-with-v22-ids"] = tag(3, [
        frame23("TT2\0", latin1("Title")), frame23("TP1\0", latin1("Artist")),
        frame23("TAL\0", latin1("Album")), frame23("TRK\0", latin1("7")),
    ])
    t["v23-values"] = tag(3, [
        frame23("TPE1", latin1("2 Unlimited\0Ray\0Anita\0")),
        frame23("TALB", utf16("Get Ready!\0Remixes\0")),
    ])
    t["v22-values-empty-inside"] = tag(2, [frame22("TP1", latin1("A\0\0B\0\0"))])
    t["v23-repeated-frames"] = tag(3, [
        frame23("TPE1", latin1("piman")), frame23("TPE1", latin1("jzig")),
        frame23("TALB", latin1("a" * 300)), frame23("TALB", latin1("b" * 300)),
    ])
    t["v24-repeated-frames-values"] = tag(4, [
        frame24("TPE1", latin1("Anita\0Ray")), frame24("TPE1", b"\x03Ray\x00Phil"),
        frame24("TPE1", utf16("Phil")), frame24("TPE1", latin1("Anita\0Jean-Paul\0")),
    ])
    t["id3v11-only"] = MP3_FRAME * 3 + id3v1("Hyperballad", "Bj\xf6rk", "Post", "1995", 3, 13)
    t["version5"] = b"ID3\x05\x00\x00" + synchsafe(20) + frame23("TIT2", latin1("x"))
    t["header-only"] = b"ID3\x03\x00\x00\x00\x00\x00\x00"
    t["no-tag"] = MP3_FRAME * 2
    return t


def mpeg_header(version_bits=3, layer=3, bitrate_index=9, rate_index=0, padding=0, mode=1):
    layer_bits = 4 - layer if layer else 0
    return bytes([0xFF, 0xE0 | (version_bits << 3) | (layer_bits << 1) | 1,
                  (bitrate_index << 4) | (rate_index << 2) | (padding << 1), mode << 6])


def mpeg_frame(length, body=b"", **fields):
    frame = mpeg_header(**fields) + body
    return frame + bytes(length - len(frame))


def xing_frame(length, at, marker=b"Xing", frames=None, count=None, gap=None, **fields):
    flags = (1 if frames is not None else 0) | (2 if count is not None else 0)
    body = bytes(at - 4) + marker + flags.to_bytes(4, "big")
    if frames is not None:
        body += frames.to_bytes(4, "big")
    if count is not None:
        body += count.to_bytes(4, "big")
    if gap is not None:
        delay, pad = gap
        body += b"LAME3.100" + b"\x01" + bytes(11)
        body += bytes([delay >> 4, ((delay & 0xF) << 4) | (pad >> 8), pad & 0xFF]) + bytes(12)
    return mpeg_frame(length, body, **fields)


def mpeg_files():
    audio = pathlib.Path(__file__).resolve().parent.parent / "tests" / "tags" / "audio"
    small_tag = tag(3, [frame23("TIT2", latin1("Title"))], padding=100)[:-len(MP3_FRAME)]
    cbr = mpeg_frame(417) * 6
    stray = mpeg_header() + b"stray"
    return {
        "cbr-behind-a-tag": small_tag + cbr,
        "cbr-id3v1": cbr + id3v1("Old", "", "", "1999", 0, 255),
        "xing-gap": small_tag + xing_frame(417, 36, b"Info", 99, 41700, (576, 1404)) + cbr,
        "xing-mpeg2-mono": xing_frame(208, 13, frames=1000, version_bits=2, bitrate_index=8,
                                      mode=3) + mpeg_frame(208, version_bits=2, bitrate_index=8,
                                                           mode=3) * 2,
        "vbri": small_tag + mpeg_frame(417, bytes(32) + b"VBRI\x00\x01\x00\x00\x00\x4b"
                                       + (80000).to_bytes(4, "big") + (882).to_bytes(4, "big")
                                       + bytes(8)) + cbr,
        "layer1": mpeg_frame(416, layer=1, bitrate_index=12, mode=0) * 4,
        "layer2-25": mpeg_frame(2880, version_bits=0, layer=2, bitrate_index=14, rate_index=2,
                                mode=0) * 2,
        "junk-stray-syncs": small_tag + bytes(300) + stray + b"\x22" * 400 + stray + cbr,
        "size-too-large": small_tag[:-6] + cbr,
        "truncated": small_tag + mpeg_frame(417)[:300],
        "no-audio": small_tag + bytes(2000),
        "repeated-tags": small_tag + small_tag + cbr,
        "lame-mpeg25-8k-mono": (audio / "lame-mpeg25-8k-mono.mp3").read_bytes(),
        "lame-mpeg2-16k-mono-vbr": (audio / "lame-mpeg2-16k-mono-vbr.mp3").read_bytes(),
    }


def le(n, count):
    return n.to_bytes(count, "little")


def be(n, count):
    return n.to_bytes(count, "big")


def vorbis_comment(fields, vendor=b"seed", count=None):
    out = le(len(vendor), 4) + vendor + le(len(fields) if count is None else count, 4)
    for field in fields:
        out += le(len(field), 4) + field
    return out


def stream_info(rate, samples, channels=2, bits=16):
    packed = rate << 44 | (channels - 1) << 41 | (bits - 1) << 36 | samples
    return be(4096, 2) * 2 + bytes(6) + be(packed, 8) + bytes(16)


def flac_block(kind, data, last=False):
    return bytes([kind | (0x80 if last else 0)]) + be(len(data), 3) + data


FIELDS = [b"ARTIST=Abba", b"album=Arrival", b"TITLE=SOS", b"DATE=1975-06-01", b"TRACKNUMBER=4/12",
          b"GENRE=Pop", b"ALBUMARTIST=ABBA", b"COMPOSER=Andersson", b"COMMENT=Note", b"ARTIST=Two"]


def flac_files():
    comment = vorbis_comment(FIELDS)
    plain = (b"fLaC" + flac_block(0, stream_info(44100, 441000)) + flac_block(4, comment)
             + flac_block(1, bytes(64), True) + b"\xff\xf8" + bytes(200))
    return {
        "tagged": plain,
        "id3v2-in-front": b"ID3\x04\x00\x00\x00\x00\x00\x20" + bytes(32) + plain,
        "no-samples": b"fLaC" + flac_block(0, stream_info(48000, 0), True),
        "picture-first": (b"fLaC" + flac_block(0, stream_info(8000, 8000)) + flac_block(6, bytes(300))
                          + flac_block(4, comment, True)),
        "count-too-large": (b"fLaC" + flac_block(0, stream_info(44100, 1))
                            + flac_block(4, vorbis_comment(FIELDS[:2], count=99999), True)),
        "truncated": plain[:70],
    }


def ogg_crc(data):
    crc = 0
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = (crc << 1) ^ 0x04C11DB7 if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc


class Ogg:
    def __init__(self, serial, segments_per_page=255):
        self.serial, self.limit, self.sequence = serial, segments_per_page, 0
        self.lacing, self.body, self.continued, self.open, self.granule = [], b"", False, False, -1
        self.out = b""

    def packet(self, data, granule, flush=False):
        at = 0
        while True:
            if len(self.lacing) == self.limit:
                self.page(False)
            n = min(255, len(data) - at)
            self.lacing.append(n)
            self.body += data[at:at + n]
            at += n
            self.open = n == 255
            if n < 255:
                break
        self.granule = granule
        if flush:
            self.page(False)

    def page(self, last):
        flags = (1 if self.continued else 0) | (2 if self.sequence == 0 else 0) | (4 if last else 0)
        head = (b"OggS\x00" + bytes([flags]) + le(self.granule & 0xFFFFFFFFFFFFFFFF, 8)
                + le(self.serial, 4) + le(self.sequence, 4) + bytes(4) + bytes([len(self.lacing)])
                + bytes(self.lacing))
        page = head + self.body
        page = page[:22] + le(ogg_crc(page), 4) + page[26:]
        self.out += page
        self.sequence += 1
        self.continued = self.open
        self.lacing, self.body, self.granule = [], b"", -1

    def finish(self):
        self.page(True)
        return self.out


def ogg_stream(serial, first, comment, granule, packets=6, segments=255):
    ogg = Ogg(serial, segments)
    ogg.packet(first, 0, True)
    ogg.packet(comment, 0, True)
    for k in range(1, packets + 1):
        ogg.packet(bytes([k]) * 100, granule * k // packets, k % 3 == 0)
    return ogg.finish()


def ogg_files():
    vorbis_id = b"\x01vorbis" + le(0, 4) + b"\x02" + le(44100, 4) + le(0, 4) + le(128000, 4) + le(0, 4) + b"\xb8\x01"
    opus_id = b"OpusHead\x01\x02" + le(312, 2) + le(44100, 4) + le(0, 2) + b"\x00"
    flac_id = b"\x7fFLAC\x01\x00" + be(1, 2) + b"fLaC" + flac_block(0, stream_info(48000, 96000))
    speex_id = b"Speex   " + bytes(20) + le(1, 4) + le(80, 4) + le(16000, 4) + bytes(12) + le(0xFFFFFFFF, 4) + bytes(24)
    comment = vorbis_comment(FIELDS)
    vorbis = ogg_stream(7, vorbis_id, b"\x03vorbis" + comment + b"\x01", 441000)
    return {
        "vorbis": vorbis,
        "opus": ogg_stream(1, opus_id, b"OpusTags" + comment, 480312),
        "ogg-flac": ogg_stream(3, flac_id, flac_block(4, comment, True), 96000),
        "speex": ogg_stream(4, speex_id, comment, 48000),
        "comment-over-pages": ogg_stream(9, vorbis_id, b"\x03vorbis" + vorbis_comment(
            FIELDS + [b"DESCRIPTION=" + b"d" * 2000]) + b"\x01", 48000, segments=3),
        "chained": vorbis + ogg_stream(8, opus_id, b"OpusTags" + comment, 96000),
        "count-too-large": ogg_stream(7, vorbis_id, b"\x03vorbis" + vorbis_comment(FIELDS[:1], count=1 << 30), 100),
        "truncated": vorbis[:200],
    }


def atom(kind, body):
    return be(8 + len(body), 4) + kind + body


def full_atom(kind, body, version=0):
    return atom(kind, bytes([version, 0, 0, 0]) + body)


def item(kind, values, data_type=1):
    return atom(kind, b"".join(atom(b"data", be(data_type, 4) + bytes(4) + v) for v in values))


def moov(items, meta_version=True, mdhd_version=0):
    if mdhd_version:
        times = bytes(16) + be(44100, 4) + be(441000, 8)
    else:
        times = bytes(8) + be(44100, 4) + be(441000, 4)
    mdhd = full_atom(b"mdhd", times + bytes(4), mdhd_version)
    hdlr = full_atom(b"hdlr", bytes(4) + b"soun" + bytes(13))
    decoder = b"\x40\x15" + bytes(3) + be(128000, 4) + be(128000, 4) + b"\x05\x02\x12\x10"
    es = be(1, 2) + b"\x00\x04" + bytes([len(decoder)]) + decoder + b"\x06\x01\x02"
    esds = full_atom(b"esds", b"\x03" + bytes([len(es)]) + es)
    entry = bytes(6) + be(1, 2) + bytes(8) + be(2, 2) + be(16, 2) + bytes(4) + be(44100 << 16, 4) + esds
    stbl = atom(b"stbl", full_atom(b"stsd", be(1, 4) + atom(b"mp4a", entry)))
    trak = atom(b"trak", atom(b"mdia", mdhd + hdlr + atom(b"minf", stbl)))
    meta_body = full_atom(b"hdlr", bytes(4) + b"mdirappl" + bytes(9)) + atom(b"ilst", items)
    meta = full_atom(b"meta", meta_body) if meta_version else atom(b"meta", meta_body)
    mvhd = full_atom(b"mvhd", bytes(8) + be(1000, 4) + be(10000, 4) + bytes(80))
    return atom(b"moov", mvhd + trak + atom(b"udta", meta))


def mp4_files():
    items = (item(b"\xa9ART", [b"Abba", b"Two"]) + item(b"\xa9alb", [b"Arrival"]) + item(b"\xa9nam", [b"SOS"])
             + item(b"\xa9day", [b"1975-06-01T00:00:00Z"]) + item(b"trkn", [be(0, 2) + be(4, 2) + be(12, 2) + be(0, 2)], 0)
             + item(b"gnre", [be(14, 2)], 0) + item(b"aART", [b"ABBA"]) + item(b"\xa9wrt", [b"Andersson"])
             + item(b"\xa9cmt", [b"Note"]) + item(b"covr", [b"\x89PNG" + bytes(100)], 14))
    ftyp = atom(b"ftyp", b"M4A " + bytes(4) + b"M4A mp42isom")
    mdat = atom(b"mdat", bytes(300))
    return {
        "faststart": ftyp + moov(items) + mdat,
        "moov-after-mdat": ftyp + mdat + moov(items),
        "meta-without-version": ftyp + moov(items, meta_version=False) + mdat,
        "large-size": ftyp + be(1, 4) + b"mdat" + be(16 + 300, 8) + bytes(300) + moov(items, mdhd_version=1),
        "size-zero": ftyp + mdat + be(0, 4) + moov(items)[4:],
        "truncated": (ftyp + mdat + moov(items))[:-60],
    }


def write(target, files):
    directory = CORPUS / target
    directory.mkdir(parents=True, exist_ok=True)
    for old in directory.iterdir():
        if not old.name.startswith("found-"):
            old.unlink()
    for name, data in files.items():
        (directory / name).write_bytes(data if isinstance(data, bytes) else data.encode("latin-1"))


def main():
    write("fuzz_tagreader", tag_files())
    write("fuzz_mpegaudio", mpeg_files())
    write("fuzz_flacfile", flac_files())
    write("fuzz_oggfile", ogg_files())
    write("fuzz_mp4file", mp4_files())
    write("fuzz_intread", {
        "decimal": "531", "signed": " \t-42", "plus": "+7", "minus-zero": "-0",
        "dollar-hex": "$FF", "x-hex": "x1f", "zero-x-hex": "0X7fffFFFF", "binary": "%1011",
        "octal": "&777", "twenty-nines": "9" * 20, "two-to-32-plus-1": "4294967297",
        "int64-min": "-9223372036854775808", "uint64-max-hex": "$FFFFFFFFFFFFFFFF",
        "zero-inside": "12\x0034", "only-prefix": "0x", "long": "1" * 255,
    })
    # First byte: bits 0-1 pattern (d.m.y, m.d.y, y.m.d, d.m.yy), bits 2-3 separator
    # (. / - space), bits 4-7 today's month and day; second byte: today's year - 1900.
    y2025 = bytes([125])
    write("fuzz_dateread", {
        "dmy-full": b"\x50" + y2025 + b"31.05.2018",
        "dmy-spaces": b"\x50" + y2025 + b" 31. 05 .2018 \t",
        "dmy-short-year": b"\x50" + y2025 + b"1.1.74",
        "dmy-day-month": b"\x50" + y2025 + b"29.02",
        "dmy-day": b"\x50" + y2025 + b"15",
        "dmy-leap": b"\x50" + y2025 + b"29.02.2020",
        "dmy-bad": b"\x50" + y2025 + b"31.05.2018 10:00",
        "mdy-slash": b"\x55" + y2025 + b"12/31/0018",
        "ymd-dash": b"\x5a" + y2025 + b"2025-06-15",
        "space-separator": b"\x5c" + y2025 + b"1 1 99",
    })
    # First byte: mode (value % 13 - 3) and bit 7 ignore case; second byte: field length.
    def row(mode, field, criterion, ignore_case=False, all_letters=False):
        return (bytes([(mode + 3) | (0x80 if ignore_case else 0),
                       len(field) | (0x80 if all_letters else 0)]) + field + criterion)

    def folded(mode, field, criterion, ignore_case=True):
        return row(mode, field.encode(), criterion.encode(), ignore_case, True)
    write("fuzz_textmatch", {
        "equal": row(0, b"Love", b"Love"),
        "equal-case": row(0, b"Love", b"love", True),
        "contains": row(1, b"LOVELY DAY", b"love", True),
        "word-comma": row(2, b"I Love, you", b"Love"),
        "word-bang-bang": row(2, b"I Love!!", b"Love"),
        "starts": row(3, b"Endless", b"End"),
        "starts-word": row(4, b"End, game", b"End"),
        "ends-dot": row(5, b"The End.", b"End"),
        "ends-word-last": row(6, b"legend and end", b"end"),
        "utf8": row(0, "\u00c9t\u00e9".encode(), "\u00e9t\u00e9".encode(), True),
        "no-mode": row(-1, b"any", b"any"),
        "fold-bjork": folded(1, "Bj\u00f6rk Ensemble", "bjork"),
        "fold-strasse": folded(0, "Stra\u00dfe", "STRASSE"),
        "fold-kana": folded(3, "\u30ac", "\u30ab", False),
        "fold-decomposed": folded(0, "e\u0301t\u00e9", "\u00e9te\u0301"),
        "fold-word": folded(2, "\u00abBj\u00f6rk\u00bb live", "bjork"),
        "fold-invalid": row(6, b"Bj\xf6rk \xc3", b"rk", True, True),
    })
    write("fuzz_genrelist", {
        "crlf": "Rock\r\nPop\r\nMetal (M)\r\nSchlager (-)\r\n",
        "mixed-ends": "Jazz\nBlues\rFolk\r\n\r\n  \nEnd (m)\nNo blank(M)\n",
        "ctrl-z": "Before\r\n\x1aAfter\r\n",
        "sixty": "".join("Genre %d\r\n" % i for i in range(60)),
        "latin1": b"Caf\xe9\r\n\xff\xfe(-)\r\n",
    })
    write("fuzz_listfile", {
        "three": "/music/a.mp3\r\n/music/b.MP3\r\n/music/sub/c.mp3\r\n",
        "lf-only": "/m/a.mp3\n/m/b.mp3",
        "odd": "/m/a.mp3\r\n\r\n/m/\xc3\xa9t\xc3\xa9.mp3\r\r\n/m/\xff.mp3",
        # First byte 0x07 (a backspace): Windows path rules, file-information lines, full paths.
        "windows": "\x07C:\\Music\\a.mp3\r\nC:\\Music2\\b.mp3\r\nC:/x/c.MP3\r\nD:\\d.mp3\r\n",
    })


if __name__ == "__main__":
    main()
