#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/asciifold.h"
#include "base/paths.h"

namespace quavora {

// Which files a listing takes: the "*.mp3" files alone, or those of every format the program
// reads. A listing of one kind never serves a search of the other.
enum class ListedFormats : bool { kMp3, kAll };

// The format whose reader a file's values come from.
enum class FileFormat { kMp3, kFlac, kOgg, kMp4, kNone };

struct FormatExtension {
  std::string_view extension;
  FileFormat format;
};

// The extensions of the formats beside MP3, compared without case.
inline constexpr std::array<FormatExtension, 6> kOtherFormatExtensions{{
    {".flac", FileFormat::kFlac},
    {".ogg", FileFormat::kOgg},
    {".oga", FileFormat::kOgg},
    {".opus", FileFormat::kOgg},
    {".m4a", FileFormat::kMp4},
    {".m4b", FileFormat::kMp4},
}};

// The format that a file name's extension tells; kNone for a name of no format read.
constexpr FileFormat FormatOfName(std::string_view name) {
  const auto ends = [name](std::string_view extension) {
    return name.size() >= extension.size() &&
           EqualIgnoringAsciiCase(name.substr(name.size() - extension.size()), extension);
  };
  if (ends(kMp3Extension)) return FileFormat::kMp3;
  for (const FormatExtension& other : kOtherFormatExtensions) {
    if (ends(other.extension)) return other.format;
  }
  return FileFormat::kNone;
}

// A file name as the name criterion compares it and a line of bare names shows it: without
// the extension of the other format it ends with, else with its first ".mp3" removed, as an
// MP3 file's name always is.
inline std::string NameWithoutExtension(std::string_view name) {
  for (const FormatExtension& other : kOtherFormatExtensions) {
    if (name.size() >= other.extension.size() &&
        EqualIgnoringAsciiCase(name.substr(name.size() - other.extension.size()), other.extension))
      return std::string(name.substr(0, name.size() - other.extension.size()));
  }
  return RemoveFirstMp3(name);
}

// Whether a listing of these formats takes a file of this name. Inline, as a listing asks it
// for every entry; the MP3 listing asks what it always asked.
inline bool IsListedName(std::string_view name, ListedFormats formats) {
  if (formats == ListedFormats::kMp3) return HasMp3Extension(name);
  return FormatOfName(name) != FileFormat::kNone;
}

// The reader of a listed file: the format its name tells when the search takes every format,
// else (and for a line of no known extension, which a list file edited from outside may hold)
// the MP3 reader, as a search of MP3 files reads every line.
constexpr FileFormat ReaderFormatOf(std::string_view name, ListedFormats formats) {
  if (formats == ListedFormats::kMp3) return FileFormat::kMp3;
  const FileFormat format = FormatOfName(name);
  return format == FileFormat::kNone ? FileFormat::kMp3 : format;
}

}  // namespace quavora
