#include "search/listinfo.h"

#include <utility>

#include "base/intread.h"
#include "search/listfile.h"

namespace quavora {

namespace {

constexpr std::string_view kFormatsRecord = "formats";
constexpr std::string_view kPathsRecord = "paths";
constexpr std::string_view kMp3Formats = "mp3";
constexpr std::string_view kAllFormats = "all";

std::string HeaderLine() {
  return std::string(kListInfoHeader) + " " + std::to_string(kListInfoVersion);
}

// The value of a "name value" line of this name; none for a line of another name.
std::optional<std::string_view> RecordValue(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || !line.starts_with(name) || line[name.size()] != ' ')
    return std::nullopt;
  return line.substr(name.size() + 1);
}

}  // namespace

std::string ListInfoPath(std::string_view listFilePath) {
  return std::string(listFilePath) + std::string(kListInfoSuffix);
}

std::vector<std::string> ListInfoLines(const ListInfo& info) {
  return {HeaderLine(),
          std::string(kFormatsRecord) + " " +
              std::string(info.formats == ListedFormats::kAll ? kAllFormats : kMp3Formats),
          std::string(kPathsRecord) + " " + std::to_string(info.paths)};
}

std::optional<ListInfo> ParseListInfo(const std::vector<std::string>& lines) {
  if (lines.empty() || lines.front() != HeaderLine()) return std::nullopt;
  ListInfo info;
  bool formats = false;
  bool paths = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (const std::optional<std::string_view> value = RecordValue(line, kFormatsRecord)) {
      if (formats) return std::nullopt;
      if (*value == kMp3Formats) {
        info.formats = ListedFormats::kMp3;
      } else if (*value == kAllFormats) {
        info.formats = ListedFormats::kAll;
      } else {
        return std::nullopt;
      }
      formats = true;
    } else if (const std::optional<std::string_view> count = RecordValue(line, kPathsRecord)) {
      const std::optional<std::int32_t> number = ReadInteger(*count);
      if (paths || !number || *number < 0 || std::to_string(*number) != *count) return std::nullopt;
      info.paths = *number;
      paths = true;
    } else {
      return std::nullopt;
    }
  }
  if (!formats || !paths) return std::nullopt;
  return info;
}

std::string WriteListInfo(const std::string& path, const ListInfo& info,
                          ListFileIdentity& written) {
  ListFileWriter writer(path);
  for (const std::string& line : ListInfoLines(info)) writer.Add(line);
  return writer.Commit(written);
}

std::optional<ListInfo> ReadListInfo(const std::string& path, const ListFileIdentity& expected) {
  if (!expected.known && !expected.trustAnyFile) return std::nullopt;
  ListFileHandle handle;
  if (!OpenListFile(handle, path, expected)) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (static_cast<int>(lines.size()) <= kMostListInfoLines) {
    ReadNextListLine(handle, line);
    if (handle.atEnd) break;
    lines.push_back(std::move(line));
    line.clear();
  }
  const bool whole = handle.error.empty() && handle.atEnd;
  CloseListFile(handle);
  if (!whole) return std::nullopt;
  return ParseListInfo(lines);
}

}  // namespace quavora
