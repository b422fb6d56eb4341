#include "cli/optiontable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "base/asciifold.h"
#include "cli/joined.h"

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
    ModeWord{"empty", kTextEmpty},
    ModeWord{"not-contains", kTextNotContains},
    ModeWord{"is equal to", kTextEqual},
    ModeWord{"contains the text", kTextContains},
    ModeWord{"contains the word", kTextContainsWord},
    ModeWord{"starts with the text", kTextStartsWith},
    ModeWord{"starts with the word", kTextStartsWithWord},
    ModeWord{"ends with the text", kTextEndsWith},
    ModeWord{"ends with the word", kTextEndsWithWord},
    ModeWord{"is empty", kTextEmpty},
    ModeWord{"does not contain the text", kTextNotContains},
};

constexpr std::array kRangeModeWords{
    ModeWord{"equal", kRangeEqual},        ModeWord{"after", kRangeAbove},
    ModeWord{"bigger", kRangeAbove},       ModeWord{"less", kRangeAbove},
    ModeWord{"before", kRangeBelow},       ModeWord{"smaller", kRangeBelow},
    ModeWord{"more", kRangeBelow},         ModeWord{"between", kRangeBetween},
    ModeWord{"empty", kRangeEmpty},        ModeWord{"equal to", kRangeEqual},
    ModeWord{"bigger than", kRangeAbove},  ModeWord{"less than", kRangeAbove},
    ModeWord{"smaller than", kRangeBelow}, ModeWord{"more than", kRangeBelow},
    ModeWord{"is empty", kRangeEmpty},
};

// The play-time list of the window, and the bitrate's comparisons, which it does not have.
constexpr std::array kPlayTimeModeWords{
    ModeWord{"equal", kRangeEqual},        ModeWord{"longer", kRangeAbove},
    ModeWord{"shorter", kRangeBelow},      ModeWord{"between", kRangeBetween},
    ModeWord{"equal to", kRangeEqual},     ModeWord{"longer than", kRangeAbove},
    ModeWord{"shorter than", kRangeBelow},
};

constexpr std::array kBitrateModeWords{
    ModeWord{"equal", kRangeEqual},     ModeWord{"more", kRangeAbove},
    ModeWord{"less", kRangeBelow},      ModeWord{"between", kRangeBetween},
    ModeWord{"equal to", kRangeEqual},  ModeWord{"more than", kRangeAbove},
    ModeWord{"less than", kRangeBelow},
};

// The kind whose words a kind takes: the name's and the year's comparisons are those of the
// text and the range lists, the one but all, the other and one more.
ValueKind ListKind(ValueKind kind) {
  if (kind == ValueKind::NameMode) return ValueKind::TextMode;
  if (kind == ValueKind::YearMode) return ValueKind::RangeMode;
  return kind;
}

std::span<const ModeWord> ModeTable(ValueKind kind) {
  if (ListKind(kind) == ValueKind::TextMode) return kTextModeWords;
  if (ListKind(kind) == ValueKind::RangeMode) return kRangeModeWords;
  if (kind == ValueKind::PlayTimeMode) return kPlayTimeModeWords;
  if (kind == ValueKind::BitrateMode) return kBitrateModeWords;
  return {};
}

// "Is empty" of each list, which some criteria do not have: a file always has a name, and of
// the ranges only the release year is a value that a tag can lack.
int EmptyMode(ValueKind kind) {
  return ListKind(kind) == ValueKind::TextMode ? static_cast<int>(kTextEmpty)
                                               : static_cast<int>(kRangeEmpty);
}

bool TakesMode(int mode, ValueKind kind) {
  return mode != EmptyMode(kind) || kind == ValueKind::TextMode || kind == ValueKind::YearMode;
}

// The comparisons are numbered from 0, as the window's lists count their entries (the file
// name's list has no "is empty": its "does not contain the text" is 8 here as in the others).
int ModeCount(ValueKind kind) {
  int count = 0;
  for (const ModeWord& w : ModeTable(kind)) count = std::max(count, w.mode + 1);
  return count;
}

// The comparison a criterion has when none is given.
int DefaultMode(ValueKind kind) {
  return ListKind(kind) == ValueKind::TextMode ? TextCriterion{}.mode : RangeCriterionInput{}.mode;
}

