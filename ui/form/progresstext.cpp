#include "ui/form/progresstext.h"

#include <string>
#include <string_view>

namespace quavora {

namespace {

constexpr int kDigitsPerGroup = 3;

// The count and its noun, which is singular for one.
std::string Counted(std::int64_t count, std::string_view noun, const RegionalSettings& regional) {
  std::string text = GroupedCount(count, regional.thousandSeparator);
  text += ' ';
  text += noun;
  if (count != 1) text += 's';
  return text;
}

}  // namespace

std::string GroupedCount(std::int64_t count, const std::string& separator) {
  const std::string digits = std::to_string(count > 0 ? count : 0);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % kDigitsPerGroup == 0) text += separator;
    text += digits[i];
  }
  return text;
}

std::string ProgressText(const RunProgress& progress, const RegionalSettings& regional) {
  switch (progress.stage) {
    case RunProgress::Stage::Starting:
      return {};
    case RunProgress::Stage::Listing: {
      std::string text = "Listing: " + Counted(progress.files, "MP3 file", regional) + " in " +
                         Counted(progress.folders, "folder", regional);
      if (progress.reads)
        text += ", " + GroupedCount(progress.done, regional.thousandSeparator) + " read";
      return text;
    }
    case RunProgress::Stage::Reading:
      return "Reading: " + GroupedCount(progress.done, regional.thousandSeparator) + " of " +
             Counted(progress.files, "file", regional);
  }
  return {};
}

}  // namespace quavora
