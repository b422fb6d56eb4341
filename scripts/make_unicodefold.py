#!/usr/bin/env python3
"""Writes the tables of base/unicodefold.cpp from the Unicode Character Database.

Usage: make_unicodefold.py UCD_DIR OUTPUT.cpp

UCD_DIR holds UnicodeData.txt, CaseFolding.txt and CompositionExclusions.txt (Debian's
unicode-data package puts them in /usr/share/unicode). The tables are plain arrays, the same
for every system the program is built for; the layout is described in base/unicodefoldtables.h.
"""

import sys
from pathlib import Path

MAX_CODE_POINT = 0x10FFFF
# The combining marks that the fold removes: the Combining Diacritical Marks blocks alone, so
# that marks which make another letter (the kana voicing marks, Indic vowel signs) stay.
STRIPPED_BLOCKS = [(0x0300, 0x036F), (0x1AB0, 0x1AFF), (0x1DC0, 0x1DFF), (0x20D0, 0x20FF),
                   (0xFE20, 0xFE2F)]
HANGUL_S, HANGUL_L, HANGUL_V, HANGUL_T = 0xAC00, 0x1100, 0x1161, 0x11A7
HANGUL_LCOUNT, HANGUL_VCOUNT, HANGUL_TCOUNT = 19, 21, 28
HANGUL_SCOUNT = HANGUL_LCOUNT * HANGUL_VCOUNT * HANGUL_TCOUNT

# Must match base/unicodefoldtables.h.
FLAG_COMPOSES_SECOND = 1
REF_IDENTITY = 0xFFFF
REF_LENGTH_SHIFT = 13
REF_OFFSET_MASK = (1 << REF_LENGTH_SHIFT) - 1
MAX_FOLD_GROWTH = 3  # kMaxFoldGrowth of base/unicodefold.h


def stripped(cp):
    return any(lo <= cp <= hi for lo, hi in STRIPPED_BLOCKS)


def read_unicode_data(path):
    category, ccc, decomposition = {}, {}, {}
    first = None
    for line in path.read_text(encoding="utf-8").splitlines():
        fields = line.split(";")
        cp = int(fields[0], 16)
        name, cat = fields[1], fields[2]
        if name.endswith(", First>"):
            first = cp
            continue
        lo = first if name.endswith(", Last>") else cp
        first = None
        for c in range(lo, cp + 1):
            category[c] = cat
            ccc[c] = int(fields[3])
        if fields[5] and not fields[5].startswith("<"):
            decomposition[cp] = [int(x, 16) for x in fields[5].split()]
    return category, ccc, decomposition


def read_case_folding(path):
    folding = {}
    lines = path.read_text(encoding="utf-8").splitlines()
    # The first line names the version: "# CaseFolding-15.0.0.txt".
    version = lines[0].removeprefix("# CaseFolding-").removesuffix(".txt")
    assert version[:1].isdigit(), f"{path} names no version in its first line"
    for line in lines:
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        code, status, mapping = [f.strip() for f in line.split(";")[:3]]
        # C and F: the full case folding; S (simple) and T (Turkic) are left out.
        if status in ("C", "F"):
            folding[int(code, 16)] = [int(x, 16) for x in mapping.split()]
    return folding, version


def read_exclusions(path):
    excluded = set()
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            excluded.add(int(line, 16))
    return excluded


class Ucd:
    def __init__(self, directory):
        self.category, self.ccc, self.decomposition = read_unicode_data(
            directory / "UnicodeData.txt")
        self.folding, self.version = read_case_folding(directory / "CaseFolding.txt")
        self.excluded = read_exclusions(directory / "CompositionExclusions.txt")

    def combining_class(self, cp):
        return self.ccc.get(cp, 0)

    def decompose(self, cps):
        """The canonical decomposition of a sequence, canonically ordered (NFD)."""
        out = []
        for cp in cps:
            if HANGUL_S <= cp < HANGUL_S + HANGUL_SCOUNT:
                out.append(cp)  # Hangul syllables hold no mark and are recomposed anyway
            elif cp in self.decomposition:
                out.extend(self.decompose(self.decomposition[cp]))
            else:
                out.append(cp)
        return self.reorder(out)

    def reorder(self, cps):
        out = list(cps)
        i = 0
        while i < len(out):
            if self.combining_class(out[i]) == 0:
                i += 1
                continue
            j = i
            while j < len(out) and self.combining_class(out[j]) != 0:
                j += 1
            out[i:j] = sorted(out[i:j], key=self.combining_class)  # sorted() is stable
            i = j
        return out

    def fold(self, cp, fold_case):
        """One code point as the fold writes it, before composition."""
        cps = self.decompose([cp])
        if fold_case:
            cased = []
            for c in cps:
                cased.extend(self.folding.get(c, [c]))
            cps = self.decompose(cased)
        return [c for c in cps if not stripped(c)]