// A comparison of the kind's list, whether or not the kind takes it.
std::optional<int> ListMode(std::string_view word, ValueKind kind) {
  if (word.size() == 1 && word[0] >= '0' && word[0] < '0' + ModeCount(kind)) return word[0] - '0';
  for (const ModeWord& w : ModeTable(kind)) {
    if (EqualIgnoringAsciiCase(word, w.word)) return w.mode;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> ParseMode(std::string_view word, ValueKind kind) {
  const std::optional<int> mode = ListMode(word, kind);
  if (!mode || !TakesMode(*mode, kind)) return std::nullopt;
  return mode;
}

namespace {

bool IsShortWord(std::string_view word) { return word.find(' ') == std::string_view::npos; }

// "equal (0), contains (1, the default), ...": each comparison's short words and its number.
std::string ModeList(ValueKind kind) {
  std::vector<std::string> entries;
  for (int mode = 0; mode < ModeCount(kind); ++mode) {
    std::vector<std::string> words;
    for (const ModeWord& w : ModeTable(kind)) {
      if (w.mode == mode && IsShortWord(w.word)) words.emplace_back(w.word);
    }
    std::string note;
    if (mode == DefaultMode(kind)) note = ", the default";
    if (mode == EmptyMode(kind))
      note = kind == ValueKind::TextMode ? ", not for the file name" : ", the release year only";
    entries.push_back(Joined(words, " / ") + " (" + std::to_string(mode) + note + ")");
  }
  return Joined(entries, ", ");
}

// The numbers of the comparisons a kind takes: "0 to 8", "0 to 3", "0 to 6 or 8".
std::string ModeNumbers(ValueKind kind) {
  const int last = ModeCount(kind) - 1;
  if (!TakesMode(last, kind)) return "0 to " + std::to_string(last - 1);
  if (!TakesMode(last - 1, kind))
    return "0 to " + std::to_string(last - 2) + " or " + std::to_string(last);
  return "0 to " + std::to_string(last);
}

std::string BadMode(std::string_view option, const std::string& value, ValueKind kind) {
  const bool ofTheList = ListMode(value, kind).has_value();
  return std::string(ofTheList ? "no comparison '" : "unknown comparison '") + value + "' for --" +
         std::string(option) + " (use " + Joined(ModeWords(kind), ", ") + " or " +
         ModeNumbers(kind) + ")";
}

auto TextValue(TextCriterion& (*field)(Command&)) {
  return [field](Command& c, std::string_view, const std::string& v) {
    TextCriterion& t = field(c);
    t.on = true;
    t.text = v;
    return std::string();
  };
}

auto TextModeValue(TextCriterion& (*field)(Command&), ValueKind kind = ValueKind::TextMode) {
  return [field, kind](Command& c, std::string_view option, const std::string& v) {
    const std::optional<int> mode = ParseMode(v, kind);
    if (!mode) return BadMode(option, v, kind);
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

auto RangeModeValue(RangeCriterionInput& (*field)(Command&),
                    ValueKind kind = ValueKind::RangeMode) {
  return [field, kind](Command& c, std::string_view option, const std::string& v) {
    const std::optional<int> mode = ParseMode(v, kind);
    if (!mode) return BadMode(option, v, kind);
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
      return "--" + std::string(option) + " needs a number of files from " +
             std::to_string(kNoLimit) + " (no limit) to " + std::to_string(kLargestCount) +
             ", not '" + v + "'";
    }
    c.request.limits.*limit = count;
    return std::string();
  };
}

// What a limit is when it is not given, and how it is lifted.
std::string LimitDefault(std::int32_t SearchLimits::*limit) {
  return "default " + std::to_string(SearchLimits{}.*limit) + ", " + std::to_string(kNoLimit) +
         ": no limit";
}

TextCriterion& NameField(Command& c) { return c.request.file.name; }
RangeCriterionInput& DateField(Command& c) { return c.request.file.date; }
RangeCriterionInput& DaysField(Command& c) { return c.request.file.days; }
RangeCriterionInput& SizeField(Command& c) { return c.request.file.size; }
TextCriterion& ArtistField(Command& c) { return c.request.tags.artist; }
TextCriterion& AlbumField(Command& c) { return c.request.tags.album; }
TextCriterion& TitleField(Command& c) { return c.request.tags.title; }
RangeCriterionInput& YearField(Command& c) { return c.request.tags.year; }
RangeCriterionInput& PlayTimeField(Command& c) { return c.request.tags.playTime; }
RangeCriterionInput& BitrateField(Command& c) { return c.request.tags.bitrate; }
TextCriterion& AlbumArtistField(Command& c) { return c.request.tags.albumArtist; }
TextCriterion& ComposerField(Command& c) { return c.request.tags.composer; }
TextCriterion& CommentField(Command& c) { return c.request.tags.comment; }
TextCriterion& AnyField(Command& c) { return c.request.tags.any; }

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
      {'\0', "name-mode", NameMode, "M", kFile, kFileCriteria, "how the file name is compared",
       TextModeValue(NameField, NameMode)},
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
      {'\0', "year-mode", YearMode, "M", kTags, kTagCriteria, "how the year is compared",
       RangeModeValue(YearField, YearMode)},
      {'\0', "length", PlayTime, "T", kTags, kTagCriteria,
       "the play time: minutes (4), m:ss (3:30) or h:mm:ss (1:02:00)",
       RangeText(&R::text1, PlayTimeField)},
      {'\0', "length2", PlayTime, "T", kTags, kTagCriteria, "the second play time, for between",
       RangeText(&R::text2, PlayTimeField)},
      {'\0', "length-mode", PlayTimeMode, "M", kTags, kTagCriteria, "how the play time is compared",
       RangeModeValue(PlayTimeField, PlayTimeMode)},
      {'\0', "bitrate", Number, "N", kTags, kTagCriteria,
       "the bitrate in kbit/s (the average of a variable bitrate)",
       RangeText(&R::text1, BitrateField)},
      {'\0', "bitrate2", Number, "N", kTags, kTagCriteria, "the second bitrate, for between",
       RangeText(&R::text2, BitrateField)},
      {'\0', "bitrate-mode", BitrateMode, "M", kTags, kTagCriteria, "how the bitrate is compared",
       RangeModeValue(BitrateField, BitrateMode)},
      {'\0', "album-artist", Text, "TEXT", kTags, kTagCriteria,
       "the album artist (TPE2), which the window does not show", TextValue(AlbumArtistField)},
      {'\0', "album-artist-mode", TextMode, "M", kTags, kTagCriteria,
       "how the album artist is compared", TextModeValue(AlbumArtistField)},
      {'\0', "composer", Text, "TEXT", kTags, kTagCriteria,
       "the composer (TCOM), which the window does not show", TextValue(ComposerField)},
      {'\0', "composer-mode", TextMode, "M", kTags, kTagCriteria, "how the composer is compared",
       TextModeValue(ComposerField)},
      {'\0', "comment", Text, "TEXT", kTags, kTagCriteria,
       "the comment (COMM), which the window does not show", TextValue(CommentField)},
      {'\0', "comment-mode", TextMode, "M", kTags, kTagCriteria, "how the comment is compared",
       TextModeValue(CommentField)},
      {'\0', "any", Text, "TEXT", kTags, kTagCriteria,
       "met when the artist, the album title, the track title, the album artist or the composer "
       "meets it",
       TextValue(AnyField)},
      {'\0', "any-mode", TextMode, "M", kTags, kTagCriteria,
       "how those five are compared with --any", TextModeValue(AnyField)},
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
       "album, title, genre, track, year, size in bytes, date, length in seconds, bitrate in "
       "kbit/s, sample rate, album_artist, composer, comment",
       Set(&Command::printJson, true)},
      {'\0', "combine", None, "", kNone, kOptions,
       "search by file criteria and tag criteria together: a hit meets all of them",
       SetOption(&SearchOptions::combineGroups, true)},
      {'\0', "no-subdirs", None, "", kNone, kOptions,
       "search DIRECTORY alone, not the directories below it",
       SetOption(&SearchOptions::includeSubdirs, false)},
      {'\0', "and", None, "", kNone, kOptions, "album title AND track title (default: either)",
       SetOption(&SearchOptions::titleOr, false)},
      {'\0', "case-sensitive", None, "", kNone, kOptions,
       "compare texts with upper and lower case distinct",
       SetOption(&SearchOptions::ignoreCase, false)},
      {'\0', "fold-all", None, "", kNone, kOptions,
       "ignore accents, and case beyond A-Z (Unicode case folding; words of letters and "
       "digits in every script), in every text criterion and the genre",
       SetOption(&SearchOptions::foldAll, true)},
      {'\0', "creation-date", None, "", kNone, kOptions,
       "use the creation date instead of the modification date",
       SetOption(&SearchOptions::useCreationDate, true)},
      {'\0', "standard-tags", None, "", kNone, kOptions,
       "read tags as the ID3v2 standards write them (UTF-8, ID3v1)",
       SetOption(&SearchOptions::standardTags, true)},
      {'\0', "all-formats", None, "", kNone, kOptions,
       "search also FLAC, Ogg, Opus and M4A files (.flac, .ogg, .oga, .opus, .m4a, .m4b) by "
       "their own tags and play time, beside the MP3 files",
       SetOption(&SearchOptions::allFormats, true)},
      {'\0', "locale", Locale, "NAME", kNone, kOptions,
       "regional settings of the locale NAME (such as de_DE)",
       [](Command& c, std::string_view, const std::string& v) {
         if (v.empty()) return std::string("--locale needs a locale name such as de_DE");
         c.localeName = v;
         return std::string();
       }},
      {'\0', "max-files", Number, "N", kNone, kOptions,
       "refuse a DIRECTORY of more than N MP3 files (" + LimitDefault(&SearchLimits::maxFiles) +
           ")",
       LimitValue(&SearchLimits::maxFiles)},
      {'\0', "max-hits", Number, "N", kNone, kOptions,
       "refuse a search of more than N hits (" + LimitDefault(&SearchLimits::maxHits) + ")",
       LimitValue(&SearchLimits::maxHits)},
      {'h', "help", None, "", kNone, kOptions, "print this help and exit",
       Set(&Command::kind, CommandKind::Help)},
      {'V', "version", None, "", kNone, kOptions, "print the version and exit",
       Set(&Command::kind, CommandKind::Version)},
  };
  return options;
}
std::vector<std::string_view> Sections() {
  std::vector<std::string_view> sections;
  for (const OptionDef& def : OptionTable()) {
    if (std::find(sections.begin(), sections.end(), def.section) == sections.end()) {
      sections.push_back(def.section);
    }
  }
  return sections;
}

std::vector<std::string_view> ModeWords(ValueKind kind) {
  std::vector<std::string_view> words;
  for (const ModeWord& w : ModeTable(kind)) {
    if (IsShortWord(w.word) && TakesMode(w.mode, kind)) words.push_back(w.word);
  }
  return words;
}

std::optional<int> ParseTextMode(std::string_view word) {
  return ParseMode(word, ValueKind::TextMode);
}

std::optional<int> ParseRangeMode(std::string_view word) {
  return ParseMode(word, ValueKind::RangeMode);
}

std::string CriteriaNotes() {
  return "A criterion is on when any of its options is given. The second value is read for "
         "between, no value for empty. Criteria of the two groups are mixed only with --combine; "
         "the file date and the days never.\nText comparisons M: " +
         ModeList(ValueKind::TextMode) +
         ", or the window's texts (\"contains the word\").\nRange comparisons M: " +
         ModeList(ValueKind::RangeMode) +
         ", or the window's texts (\"bigger than\", \"more than\").\nPlay time comparisons M: " +
         ModeList(ValueKind::PlayTimeMode) +
         ", or the window's texts (\"longer than\"). A play time T stands for the time it "
         "names at the precision it is given in: 4 is 4:00 to 4:59.999, 3:30 is 3:30 to "
         "3:30.999; longer holds from its end on, shorter below its start, between from the "
         "first one's start to the second one's end. A file whose audio stream cannot be read "
         "meets no play-time or bitrate criterion.\nBitrate comparisons M: " +
         ModeList(ValueKind::BitrateMode) + ".";
}

}  // namespace quavora::cli
