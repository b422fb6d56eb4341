#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "base/asciifold.h"
#include "cli/optiontable.h"

namespace quavora::cli {
namespace {

struct ModeWord {
  std::string_view word;
  int mode;
};

constexpr std::array kTextModeWords{
    ModeWord{"equal", kTextEqual},
    ModeWord{"contains", kTextContains},
    ModeWord{"contains-word", kTextContainsWord},
    ModeWord{"starts", kTextStartsWith},
    ModeWord{"starts-word", kTextStartsWithWord},
    ModeWord{"ends", kTextEndsWith},
    ModeWord{"ends-word", kTextEndsWithWord},
    ModeWord{"is equal to", kTextEqual},
    ModeWord{"contains the text", kTextContains},
    ModeWord{"contains the word", kTextContainsWord},
    ModeWord{"starts with the text", kTextStartsWith},
    ModeWord{"starts with the word", kTextStartsWithWord},
    ModeWord{"ends with the text", kTextEndsWith},
    ModeWord{"ends with the word", kTextEndsWithWord},
};

constexpr std::array kRangeModeWords{
    ModeWord{"equal", kRangeEqual},     ModeWord{"after", kRangeAbove},
    ModeWord{"bigger", kRangeAbove},    ModeWord{"less", kRangeAbove},
    ModeWord{"before", kRangeBelow},    ModeWord{"smaller", kRangeBelow},
    ModeWord{"more", kRangeBelow},      ModeWord{"between", kRangeBetween},
    ModeWord{"equal to", kRangeEqual},  ModeWord{"bigger than", kRangeAbove},
    ModeWord{"less than", kRangeAbove}, ModeWord{"smaller than", kRangeBelow},
    ModeWord{"more than", kRangeBelow},
};

constexpr int kTextModeCount = 7;
constexpr int kRangeModeCount = 4;

template <std::size_t N>
std::optional<int> ParseMode(std::string_view word, const std::array<ModeWord, N>& words,
                             int count) {
  if (word.size() == 1 && word[0] >= '0' && word[0] < '0' + count) return word[0] - '0';
  for (const ModeWord& w : words) {
    if (EqualIgnoringAsciiCase(word, w.word)) return w.mode;
  }
  return std::nullopt;
}

std::string BadMode(std::string_view option, const std::string& value, bool text) {
  return "unknown comparison '" + value + "' for --" + std::string(option) +
         (text ? " (use equal, contains, contains-word, starts, starts-word, ends, ends-word "
                 "or 0 to 6)"
               : " (use equal, after, bigger, less, before, smaller, more, between or 0 to 3)");
}

auto TextValue(TextCriterion& (*field)(Command&)) {
  return [field](Command& c, std::string_view, const std::string& v) {
    TextCriterion& t = field(c);
    t.on = true;
    t.text = v;
    return std::string();
  };
}

auto TextModeValue(TextCriterion& (*field)(Command&)) {
  return [field](Command& c, std::string_view option, const std::string& v) {
    const std::optional<int> mode = ParseTextMode(v);
    if (!mode) return BadMode(option, v, true);
    field(c).on = true;
    field(c).mode = *mode;
    return std::string();
  };
}

auto RangeText(std::string RangeCriterionInput::*text, RangeCriterionInput& (*field)(Command&)) {
  return [text, field](Command& c, std::string_view, const std::string& v) {
    field(c).on = true;
    field(c).*text = v;
    return std::string();
  };
}

auto RangeModeValue(RangeCriterionInput& (*field)(Command&)) {
  return [field](Command& c, std::string_view option, const std::string& v) {
    const std::optional<int> mode = ParseRangeMode(v);
    if (!mode) return BadMode(option, v, false);
    field(c).on = true;
    field(c).mode = *mode;
    return std::string();
  };
}

// A limit of the search: a count of decimal digits, 0 for none.
auto LimitValue(std::int32_t SearchLimits::*limit) {
  return [limit](Command& c, std::string_view option, const std::string& v) {
    std::int32_t count = 0;
    const char* end = v.data() + v.size();
    const auto [ptr, ec] = std::from_chars(v.data(), end, count);
    const bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || ec != std::errc() || ptr != end || count > kLargestCount) {
      return "--" + std::string(option) + " needs a number of files from 0 (no limit) to " +
             std::to_string(kLargestCount) + ", not '" + v + "'";
    }
    c.request.limits.*limit = count;
    return std::string();
  };
}

TextCriterion& NameField(Command& c) { return c.request.file.name; }
RangeCriterionInput& DateField(Command& c) { return c.request.file.date; }
RangeCriterionInput& DaysField(Command& c) { return c.request.file.days; }
RangeCriterionInput& SizeField(Command& c) { return c.request.file.size; }
TextCriterion& ArtistField(Command& c) { return c.request.tags.artist; }
TextCriterion& AlbumField(Command& c) { return c.request.tags.album; }
TextCriterion& TitleField(Command& c) { return c.request.tags.title; }
RangeCriterionInput& YearField(Command& c) { return c.request.tags.year; }

constexpr std::string_view kFileCriteria = "File criteria";
constexpr std::string_view kTagCriteria = "Tag criteria";
constexpr std::string_view kOutput = "Output";
constexpr std::string_view kOptions = "Options";

auto SetOption(bool SearchOptions::*flag, bool value) {
  return [flag, value](Command& c, std::string_view, const std::string&) {
    c.request.options.*flag = value;
    return std::string();
  };
}

template <class Field>
auto Set(Field Command::*field, Field value) {
  return [field, value](Command& c, std::string_view, const std::string&) {
    c.*field = value;
    return std::string();
  };
}

}  // namespace

