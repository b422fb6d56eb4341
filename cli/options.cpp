#include "cli/options.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "cli/joined.h"
#include "cli/optiontable.h"

namespace quavora::cli {
namespace {

constexpr std::size_t kHelpWidth = 79;
constexpr std::size_t kHelpColumn = 24;

// Each paragraph (line) of `text` broken into lines of at most `width` characters.
std::string Wrapped(std::string_view text, std::size_t width) {
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line;
    for (std::size_t at = start; at < end;) {
      const std::size_t blank = std::min(text.find(' ', at), end);
      const std::string_view word = text.substr(at, blank - at);
      if (!line.empty() && line.size() + 1 + word.size() > width) {
        out += line + "\n";
        line.clear();
      }
      if (!line.empty()) line += ' ';
      line += word;
      at = blank + 1;
    }
    out += line + "\n";
    start = end + 1;
  }
  return out;
}

// An option's lines of the help: its names and value on the left, its text wrapped in the
// column beside them (below them when they fill the left).
std::string HelpLines(const OptionDef& def) {
  std::string names =
      (def.HasShortName() ? "  " + def.ShortFlag() + ", " : std::string(6, ' ')) + def.LongFlag();
  if (def.value != ValueKind::None) names += " " + std::string(def.valueName);
  const std::string indent(kHelpColumn, ' ');
  std::string out =
      names.size() < kHelpColumn ? names + indent.substr(names.size()) : names + "\n" + indent;
  const std::string text = Wrapped(def.help, kHelpWidth - kHelpColumn);
  for (std::size_t at = 0; at < text.size(); ++at) {
    out += text[at];
    if (text[at] == '\n' && at + 1 < text.size()) out += indent;
  }
  return out;
}

// The option that `named` picks; null if there is none.
template <class Named>
const OptionDef* FindOption(Named named) {
  for (const OptionDef& def : OptionTable()) {
    if (named(def)) return &def;
  }
  return nullptr;
}

// The options that name the criteria of `group`: a criterion's first option. Its further
// options are named after it (--date2, --date-mode).
std::string CriterionOptions(CriteriaGroup group) {
  std::vector<std::string> names;
  std::vector<std::string_view> criteria;
  for (const OptionDef& def : OptionTable()) {
    const auto namedAfter = [&](std::string_view c) {
      const std::string_view name = def.longName;
      return name.starts_with(c) &&
             (name.substr(c.size()) == "2" || name.substr(c.size()) == "-mode");
    };
    if (def.group != group || std::any_of(criteria.begin(), criteria.end(), namedAfter)) continue;
    criteria.push_back(def.longName);
    names.push_back(def.LongFlag());
  }
  return Joined(names, ", ");
}

// One reading of the arguments, in their order: "--NAME=VALUE" or "--NAME VALUE" (the next
// argument, whatever it looks like), short flags alone or together ("-0h" is "-0 -h"), and
// after "--", and for "-" alone, the directory. Each option is applied the moment it is read,
// so the first problem in the order of the arguments is the one named, and --help or --version
// ends the reading where it stands.
class ArgumentReading {
 public:
  explicit ArgumentReading(const std::vector<std::string>& args) : args_(args) {}

  Command Read() {
    std::string problem;
    while (problem.empty() && command_.kind == CommandKind::Search &&
           (rest_ || next_ < args_.size())) {
      problem = ReadArgument();
    }
    if (problem.empty() && command_.kind == CommandKind::Search) problem = CheckCombinations();
    if (problem.empty() && command_.kind == CommandKind::Search) return std::move(command_);
    Command ended;
    ended.kind = problem.empty() ? command_.kind : CommandKind::UsageError;
    ended.problem = std::move(problem);
    return ended;
  }

 private:
  // Reads the next argument, or what is left of a group of short flags; returns the problem.
  std::string ReadArgument() {
    std::string arg = rest_ ? *std::exchange(rest_, std::nullopt) : args_[next_++];
    if (optionsEnded_ || arg == "-" || !arg.starts_with('-')) return TakeDirectory(arg);
    if (arg == "--") {
      optionsEnded_ = true;
      return {};
    }
    if (arg.starts_with("--")) {
      const std::size_t equals = arg.find('=');
      const std::string_view name = std::string_view(arg).substr(2, equals - 2);
      const OptionDef* def = FindOption([&](const OptionDef& o) { return o.longName == name; });
      if (def == nullptr) return "unknown option '" + arg + "'";
      if (equals == std::string::npos) return Apply(*def, std::nullopt);
      return Apply(*def, arg.substr(equals + 1));
    }
    const OptionDef* def =
        FindOption([&](const OptionDef& o) { return o.HasShortName() && o.shortName == arg[1]; });
    if (def == nullptr) return "unknown option '" + arg + "'";
    // A short option's value may follow its letter; after a flag, what follows its letter is
    // read as an argument of its own ("-0h" as "-0 -h").
    std::optional<std::string> attached;
    if (arg.size() > 2 && def->value != ValueKind::None) {
      attached = arg.substr(2);
    } else if (arg.size() > 2) {
      rest_ = "-" + arg.substr(2);
    }
    return Apply(*def, attached);
  }

