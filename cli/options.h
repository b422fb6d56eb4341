#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/searchrequest.h"

namespace quavora::cli {

// The program's name, as every message and the help begin with it.
inline constexpr std::string_view kProgramName = "quavora-search";

enum class CommandKind { Search, Help, Version, UsageError };

// What the command line asks for. For a search, `request` holds everything but the
// directory when none was given (the caller supplies the default).
struct Command {
  CommandKind kind = CommandKind::Search;
  SearchRequest request;
  bool directoryGiven = false;
  bool printPaths = false;
  bool printPlaylist = false;  // the hits as an M3U8 playlist instead of result lines
  bool printJson = false;      // the hits as JSON Lines, one object per hit
  bool endWithNul = false;     // each path ended by a NUL byte instead of a line break
  std::string localeName;      // empty: the system's regional settings
  std::string problem;         // for a usage error: what is wrong
};

// Reads the arguments (without the program name). Never throws; a problem gives a usage error.
Command ParseArguments(const std::vector<std::string>& args);

// A text comparison from its number, its short word or the window's entry text.
std::optional<int> ParseTextMode(std::string_view word);
// A range comparison likewise; the words of every range list are accepted for each.
std::optional<int> ParseRangeMode(std::string_view word);

std::string HelpText();
// The message for a usage error: the problem and where to read more.
std::string UsageMessage(const std::string& problem);
// A message of the program's own: its name, then the text.
std::string Complaint(std::string_view text);

}  // namespace quavora::cli
