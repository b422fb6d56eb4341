#include "cli/options.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/asciifold.h"

namespace quavora::cli {
namespace {

constexpr std::string_view kProgram = "quavora-search";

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

enum class Group { None, FileData, Tags };

// One option that takes a value; `apply` stores it and returns a problem text, empty if fine.
struct ValueOption {
  std::string_view name;
  Group group;
  std::function<std::string(Command&, const std::string&)> apply;
};

std::string BadMode(std::string_view option, const std::string& value, bool text) {
  return "unknown comparison '" + value + "' for --" + std::string(option) +
         (text ? " (use equal, contains, contains-word, starts, starts-word, ends, ends-word "
                 "or 0 to 6)"
               : " (use equal, after, bigger, less, before, smaller, more, between or 0 to 3)");
}

auto TextValue(TextCriterion& (*field)(Command&)) {
  return [field](Command& c, const std::string& v) {
    TextCriterion& t = field(c);
    t.on = true;
    t.text = v;
    return std::string();
  };
}

auto TextModeValue(std::string_view option, TextCriterion& (*field)(Command&)) {
  return [option, field](Command& c, const std::string& v) {
    const std::optional<int> mode = ParseTextMode(v);
    if (!mode) return BadMode(option, v, true);
    field(c).on = true;
    field(c).mode = *mode;
    return std::string();
  };
}

auto RangeText(std::string RangeCriterionInput::*text, RangeCriterionInput& (*field)(Command&)) {
  return [text, field](Command& c, const std::string& v) {
    field(c).on = true;
    field(c).*text = v;
    return std::string();
  };
}

auto RangeModeValue(std::string_view option, RangeCriterionInput& (*field)(Command&)) {
  return [option, field](Command& c, const std::string& v) {
    const std::optional<int> mode = ParseRangeMode(v);
    if (!mode) return BadMode(option, v, false);
    field(c).on = true;
    field(c).mode = *mode;
    return std::string();
  };
}

// A limit of the search: a count of decimal digits, 0 for none.
auto LimitValue(std::string_view option, std::int32_t SearchLimits::*limit) {
  return [option, limit](Command& c, const std::string& v) {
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

const std::vector<ValueOption>& ValueOptions() {
  using R = RangeCriterionInput;
  static const std::vector<ValueOption> options{
      {"name", Group::FileData, TextValue(NameField)},
      {"name-mode", Group::FileData, TextModeValue("name-mode", NameField)},
      {"date", Group::FileData, RangeText(&R::text1, DateField)},
      {"date2", Group::FileData, RangeText(&R::text2, DateField)},
      {"date-mode", Group::FileData, RangeModeValue("date-mode", DateField)},
      {"days", Group::FileData, RangeText(&R::text1, DaysField)},
      {"days2", Group::FileData, RangeText(&R::text2, DaysField)},
      {"days-mode", Group::FileData, RangeModeValue("days-mode", DaysField)},
      {"size", Group::FileData, RangeText(&R::text1, SizeField)},
      {"size2", Group::FileData, RangeText(&R::text2, SizeField)},
      {"size-mode", Group::FileData, RangeModeValue("size-mode", SizeField)},
      {"artist", Group::Tags, TextValue(ArtistField)},
      {"artist-mode", Group::Tags, TextModeValue("artist-mode", ArtistField)},
      {"album", Group::Tags, TextValue(AlbumField)},
      {"album-mode", Group::Tags, TextModeValue("album-mode", AlbumField)},
      {"title", Group::Tags, TextValue(TitleField)},
      {"title-mode", Group::Tags, TextModeValue("title-mode", TitleField)},
      {"genre", Group::Tags,
       [](Command& c, const std::string& v) {
         c.request.tags.genreOn = true;
         c.request.tags.genre = v;
         return std::string();
       }},
      {"year", Group::Tags, RangeText(&R::text1, YearField)},
      {"year2", Group::Tags, RangeText(&R::text2, YearField)},
      {"year-mode", Group::Tags, RangeModeValue("year-mode", YearField)},
      {"max-files", Group::None, LimitValue("max-files", &SearchLimits::maxFiles)},
      {"max-hits", Group::None, LimitValue("max-hits", &SearchLimits::maxHits)},
      {"locale", Group::None,
       [](Command& c, const std::string& v) {
         if (v.empty()) return std::string("--locale needs a locale name such as de_DE");
         c.localeName = v;
         return std::string();
       }},
  };
  return options;
}

// Options without a value: each sets one flag.
bool ApplyFlag(std::string_view name, Command& c) {
  SearchOptions& o = c.request.options;
  if (name == "no-subdirs") {
    o.includeSubdirs = false;
  } else if (name == "and") {
    o.titleOr = false;
  } else if (name == "case-sensitive") {
    o.ignoreCase = false;
  } else if (name == "creation-date") {
    o.useCreationDate = true;
  } else if (name == "file-info") {
    o.showFileInfo = true;
  } else if (name == "names-only") {
    o.showFullPath = false;
  } else if (name == "paths") {
    c.printPaths = true;
  } else if (name == "m3u8") {
    c.printPlaylist = true;
  } else if (name == "standard-tags") {
    o.standardTags = true;
  } else {
    return false;
  }
  return true;
}

Command UsageError(std::string problem) {
  Command c;
  c.kind = CommandKind::UsageError;
  c.problem = std::move(problem);
  return c;
}

}  // namespace

std::optional<int> ParseTextMode(std::string_view word) {
  return ParseMode(word, kTextModeWords, kTextModeCount);
}

std::optional<int> ParseRangeMode(std::string_view word) {
  return ParseMode(word, kRangeModeWords, kRangeModeCount);
}

Command ParseArguments(const std::vector<std::string>& args) {
  Command command;
  bool fileGroup = false;
  bool tagGroup = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      if (command.directoryGiven) {
        return UsageError("more than one directory given ('" + command.request.directory +
                          "' and '" + arg + "')");
      }
      command.request.directory = arg;
      command.directoryGiven = true;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!arg.starts_with("--")) return UsageError("unknown option '" + arg + "'");
    std::string name = arg.substr(2);
    std::optional<std::string> inlineValue;
    if (const std::size_t eq = name.find('='); eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    if (name == "help" || name == "version") {
      if (inlineValue) return UsageError("--" + name + " takes no value");
      Command done;
      done.kind = name == "help" ? CommandKind::Help : CommandKind::Version;
      return done;
    }
    if (ApplyFlag(name, command)) {
      if (inlineValue) return UsageError("--" + name + " takes no value");
      continue;
    }
    const ValueOption* option = nullptr;
    for (const ValueOption& o : ValueOptions()) {
      if (o.name == name) option = &o;
    }
    if (option == nullptr) return UsageError("unknown option '" + arg + "'");
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return UsageError("--" + name + " needs a value");
    }
    if (std::string problem = option->apply(command, value); !problem.empty()) {
      return UsageError(problem);
    }
    fileGroup = fileGroup || option->group == Group::FileData;
    tagGroup = tagGroup || option->group == Group::Tags;
  }
  if (fileGroup && tagGroup) {
    return UsageError(
        "criteria of both groups given; use either file criteria (--name, --date, --days, "
        "--size) or tag criteria (--artist, --album, --title, --genre, --year)");
  }
  // They share one pair of bounds, so the window never lets both be on either.
  if (command.request.file.date.on && command.request.file.days.on) {
    return UsageError(
        "--date and --days options can't be used together (file date and file "
        "time can't be checked both)");
  }
  if (command.printPaths && command.printPlaylist) {
    return UsageError("--paths and --m3u8 can't be used together (both choose what is printed)");
  }
  // A playlist follows the order of the album/track lines, whatever lines were asked for.
  if (command.printPlaylist) command.request.options.showFileInfo = false;
  command.request.group = tagGroup ? SearchGroup::Tags : SearchGroup::FileData;
  return command;
}

std::string UsageMessage(const std::string& problem) {
  return std::string(kProgram) + ": " + problem + "\nTry '" + std::string(kProgram) +
         " --help' for more information.\n";
}

std::string HelpText() {
  return R"(Usage: quavora-search [OPTIONS] [DIRECTORY]
Finds the MP3 files in DIRECTORY (default: the home directory's Music, else the home
directory) that meet either file criteria or tag criteria, and prints one line per hit
as the results window shows it. Without criteria every MP3 file is a hit.

File criteria:
  --name TEXT      --name-mode M      the file name without ".mp3"
  --date D         --date2 D          --date-mode M    the file date (regional form)
  --days N         --days2 N          --days-mode M    days since the file date
  --size N         --size2 N          --size-mode M    the size in MB
Tag criteria:
  --artist TEXT    --artist-mode M
  --album TEXT     --album-mode M
  --title TEXT     --title-mode M
  --genre TEXT
  --year Y         --year2 Y          --year-mode M
A criterion is on when any of its options is given. The second value is read for between.
Criteria of the two groups cannot be mixed, nor the file date with the days.

Text comparisons M: equal (0), contains (1, the default), contains-word (2), starts (3),
  starts-word (4), ends (5), ends-word (6), or the window's texts ("contains the word").
Range comparisons M: equal (0), after / bigger / less (1, the default), before / smaller /
  more (2), between (3), or the window's texts ("bigger than", "more than").

Options:
  --no-subdirs      search DIRECTORY alone, not the directories below it
  --and             album title AND track title (default: either)
  --case-sensitive  compare texts with upper and lower case distinct
  --creation-date   use the creation date instead of the modification date
  --file-info       print file information instead of album/track information
  --names-only      file information with bare file names instead of full paths
  --paths           print each hit's full path instead of its result line
  --m3u8            print the hits as an M3U8 playlist in result-line order (UTF-8,
                    absolute paths; --file-info is ignored)
  --standard-tags   read tags as the ID3v2 standards write them (UTF-8, ID3v1)
  --locale NAME     regional settings of the locale NAME (such as de_DE)
  --max-files N     refuse a DIRECTORY of more than N MP3 files (default 7500, 0: no limit)
  --max-hits N      refuse a search of more than N hits (default 2500, 0: no limit)
  --help            print this help and exit
  --version         print the version and exit

Exit status: 0 hits, 1 no hits, 2 invalid criteria or usage, 3 too many files or hits,
4 the directory or the list file cannot be used.
)";
}

}  // namespace quavora::cli
