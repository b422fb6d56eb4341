#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/fileformat.h"
#include "base/paths.h"
#include "platform/listing.h"
#include "tags/searchtags.h"

namespace quavora {

inline constexpr std::string_view kPlaylistHeader = "#EXTM3U";
inline constexpr std::string_view kPlaylistEntryPrefix = "#EXTINF:-1,";
inline constexpr std::string_view kPlaylistSuffix = ".m3u8";

// The text a player shows for a file: "Artist - Title" when the tag has both, the one it has
// otherwise, the file's name without ".mp3" (or the extension of the other format it is) when
// it has neither. Control characters and line
// breaks become blanks, since the text must stay on its one line.
std::string PlaylistText(std::string_view artist, std::string_view title, std::string_view path,
                         PathStyle style);

struct PlaylistEntry {
  std::string text;  // as PlaylistText gives it
  std::string path;  // absolute
};

// The lines of an M3U8 playlist, without line ends: the header, then two lines per entry.
std::vector<std::string> PlaylistLines(const std::vector<PlaylistEntry>& entries);

// The lines each followed by `lineEnd`, as they go into a file or to standard output.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd);

// The working directory in UTF-8, empty when the system cannot give it.
std::string WorkingDirectory();

// The playlist of the hits as a search handed them over: paths[k - 1] is the file of result
// line k and tags[k - 1] its tag values when the hand-over carries them; without them each
// hit's tag is read here, once, in the given reading, through the directories the hits were
// listed in (`folders`, ResultsHandOver::folders).
std::vector<std::string> HitsPlaylist(const std::vector<std::string>& paths,
                                      const std::vector<TagValues>& tags,
                                      const std::vector<ListedDirectory>& folders,
                                      std::int32_t hitCount, std::string_view workingDir,
                                      PathStyle style, TagReading reading = TagReading::kClassic,
                                      ListedFormats formats = ListedFormats::kMp3);

}  // namespace quavora
