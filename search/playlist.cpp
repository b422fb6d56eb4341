#include "search/playlist.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/asciifold.h"
#include "base/nativepath.h"
#include "platform/filebytesource.h"
#include "platform/listedfile.h"
#include "tags/filevalues.h"

namespace quavora {
namespace {

constexpr std::string_view kArtistTitleSeparator = " - ";

// The length of the extension of a format read that the name ends with; 0 when none.
std::size_t FormatExtensionLength(std::string_view name) {
  const auto ends = [name](std::string_view extension) {
    return name.size() >= extension.size() &&
           EqualIgnoringAsciiCase(name.substr(name.size() - extension.size()), extension);
  };
  if (ends(kMp3Extension)) return kMp3Extension.size();
  for (const FormatExtension& other : kOtherFormatExtensions) {
    if (ends(other.extension)) return other.extension.size();
  }
  return 0;
}

// The number of bytes of a line break or control character at `i`: C0 and DEL, the C1
// controls (NEL among them) and the line and paragraph separators; 0 for anything else.
std::size_t ControlLength(std::string_view text, std::size_t i) {
  // Through a signed char, bytes from 0x80 up would be negative and pass the test below 0x20,
  // blanking all non-ASCII text.
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char c = byte(i);
  if (c < 0x20 || c == 0x7F) return 1;
  // The length checks come first, so a sequence cut off at the end of the text yields 0 and is
  // copied unchanged.
  if (c == 0xC2 && i + 1 < text.size() && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F) return 2;
  if (c == 0xE2 && i + 2 < text.size() && byte(i + 1) == 0x80 &&
      (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9))
    return 3;
  return 0;
}

// Keeps a tag from breaking its playlist line in two. A control of two or three bytes becomes one
// space, while CR LF becomes two.
std::string Blanked(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t length = ControlLength(text, i); length > 0) {
      out += ' ';
      i += length;
    } else {
      out += text[i];
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string PlaylistText(std::string_view artist, std::string_view title, std::string_view path,
                         PathStyle style) {
  if (!artist.empty() && !title.empty()) {
    std::string text(artist);
    text += kArtistTitleSeparator;
    text += title;
    return Blanked(text);
  }
  if (!artist.empty()) return Blanked(artist);
  if (!title.empty()) return Blanked(title);
  std::string_view name = FileNamePart(path, style);
  name.remove_suffix(FormatExtensionLength(name));
  return Blanked(name);
}

std::vector<std::string> PlaylistLines(const std::vector<PlaylistEntry>& entries) {
  std::vector<std::string> lines;
  lines.reserve(1 + 2 * entries.size());
  lines.emplace_back(kPlaylistHeader);
  for (const PlaylistEntry& entry : entries) {
    lines.push_back(std::string(kPlaylistEntryPrefix) + entry.text);
    lines.push_back(entry.path);
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += lineEnd;
  }
  return text;
}

std::string WorkingDirectory() {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::current_path(ec);
  // An empty result makes AbsolutePath leave relative paths as they are.
  if (ec) return {};
  return Utf8FromPath(dir);
}

std::vector<std::string> HitsPlaylist(const std::vector<std::string>& paths,
                                      const std::vector<TagValues>& tags,
                                      const std::vector<ListedDirectory>& folders,
                                      std::int32_t hitCount, std::string_view workingDir,
                                      PathStyle style, TagReading reading, ListedFormats formats) {
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(hitCount, 0)), paths.size());
  const bool tagsCarried = tags.size() >= count;
  std::vector<PlaylistEntry> entries;
  entries.reserve(count);
  ListedTree tree(&folders);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& path = paths[i];
    PlaylistEntry entry;
    if (tagsCarried) {
      entry.text = PlaylistText(tags[i].artist, tags[i].title, path, style);
    } else {
      FileByteSource file(tree.FolderOf(path).get(), path);
      const TagValues read = ReadFileValues(file, ReaderFormatOf(path, formats), reading,
                                            AudioStream::kSkipped, TagFields::kLines);
      entry.text = PlaylistText(read.artist, read.title, path, style);
    }
    entry.path = AbsolutePath(path, workingDir, style);
    entries.push_back(std::move(entry));
  }
  return PlaylistLines(entries);
}

}  // namespace quavora
