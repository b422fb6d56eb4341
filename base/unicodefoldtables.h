#pragma once

// The tables behind base/unicodefold.h, written at build time by scripts/make_unicodefold.py
// from the Unicode Character Database (UnicodeData.txt, CaseFolding.txt,
// CompositionExclusions.txt). Only base/unicodefold.cpp reads them.

#include <cstddef>
#include <cstdint>

#include "base/unicodefold.h"

namespace quavora::unicodefold {

// How one code point folds. A mapping is kIdentity (the code point itself) or its length in
// the top three bits and its offset in kPool in the others.
struct FoldRecord {
  std::uint16_t caseFolded;  // case folded, decomposed, marks of the diacritical blocks removed
  std::uint16_t caseKept;    // the same without the case folding
  std::uint8_t combiningClass;
  std::uint8_t flags;
};

inline constexpr std::uint16_t kIdentity = 0xFFFF;
inline constexpr unsigned kMappingLengthShift = 13;
inline constexpr std::uint16_t kMappingOffsetMask = (1u << kMappingLengthShift) - 1;
// The second code point of a canonical composition (the pair table, or a Hangul vowel or
// trailing consonant).
inline constexpr std::uint8_t kComposesSecond = 1;

struct CompositionPair {
  char32_t first;
  char32_t second;
  char32_t composite;
};

extern const std::size_t kTableBytes;
extern const char kVersion[];  // of the Unicode Character Database, "15.0.0"

// Record of cp below kFoldEnd: kRecords[kFoldStage2[(kFoldStage1[cp >> kFoldShift] <<
// kFoldShift) + (cp & mask)]]; at or above it, kRecords[0] (kept, class 0).
extern const unsigned kFoldShift;
extern const char32_t kFoldEnd;
extern const std::uint8_t kFoldStage1[];
extern const std::uint16_t kFoldStage2[];
extern const FoldRecord kRecords[];
extern const char32_t kPool[];

// Letters, digits and marks as bits: bit (cp % 64) of kWordStage2[(kWordStage1[cp / 64 >>
// kWordShift] << kWordShift) + (cp / 64 & mask)], below kWordEnd; none above it.
extern const unsigned kWordShift;
extern const char32_t kWordEnd;
extern const std::uint8_t kWordStage1[];
extern const std::uint64_t kWordStage2[];

// The canonical compositions that folded text can hold, sorted by first, then second.
extern const CompositionPair kPairs[];
extern const std::size_t kPairCount;

}  // namespace quavora::unicodefold