  std::string TakeDirectory(const std::string& arg) {
    if (command_.directoryGiven) {
      return "more than one directory given ('" + command_.request.directory + "' and '" + arg +
             "')";
    }
    command_.request.directory = arg;
    command_.directoryGiven = true;
    return {};
  }

  // Applies `def` with its value: the one given with it, else the next argument.
  std::string Apply(const OptionDef& def, std::optional<std::string> value) {
    if (def.value == ValueKind::None && value) return def.LongFlag() + " takes no value";
    if (def.value != ValueKind::None && !value) {
      if (next_ == args_.size()) return def.LongFlag() + " needs a value";
      value = args_[next_++];
    }
    if (std::string problem = def.apply(command_, def.longName, value.value_or(std::string()));
        !problem.empty()) {
      return problem;
    }
    fileGroup_ = fileGroup_ || def.group == CriteriaGroup::FileData;
    tagGroup_ = tagGroup_ || def.group == CriteriaGroup::Tags;
    return {};
  }

  std::string CheckCombinations() {
    const bool combined = command_.request.options.combineGroups;
    if (fileGroup_ && tagGroup_ && !combined) {
      return "criteria of both groups given; use either file criteria (" +
             CriterionOptions(CriteriaGroup::FileData) + ") or tag criteria (" +
             CriterionOptions(CriteriaGroup::Tags) + "), or --combine for both";
    }
    // They share one pair of bounds, so the window never lets both be on either.
    if (command_.request.file.date.on && command_.request.file.days.on) {
      return "--date and --days options can't be used together (file date and file time can't "
             "be checked both)";
    }
    if (command_.printPaths && command_.printPlaylist) {
      return "--paths and --m3u8 can't be used together (both choose what is printed)";
    }
    if (command_.endWithNul && !command_.printPaths) {
      return "--print0 needs --paths (it ends each path with a NUL byte)";
    }
    if (command_.printJson && (command_.printPaths || command_.printPlaylist)) {
      return std::string("--json and ") + (command_.printPaths ? "--paths" : "--m3u8") +
             " can't be used together (both choose what is printed)";
    }
    if (command_.printJson && command_.request.options.showFileInfo) {
      return "--json and --file-info can't be used together (each JSON object holds the hit's "
             "file data and tag values alike)";
    }
    // A playlist follows the order of the album/track lines, whatever lines were asked for.
    if (command_.printPlaylist) command_.request.options.showFileInfo = false;
    // Only the JSON lines print the values that no result line shows.
    if (command_.printJson) command_.request.hitTagFields = TagFields::kAll;
    command_.request.group = tagGroup_ ? SearchGroup::Tags : SearchGroup::FileData;
    return {};
  }

  const std::vector<std::string>& args_;
  std::size_t next_ = 0;             // the argument to read next
  std::optional<std::string> rest_;  // the flags left of a group, as an argument of their own
  Command command_;
  bool optionsEnded_ = false;
  bool fileGroup_ = false;
  bool tagGroup_ = false;
};

}  // namespace

Command ParseArguments(const std::vector<std::string>& args) {
  return ArgumentReading(args).Read();
}

// The usage line and the description, the options under their headings with short names
// first, then the notes on the criteria and the exit statuses.
std::string HelpText() {
  std::string help = "Usage: " + std::string(kProgramName) + " [OPTIONS] [DIRECTORY]\n" +
                     Wrapped(kDescription, kHelpWidth) + "\n";
  const std::vector<std::string_view> sections = Sections();
  for (std::string_view section : sections) {
    if (section != sections.front()) help += "\n";
    help += std::string(section) + ":\n";
    for (const OptionDef& def : OptionTable()) {
      if (def.section == section) help += HelpLines(def);
    }
  }
  return help + "\n" + Wrapped(CriteriaNotes(), kHelpWidth) + "\n" +
         Wrapped("Exit status: " + std::string(kExitStatus), kHelpWidth);
}

std::string Complaint(std::string_view text) {
  return std::string(kProgramName) + ": " + std::string(text);
}

std::string UsageMessage(const std::string& problem) {
  return Complaint(problem) + "\nTry '" + std::string(kProgramName) +
         " --help' for more information.\n";
}

}  // namespace quavora::cli