def composition_pairs(ucd):
    """The canonical compositions that can apply to folded text: those of two code points that
    are not excluded, whose second is no mark the fold removes and whose first holds none."""
    pairs = {}
    for cp, parts in ucd.decomposition.items():
        if len(parts) != 2 or cp in ucd.excluded:
            continue
        first, second = parts
        if ucd.combining_class(cp) != 0 or ucd.combining_class(first) != 0:
            continue  # a decomposition that starts with a non-starter never composes
        if stripped(second) or any(stripped(c) for c in ucd.decompose([first])):
            continue
        pairs[(first, second)] = cp
    return pairs


def compose(ucd, pairs, cps):
    """Canonical composition of a canonically ordered sequence, as base/unicodefold.cpp does
    it: a character joins the last starter unless a character between them has a combining
    class of 0 or one as high as its own."""
    out = []
    starter = None  # the index in out of the last starter
    last_class = 256  # of the last character kept; 256 before the first starter
    for cp in cps:
        cls = ucd.combining_class(cp)
        if starter is not None and (last_class == 0 or last_class < cls):
            composite = compose_pair(pairs, out[starter], cp)
            if composite is not None:
                out[starter] = composite
                continue
        if cls == 0:
            starter = len(out)
        last_class = cls
        out.append(cp)
    return out


def compose_pair(pairs, first, second):
    if HANGUL_L <= first < HANGUL_L + HANGUL_LCOUNT and HANGUL_V <= second < HANGUL_V + HANGUL_VCOUNT:
        return HANGUL_S + ((first - HANGUL_L) * HANGUL_VCOUNT + second - HANGUL_V) * HANGUL_TCOUNT
    if (HANGUL_S <= first < HANGUL_S + HANGUL_SCOUNT and (first - HANGUL_S) % HANGUL_TCOUNT == 0
            and HANGUL_T < second < HANGUL_T + HANGUL_TCOUNT):
        return first + second - HANGUL_T
    return pairs.get((first, second))


def full_fold(ucd, pairs, cps, fold_case):
    folded = []
    for cp in cps:
        folded.extend(ucd.fold(cp, fold_case))
    return compose(ucd, pairs, ucd.reorder(folded))


def utf8_length(cp):
    return 1 if cp < 0x80 else 2 if cp < 0x800 else 3 if cp < 0x10000 else 4