const std::vector<OptionDef>& OptionTable() {
  using R = RangeCriterionInput;
  using enum ValueKind;
  constexpr CriteriaGroup kFile = CriteriaGroup::FileData;
  constexpr CriteriaGroup kTags = CriteriaGroup::Tags;
  constexpr CriteriaGroup kNone = CriteriaGroup::None;
  static const std::vector<OptionDef> options{
      {'\0', "name", Text, "TEXT", kFile, kFileCriteria, "the file name without \".mp3\"",
       TextValue(NameField)},
      {'\0', "name-mode", TextMode, "M", kFile, kFileCriteria, "how the file name is compared",
       TextModeValue(NameField)},
      {'\0', "date", Date, "D", kFile, kFileCriteria, "the file date (regional form)",
       RangeText(&R::text1, DateField)},
      {'\0', "date2", Date, "D", kFile, kFileCriteria, "the second file date, for between",
       RangeText(&R::text2, DateField)},
      {'\0', "date-mode", RangeMode, "M", kFile, kFileCriteria, "how the file date is compared",
       RangeModeValue(DateField)},
      {'\0', "days", Number, "N", kFile, kFileCriteria, "days since the file date",
       RangeText(&R::text1, DaysField)},
      {'\0', "days2", Number, "N", kFile, kFileCriteria, "the second number of days, for between",
       RangeText(&R::text2, DaysField)},
      {'\0', "days-mode", RangeMode, "M", kFile, kFileCriteria, "how the days are compared",
       RangeModeValue(DaysField)},
      {'\0', "size", Number, "N", kFile, kFileCriteria, "the size in MB",
       RangeText(&R::text1, SizeField)},
      {'\0', "size2", Number, "N", kFile, kFileCriteria, "the second size in MB, for between",
       RangeText(&R::text2, SizeField)},
      {'\0', "size-mode", RangeMode, "M", kFile, kFileCriteria, "how the size is compared",
       RangeModeValue(SizeField)},
      {'\0', "artist", Text, "TEXT", kTags, kTagCriteria, "the artist", TextValue(ArtistField)},
      {'\0', "artist-mode", TextMode, "M", kTags, kTagCriteria, "how the artist is compared",
       TextModeValue(ArtistField)},
      {'\0', "album", Text, "TEXT", kTags, kTagCriteria, "the album title", TextValue(AlbumField)},
      {'\0', "album-mode", TextMode, "M", kTags, kTagCriteria, "how the album title is compared",
       TextModeValue(AlbumField)},
      {'\0', "title", Text, "TEXT", kTags, kTagCriteria,
       "the track title (a file without a track number has none)", TextValue(TitleField)},
      {'\0', "title-mode", TextMode, "M", kTags, kTagCriteria, "how the track title is compared",
       TextModeValue(TitleField)},
      {'\0', "genre", Text, "TEXT", kTags, kTagCriteria,
       "the genre, the whole name with upper and lower case alike",
       [](Command& c, std::string_view, const std::string& v) {
         c.request.tags.genreOn = true;
         c.request.tags.genre = v;
         return std::string();
       }},
      {'\0', "year", Number, "Y", kTags, kTagCriteria, "the release year",
       RangeText(&R::text1, YearField)},
      {'\0', "year2", Number, "Y", kTags, kTagCriteria, "the second year, for between",
       RangeText(&R::text2, YearField)},
      {'\0', "year-mode", RangeMode, "M", kTags, kTagCriteria, "how the year is compared",
       RangeModeValue(YearField)},
      {'\0', "file-info", None, "", kNone, kOutput,
       "print file information instead of album/track information",
       SetOption(&SearchOptions::showFileInfo, true)},
      {'\0', "names-only", None, "", kNone, kOutput,
       "file information with bare file names instead of full paths",
       SetOption(&SearchOptions::showFullPath, false)},
      {'\0', "paths", None, "", kNone, kOutput,
       "print each hit's full path instead of its result line", Set(&Command::printPaths, true)},
      {'0', "print0", None, "", kNone, kOutput,
       "with --paths, end each path with a NUL byte instead of a line break (for xargs -0)",
       Set(&Command::endWithNul, true)},
      {'\0', "m3u8", None, "", kNone, kOutput,
       "print the hits as an M3U8 playlist in result-line order (UTF-8, absolute paths; "
       "--file-info is ignored)",
       Set(&Command::printPlaylist, true)},
      {'\0', "json", None, "", kNone, kOutput,
       "print one JSON object per hit in result-line order (JSON Lines): path, name, artist, "
       "album, title, genre, track, year, size in bytes, date",
       Set(&Command::printJson, true)},
      {'\0', "no-subdirs", None, "", kNone, kOptions,
       "search DIRECTORY alone, not the directories below it",
       SetOption(&SearchOptions::includeSubdirs, false)},
      {'\0', "and", None, "", kNone, kOptions, "album title AND track title (default: either)",
       SetOption(&SearchOptions::titleOr, false)},
      {'\0', "case-sensitive", None, "", kNone, kOptions,
       "compare texts with upper and lower case distinct",
       SetOption(&SearchOptions::ignoreCase, false)},
      {'\0', "creation-date", None, "", kNone, kOptions,
       "use the creation date instead of the modification date",
       SetOption(&SearchOptions::useCreationDate, true)},
      {'\0', "standard-tags", None, "", kNone, kOptions,
       "read tags as the ID3v2 standards write them (UTF-8, ID3v1)",
       SetOption(&SearchOptions::standardTags, true)},
      {'\0', "locale", Locale, "NAME", kNone, kOptions,
       "regional settings of the locale NAME (such as de_DE)",
       [](Command& c, std::string_view, const std::string& v) {
         if (v.empty()) return std::string("--locale needs a locale name such as de_DE");
         c.localeName = v;
         return std::string();
       }},
      {'\0', "max-files", Number, "N", kNone, kOptions,
       "refuse a DIRECTORY of more than N MP3 files (default 7500, 0: no limit)",
       LimitValue(&SearchLimits::maxFiles)},
      {'\0', "max-hits", Number, "N", kNone, kOptions,
       "refuse a search of more than N hits (default 2500, 0: no limit)",
       LimitValue(&SearchLimits::maxHits)},
      {'h', "help", None, "", kNone, kOptions, "print this help and exit",
       Set(&Command::kind, CommandKind::Help)},
      {'V', "version", None, "", kNone, kOptions, "print the version and exit",
       Set(&Command::kind, CommandKind::Version)},
  };
  return options;
}

