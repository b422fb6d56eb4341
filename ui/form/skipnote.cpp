#include "ui/form/skipnote.h"

#include "search/skiptally.h"
#include "ui/form/filesmp3form.h"

namespace quavora {

namespace {

std::string Counted(std::int64_t count, const char* one, const char* many) {
  return std::to_string(count) + (count == 1 ? one : many);
}

}  // namespace

std::string SkipNote(const SkipCounts& skipped) {
  std::string note;
  const auto add = [&note](std::string sentence) {
    if (!note.empty()) note += ' ';
    note += sentence;
  };
  if (skipped.filesNotRead > 0)
    add(Counted(skipped.filesNotRead, " file could not be read.", " files could not be read."));
  if (skipped.filesLeftOut > 0)
    add(Counted(skipped.filesLeftOut, " file was left out for its name.",
                " files were left out for their names."));
  if (skipped.directoriesLeftOut > 0)
    add(Counted(skipped.directoriesLeftOut, " directory could not be searched.",
                " directories could not be searched."));
  return note;
}

std::vector<std::string> LeftOutLines(const SkipCounts& skipped,
                                      std::span<const SkippedEntry> named) {
  if (!skipped.Any()) return {};
  std::vector<std::string> lines;
  lines.reserve(named.size() + 2);
  lines.push_back("Not in these results: " + SkipNote(skipped));
  // A name that holds a line break (the reason it was left out) stays on its one line.
  for (const SkippedEntry& entry : named) lines.push_back(OneLine(SkipText(entry)));
  const std::int64_t all =
      std::int64_t{skipped.filesNotRead} + skipped.filesLeftOut + skipped.directoriesLeftOut;
  const auto unnamed = all - static_cast<std::int64_t>(named.size());
  if (unnamed > 0)
    lines.push_back(Counted(unnamed, " more is not named here.", " more are not named here."));
  return lines;
}

}  // namespace quavora
