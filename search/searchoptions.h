#pragma once

#include "base/fileformat.h"
#include "search/textmatch.h"
#include "tags/id3v2.h"

namespace quavora {

// The flags of the Options menu and the subdirectories check box, with their defaults.
struct SearchOptions {
  bool includeSubdirs = true;
  bool titleOr = true;  // OR instead of AND between album-title and track-title criteria
  bool ignoreCase = true;
  bool useCreationDate = false;
  bool showFileInfo = false;
  bool showFullPath = true;
  bool excludeMainGenres = false;
  bool excludePersonalGenres = false;
  // Tags read as the ID3v2 standards write them, with ID3v1 for files without an ID3v2 tag.
  bool standardTags = false;
  // Accents and case beyond A-Z folded in every text criterion, words of every script.
  bool foldAll = false;
  // Both groups of criteria count, whichever the group chooses: a hit meets all of them.
  bool combineGroups = false;
  // The FLAC, Ogg, Opus and M4A files are listed and searched beside the MP3 files.
  bool allFormats = false;
};

constexpr TagReading TagReadingOf(const SearchOptions& options) {
  return options.standardTags ? TagReading::kStandard : TagReading::kClassic;
}

constexpr ListedFormats ListedFormatsOf(const SearchOptions& options) {
  return options.allFormats ? ListedFormats::kAll : ListedFormats::kMp3;
}

// How every text criterion folds its two texts.
constexpr TextFold TextFoldOf(const SearchOptions& options) {
  return {.ignoreCase = options.ignoreCase, .allLetters = options.foldAll};
}

}  // namespace quavora