std::vector<std::string_view> ModeWords(ValueKind kind) {
  std::vector<std::string_view> words;
  auto shortWords = [&](const auto& table) {
    for (const ModeWord& w : table) {
      if (w.word.find(' ') == std::string_view::npos) words.push_back(w.word);
    }
  };
  if (kind == ValueKind::TextMode) shortWords(kTextModeWords);
  if (kind == ValueKind::RangeMode) shortWords(kRangeModeWords);
  return words;
}

std::optional<int> ParseTextMode(std::string_view word) {
  return ParseMode(word, kTextModeWords, kTextModeCount);
}

std::optional<int> ParseRangeMode(std::string_view word) {
  return ParseMode(word, kRangeModeWords, kRangeModeCount);
}

namespace {

// CLI11 reads "--name=" as the name whose value is the next argument, and takes "--paths=true"
// or "--paths=" for the flag alone. So an argument "--NAME=VALUE" gets a NUL byte at its end,
// which no argument can hold: its value is then never empty nor "true", and each text taken
// from the reading has the mark removed again.
constexpr char kValueMark = '\0';

std::string Marked(const std::string& arg) {
  return arg.starts_with("--") && arg.find('=') != std::string::npos ? arg + kValueMark : arg;
}

std::string Unmarked(std::string text) {
  if (!text.empty() && text.back() == kValueMark) text.pop_back();
  return text;
}

// What a flag's value is when the flag was given alone.
constexpr std::string_view kFlagAlone = "true";

constexpr std::size_t kHelpWidth = 79;
constexpr std::size_t kHelpColumn = 24;

// Ends the reading at an argument: a usage problem, --help or --version.
struct Stop {
  CommandKind kind;
  std::string problem;
};

Stop Problem(std::string text) { return Stop{CommandKind::UsageError, std::move(text)}; }

std::string Dashed(const OptionDef& def) { return "--" + std::string(def.longName); }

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

// The help: the usage line and the description, the options under their headings, one to a
// line with short names first, then the notes on the criteria and the exit statuses.
class HelpLayout : public CLI::Formatter {
 public:
  HelpLayout() { column_width(kHelpColumn); }

  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode mode) const override {
    return "Usage: " + std::string(kProgramName) + " [OPTIONS] [DIRECTORY]\n" +
           Wrapped(kDescription, kHelpWidth) + "\n" + make_groups(app, mode) + "\n" +
           Wrapped(kCriteriaNotes, kHelpWidth) + "\n" +
           Wrapped("Exit status: " + std::string(kExitStatus), kHelpWidth);
  }
  std::string make_group(std::string group, bool positional,
                         std::vector<const CLI::Option*> options) const override {
    std::string out = group + ":\n";
    for (const CLI::Option* option : options) out += make_option(option, positional);
    return out;
  }
  std::string make_option_name(const CLI::Option* option, bool) const override {
    const std::vector<std::string>& shortNames = option->get_snames();
    return (shortNames.empty() ? std::string("    ") : "-" + shortNames.front() + ", ") + "--" +
           option->get_lnames().front();
  }
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_type_size() == 0 ? std::string() : " " + option->get_type_name();
  }
  std::string make_option_desc(const CLI::Option* option) const override {
    std::string text = Wrapped(option->get_description(), kHelpWidth - kHelpColumn);
    text.pop_back();
    return text;
  }
};

