#include "ui/form/savelines.h"

#include "base/paths.h"
#include "platform/replacingwriter.h"

namespace quavora {

namespace {

constexpr std::size_t kWriteChunkBytes = 64 * 1024;

}  // namespace

std::string WithDefaultSuffix(const std::string& path, std::string_view suffix) {
  // Only the name part is searched, so a dot in a directory does not count: "a.b/list" gets the
  // suffix, "a/list.m3u" does not.
  if (FileNamePart(path, NativePathStyle()).find('.') != std::string_view::npos) return path;
  return path + std::string(suffix);
}

std::string SaveLines(const std::string& path, const std::vector<std::string>& lines,
                      std::string_view lineEnd) {
  ReplacingWriter out(path);
  std::string chunk;
  chunk.reserve(kWriteChunkBytes);
  for (const std::string& line : lines) {
    if (chunk.size() + line.size() + lineEnd.size() > kWriteChunkBytes) {
      out.Write(chunk);
      chunk.clear();
    }
    if (line.size() + lineEnd.size() > kWriteChunkBytes) {
      out.Write(line);
      out.Write(lineEnd);
    } else {
      chunk += line;
      chunk += lineEnd;
    }
  }
  out.Write(chunk);
  return out.Commit();
}

}  // namespace quavora
