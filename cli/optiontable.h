#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"

namespace quavora::cli {

// What an option's value is: the help names it, and the shells complete it by this.
enum class ValueKind {
  None,          // a flag
  Text,          // free text
  TextMode,      // a text comparison (ParseTextMode)
  NameMode,      // a text comparison but "is empty", which a file name never is
  RangeMode,     // a range comparison (ParseRangeMode) but "is empty"
  YearMode,      // a range comparison, "is empty" included
  PlayTimeMode,  // a play-time comparison: equal, longer, shorter, between
  BitrateMode,   // a bitrate comparison: equal, more, less, between
  PlayTime,      // a play time: minutes, m:ss or h:mm:ss
  Date,          // a date in the regional form
  Number,        // a whole number
  Locale,        // a locale name such as de_DE
};

// Which group of criteria an option belongs to; the two groups cannot be mixed.
enum class CriteriaGroup { None, FileData, Tags };

// One option of the command line. The parser, the help, the manual page and the shells'
// completions are all made from the table of these, so they cannot drift apart.
struct OptionDef {
  char shortName = '\0';  // none when '\0'
  std::string_view longName;
  ValueKind value = ValueKind::None;
  std::string_view valueName;  // as the help shows the value: "TEXT", "M", ...
  CriteriaGroup group = CriteriaGroup::None;
  std::string_view section;  // the heading the help lists it under
  std::string help;
  // Stores the value (a flag is given none) and returns what is wrong with it, empty if fine;
  // it is given the option's long name for its messages.
  std::function<std::string(Command&, std::string_view, const std::string&)> apply;

  bool HasShortName() const { return shortName != '\0'; }
  std::string ShortFlag() const { return std::string("-") + shortName; }
  std::string LongFlag() const { return "--" + std::string(longName); }
};

// Every option, in the order of the help.
const std::vector<OptionDef>& OptionTable();
// The headings of the table, in order.
std::vector<std::string_view> Sections();

// The kinds of value that name a comparison, each with words of its own.
inline constexpr std::array kModeKinds{ValueKind::TextMode,     ValueKind::NameMode,
                                       ValueKind::RangeMode,    ValueKind::YearMode,
                                       ValueKind::PlayTimeMode, ValueKind::BitrateMode};
constexpr bool IsModeKind(ValueKind kind) {
  return std::find(kModeKinds.begin(), kModeKinds.end(), kind) != kModeKinds.end();
}

// The words a comparison is most easily given by ("contains", "between", ...), for
// completion; the numbers and the window's texts are accepted as well.
std::vector<std::string_view> ModeWords(ValueKind kind);
// A comparison of a mode kind from its number, its short word or the window's text.
std::optional<int> ParseMode(std::string_view word, ValueKind kind);

// The texts around the options, shared by the help and the manual page; each is one paragraph
// per line, for the reader to wrap.
inline constexpr std::string_view kSummary = "find MP3 files by file data or ID3v2 tags";
inline constexpr std::string_view kDescription =
    "Finds the MP3 files in DIRECTORY (default: the home directory's Music, else the home "
    "directory) that meet either file criteria or tag criteria (or both, with --combine), and "
    "prints one line per hit as the results window shows it. Without criteria every MP3 file is "
    "a hit.";
// The notes on the criteria: how they are given and the words of each comparison.
std::string CriteriaNotes();
inline constexpr std::string_view kExitStatus =
    "0 hits, 1 no hits, 2 invalid criteria or usage, 3 too many files or hits, or not enough "
    "memory, 4 the directory or the list file cannot be used.";

}  // namespace quavora::cli