// One reading of the arguments. CLI11 matches the names and takes the values, and each option
// is applied the moment it is read: the first problem in the order of the arguments is the one
// reported, and --help or --version ends the reading where it stands. What CLI11 cannot place
// (an unknown option, the directory, "--") it sets aside in order; that is taken up before
// each option is applied and at the end.
class ArgumentReading {
 public:
  ArgumentReading() {
    app_.set_help_flag();
    app_.allow_extras();
    for (const OptionDef& def : OptionTable()) {
      std::string names = Dashed(def);
      if (def.shortName != '\0') names = std::string("-") + def.shortName + "," + names;
      CLI::Option* option =
          def.value == ValueKind::None ? app_.add_flag(names) : app_.add_option(names);
      option->description(std::string(def.help))->group(std::string(def.section));
      if (def.value != ValueKind::None) option->type_name(std::string(def.valueName));
      option->trigger_on_parse()->each(
          [this, &def](const std::string& value) { Apply(def, value); });
    }
  }

  Command Read(const std::vector<std::string>& args) {
    // CLI11 takes the arguments from the back.
    std::vector<std::string> reversed;
    for (auto arg = args.rbegin(); arg != args.rend(); ++arg) reversed.push_back(Marked(*arg));
    try {
      try {
        app_.parse(reversed);
      } catch (const CLI::ParseError& error) {
        TakeSetAside();
        throw Problem(Unreadable(error, args));
      }
      TakeSetAside();
      CheckCombinations();
    } catch (const Stop& stop) {
      Command ended;
      ended.kind = stop.kind;
      ended.problem = stop.problem;
      return ended;
    }
    return std::move(command_);
  }