def two_stage(values, default, width, shifts):
    """The smallest two-stage form of a table: values[cp] is
    stage2[(stage1[cp >> shift] << shift) + (cp & mask)] below `end`, `default` above. The first
    stage holds bytes, so at most 256 distinct blocks."""
    end = len(values)
    while end > 0 and values[end - 1] == default:
        end -= 1
    best = None
    for shift in shifts:
        size = 1 << shift
        span = -(-end // size) * size
        blocks, block_index, stage1 = [], {}, []
        for start in range(0, span, size):
            block = tuple(values[start:start + size])
            block += (default,) * (size - len(block))
            if block not in block_index:
                block_index[block] = len(blocks)
                blocks.append(block)
            stage1.append(block_index[block])
        if len(blocks) > 256:
            continue
        total = len(stage1) + len(blocks) * size * width
        if best is None or total < best["bytes"]:
            best = {"bytes": total, "shift": shift, "end": span, "stage1": stage1,
                    "stage2": [v for block in blocks for v in block]}
    assert best is not None, "no block size keeps the first stage in bytes"
    return best


def build(ucd):
    pairs = composition_pairs(ucd)
    seconds = {second for _, second in pairs}
    # base/unicodefold.cpp writes ASCII as it comes: it joins nothing before or after it.
    assert min(seconds) >= 0x80, "an ASCII character is the second of a composition"
    assert min(first for first, _ in pairs) >= 0x80, "an ASCII character starts a composition"
    seconds.update(range(HANGUL_V, HANGUL_V + HANGUL_VCOUNT))
    seconds.update(range(HANGUL_T + 1, HANGUL_T + HANGUL_TCOUNT))

    pool, pool_index = [], {}

    def ref(cp, mapping):
        if mapping == [cp]:
            return REF_IDENTITY
        key = tuple(mapping)
        if key not in pool_index:
            assert len(mapping) < (0xFFFF >> REF_LENGTH_SHIFT), (hex(cp), mapping)
            pool_index[key] = len(pool)
            pool.extend(mapping)
        offset = pool_index[key]
        assert offset <= REF_OFFSET_MASK, "the pool outgrew its offsets"
        return (len(mapping) << REF_LENGTH_SHIFT) | offset

    identity = (REF_IDENTITY, REF_IDENTITY, 0, 0)
    records, record_index = [identity], {identity: 0}
    fold_values, word_bits = [], []
    growth = 1
    bits = 0
    for cp in range(MAX_CODE_POINT + 1):
        record, word = identity, False
        # Surrogates and unassigned code points are kept as they are and make up no word, but
        # for those of the blocks whose marks are removed, where later versions add marks.
        if (cp in ucd.category or stripped(cp)) and not 0xD800 <= cp <= 0xDFFF:
            # Letters, digits and the marks that stay on them make up words.
            word = ucd.category.get(cp, "Cn")[0] in "LNM"
            keep = ucd.fold(cp, False)
            case = ucd.fold(cp, True)
            for mapping in (keep, case):
                growth = max(growth, -(-sum(map(utf8_length, mapping)) // utf8_length(cp)))
            flags = FLAG_COMPOSES_SECOND if cp in seconds else 0
            record = (ref(cp, case), ref(cp, keep), ucd.combining_class(cp), flags)
        if record not in record_index:
            record_index[record] = len(records)
            records.append(record)
        fold_values.append(record_index[record])
        bits |= word << (cp % 64)
        if cp % 64 == 63:
            word_bits.append(bits)
            bits = 0
    assert len(records) <= 0xFFFF
    assert growth <= MAX_FOLD_GROWTH, f"a code point grows {growth} times when folded"

    return {
        "pairs": sorted(pairs.items()),
        "pool": pool,
        "records": records,
        "fold": two_stage(fold_values, 0, 2, range(4, 10)),
        "word": two_stage(word_bits, 0, 8, range(1, 7)),
        "growth": growth,
        "version": ucd.version,
    }


def check(ucd, tables):
    """Folding what the fold wrote changes nothing, for every code point alone."""
    pairs = dict(tables["pairs"])
    for cp in range(MAX_CODE_POINT + 1):
        if 0xD800 <= cp <= 0xDFFF or ucd.category.get(cp, "Cn") == "Cn":
            continue
        for fold_case in (False, True):
            if ucd.fold(cp, fold_case) == [cp]:
                continue  # a code point the fold keeps is kept the second time too
            once = full_fold(ucd, pairs, [cp], fold_case)
            twice = full_fold(ucd, pairs, once, fold_case)
            if once != twice:
                sys.exit(f"make_unicodefold.py: U+{cp:04X} folds to {once}, then to {twice}")


def array(kind, name, items, per_line=16):
    lines = [f"const {kind} {name}[] = {{"]
    for i in range(0, len(items), per_line):
        lines.append("    " + ", ".join(items[i:i + per_line]) + ",")
    lines.append("};")
    return "\n".join(lines)


def write(tables, output):
    fold, word = tables["fold"], tables["word"]
    size_bytes = (fold["bytes"] + word["bytes"] + len(tables["records"]) * 6 +
                  len(tables["pool"]) * 4 + len(tables["pairs"]) * 12)
    parts = [
        "// Written by scripts/make_unicodefold.py from the Unicode Character Database; do not edit.",
        '#include "base/unicodefoldtables.h"',
        "",
        "namespace quavora::unicodefold {",
        "",
        f"static_assert(kMaxFoldGrowth >= {tables['growth']});",
        f"const std::size_t kTableBytes = {size_bytes};",
        f'const char kVersion[] = "{tables["version"]}";',
        "",
        f"const unsigned kFoldShift = {fold['shift']};",
        f"const char32_t kFoldEnd = 0x{fold['end']:X};",
        array("std::uint8_t", "kFoldStage1", [str(v) for v in fold["stage1"]], 24),
        array("std::uint16_t", "kFoldStage2", [str(v) for v in fold["stage2"]], 20),
        array("FoldRecord", "kRecords",
              [f"{{{a}, {b}, {c}, {d}}}" for a, b, c, d in tables["records"]], 6),
        array("char32_t", "kPool", [f"0x{v:X}" for v in tables["pool"]], 10),
        "",
        f"const unsigned kWordShift = {word['shift']};",
        f"const char32_t kWordEnd = 0x{word['end'] * 64:X};",
        array("std::uint8_t", "kWordStage1", [str(v) for v in word["stage1"]], 24),
        array("std::uint64_t", "kWordStage2", [f"0x{v:X}u" for v in word["stage2"]], 4),
        "",
        array("CompositionPair", "kPairs",
              [f"{{0x{a:X}, 0x{b:X}, 0x{c:X}}}" for (a, b), c in tables["pairs"]], 4),
        f"const std::size_t kPairCount = {len(tables['pairs'])};",
        "",
        "}  // namespace quavora::unicodefold",
        "",
    ]
    output.write_text("\n".join(parts), encoding="utf-8")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_unicodefold.py UCD_DIR OUTPUT.cpp")
    ucd = Ucd(Path(sys.argv[1]))
    tables = build(ucd)
    check(ucd, tables)
    write(tables, Path(sys.argv[2]))


if __name__ == "__main__":
    main()