  std::string Help() {
    app_.formatter(std::make_shared<HelpLayout>());
    return app_.help();
  }

 private:
  void Apply(const OptionDef& def, const std::string& value) {
    TakeSetAside();
    if (def.value == ValueKind::None && value != kFlagAlone) {
      throw Problem(Dashed(def) + " takes no value");
    }
    if (std::string problem = def.apply(command_, def.longName, Unmarked(value));
        !problem.empty()) {
      throw Problem(std::move(problem));
    }
    if (command_.kind != CommandKind::Search) throw Stop{command_.kind, {}};
    fileGroup_ = fileGroup_ || def.group == CriteriaGroup::FileData;
    tagGroup_ = tagGroup_ || def.group == CriteriaGroup::Tags;
  }

  // CLI11's own problems in today's words: it stops short only of a value that the last
  // argument, an option, lacks. Its texts and codes never reach the user.
  static std::string Unreadable(const CLI::ParseError& error,
                                const std::vector<std::string>& args) {
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && !args.empty()) {
      for (const OptionDef& def : OptionTable()) {
        if (def.value != ValueKind::None && args.back() == Dashed(def)) {
          return args.back() + " needs a value";
        }
      }
    }
    return "the arguments cannot be read";
  }

  void TakeSetAside() {
    const std::vector<std::string> setAside = app_.remaining();
    for (; taken_ < setAside.size(); ++taken_) {
      const std::string arg = Unmarked(setAside[taken_]);
      if (!optionsEnded_ && arg == "--") {
        optionsEnded_ = true;
      } else if (!optionsEnded_ && arg.size() >= 2 && arg[0] == '-') {
        throw Problem("unknown option '" + arg + "'");
      } else if (command_.directoryGiven) {
        throw Problem("more than one directory given ('" + command_.request.directory + "' and '" +
                      arg + "')");
      } else {
        command_.request.directory = arg;
        command_.directoryGiven = true;
      }
    }
  }

  void CheckCombinations() {
    if (fileGroup_ && tagGroup_) {
      throw Problem(
          "criteria of both groups given; use either file criteria (--name, --date, --days, "
          "--size) or tag criteria (--artist, --album, --title, --genre, --year)");
    }
    // They share one pair of bounds, so the window never lets both be on either.
    if (command_.request.file.date.on && command_.request.file.days.on) {
      throw Problem(
          "--date and --days options can't be used together (file date and file "
          "time can't be checked both)");
    }
    if (command_.printPaths && command_.printPlaylist) {
      throw Problem("--paths and --m3u8 can't be used together (both choose what is printed)");
    }
    if (command_.endWithNul && !command_.printPaths) {
      throw Problem("--print0 needs --paths (it ends each path with a NUL byte)");
    }
    if (command_.printJson && (command_.printPaths || command_.printPlaylist)) {
      throw Problem(std::string("--json and ") + (command_.printPaths ? "--paths" : "--m3u8") +
                    " can't be used together (both choose what is printed)");
    }
    if (command_.printJson && command_.request.options.showFileInfo) {
      throw Problem(
          "--json and --file-info can't be used together (each JSON object holds the hit's "
          "file data and tag values alike)");
    }
    // A playlist follows the order of the album/track lines, whatever lines were asked for.
    if (command_.printPlaylist) command_.request.options.showFileInfo = false;
    command_.request.group = tagGroup_ ? SearchGroup::Tags : SearchGroup::FileData;
  }

  CLI::App app_{std::string(kDescription), std::string(kProgramName)};
  Command command_;
  std::size_t taken_ = 0;  // how many of the arguments set aside are taken up
  bool optionsEnded_ = false;
  bool fileGroup_ = false;
  bool tagGroup_ = false;
};

}  // namespace

Command ParseArguments(const std::vector<std::string>& args) {
  return ArgumentReading().Read(args);
}

std::string HelpText() { return ArgumentReading().Help(); }

std::string Complaint(std::string_view text) {
  return std::string(kProgramName) + ": " + std::string(text);
}

std::string UsageMessage(const std::string& problem) {
  return Complaint(problem) + "\nTry '" + std::string(kProgramName) +
         " --help' for more information.\n";
}

}  // namespace quavora::cli
