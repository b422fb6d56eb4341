#include "search/criteria.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "base/intread.h"
#include "search/dateread.h"

namespace quavora {
namespace {

// The genre list shows these markers behind main and personal genres.
inline constexpr std::string_view kMainGenreMarker = " (M)";
inline constexpr std::string_view kPersonalGenreMarker = " (-)";

// Collects the first problem; every later step asks `ok()` before it runs.
template <class Criteria>
class Checker {
 public:
  explicit Checker(Validation<Criteria>& result) : result_(result) {}

  bool ok() const { return result_.status == ValidationStatus::Valid; }

  // Overwrites whatever message is there; the first problem survives because callers get here only
  // while the result is still valid.
  void Fail(std::string message) {
    result_.status = ValidationStatus::Invalid;
    result_.message = std::move(message);
  }

  // The text as an integer; an unreadable text ends the validation as a conversion failure.
  std::optional<std::int32_t> Integer(const std::string& text) {
    // A caller that gets none needs no else branch, because the status and message are already set
    // here.
    const std::optional<std::int32_t> value = ReadInteger(text);
    if (!value) {
      result_.status = ValidationStatus::ConversionFailure;
      result_.message = InvalidIntegerMessage(text);
    }
    return value;
  }

 private:
  Validation<Criteria>& result_;
};

// The key of the day `days` days before today. Keys of days beyond the years a key can hold
// are clamped, which keeps them below (or above) every file date, as the days mean.
DateKey KeyOfDaysBack(const CivilDate& today, std::int32_t days) {
  // Widened before the negation, because -2147483648 has no positive 32-bit counterpart. A
  // negative count gives a day after today.
  const CivilDate date = MoveDays(today, -static_cast<std::int64_t>(days));
  // Year, month and day become decimal digits, so 5 March 2024 gives 20240305 and keys sort as the
  // dates do. The sum is 64-bit so that a very large year reaches the clamp without overflowing.
  const std::int64_t key =
      static_cast<std::int64_t>(date.year) * 10000 + date.month * 100 + date.day;
  return static_cast<DateKey>(std::clamp<std::int64_t>(key, std::numeric_limits<DateKey>::min(),
                                                       std::numeric_limits<DateKey>::max()));
}

// Erases only the first occurrence, wherever it stands; a text without the marker stays as it is.
void RemoveFirst(std::string& text, std::string_view marker) {
  const std::size_t pos = text.find(marker);
  if (pos != std::string::npos) text.erase(pos, marker.size());
}

// The check state and comparison pass unchanged; validation fills in the text or the bounds.
TextCriterion Untyped(const TextCriterion& input) { return {input.on, input.mode, {}}; }
RangeCriterion Unbounded(bool on, int mode) { return {on, mode, 0, 0}; }

void ValidateText(Checker<TagCriteria>& check, const TextCriterion& input, TextCriterion& target,
                  const char* emptyMessage) {
  if (!check.ok() || !input.on || input.mode == kTextEmpty) return;
  if (input.text.empty()) {
    check.Fail(emptyMessage);
  } else {
    target.text = input.text;
  }
}

// What a file criterion is read against, beside its input.
struct FileContext {
  const RegionalSettings& settings;
  const CivilDate& today;
};

using FileCheck = Checker<FileCriteria>;

void CheckName(FileCheck& check, const FileCriteriaInput& input, const FileContext&,
               FileCriteria& c) {
  if (!input.name.on || input.name.mode == kTextEmpty) return;
  if (input.name.text.empty()) {
    check.Fail("No file name specified!");
  } else {
    c.fileName.text = input.name.text;
  }
}

void CheckDate(FileCheck& check, const FileCriteriaInput& input, const FileContext& context,
               FileCriteria& c) {
  if (!input.date.on) return;
  const bool between = input.date.mode == kRangeBetween;
  const std::optional<CivilDate> first =
      ReadDate(input.date.text1, context.settings, context.today);
  std::optional<CivilDate> second;
  if (!first) {
    check.Fail("The date's format is different from dd.mm.yyyy!");
  } else if (between && !(second = ReadDate(input.date.text2, context.settings, context.today))) {
    check.Fail("The end date's format is different from dd.mm.yyyy!");
  } else {
    c.date.low = DateKeyOf(*first);
    if (between) {
      c.date.high = DateKeyOf(*second);
      if (c.date.low > c.date.high) std::swap(c.date.low, c.date.high);
    }
  }
}

// The days since the file's date share the date's range: they become the keys of the days back.
void CheckDays(FileCheck& check, const FileCriteriaInput& input, const FileContext& context,
               FileCriteria& c) {
  if (!input.days.on) return;
  if (input.days.text1.empty()) {
    check.Fail("No file time specified!");
    return;
  }
  const auto first = check.Integer(input.days.text1);
  if (!first) return;
  c.date.low = KeyOfDaysBack(context.today, *first);
  if (input.days.mode != kRangeBetween) return;
  if (input.days.text2.empty()) {
    check.Fail("No ending file time specified!");
  } else if (const auto second = check.Integer(input.days.text2)) {
    // The larger number of days gives the earlier date, so it becomes the low bound.
    c.date.high = KeyOfDaysBack(context.today, *second);
    if (c.date.low > c.date.high) std::swap(c.date.low, c.date.high);
  }
}

void CheckSize(FileCheck& check, const FileCriteriaInput& input, const FileContext&,
               FileCriteria& c) {
  if (!input.size.on) return;
  // An empty size edit counts as 0, which is refused below.
  const auto readSize = [&](const std::string& text) -> std::optional<std::int32_t> {
    return text.empty() ? std::optional<std::int32_t>(0) : check.Integer(text);
  };
  const auto first = readSize(input.size.text1);
  if (!first) return;
  c.size.low = *first;
  if (c.size.low <= 0) {
    check.Fail("File size must be greater than 0!");
    return;
  }
  if (input.size.mode != kRangeBetween) return;
  if (const auto second = readSize(input.size.text2)) {
    c.size.high = *second;
    if (c.size.high <= 0) {
      check.Fail("End file size must be greater than 0!");
    } else if (c.size.low > c.size.high) {
      std::swap(c.size.low, c.size.high);
    }
  }
}

// A row per criterion, checked in the window's order; the first problem ends the validation.
using FileCriterionCheck = void (*)(FileCheck&, const FileCriteriaInput&, const FileContext&,
                                    FileCriteria&);
constexpr std::array<FileCriterionCheck, 4> kFileCriterionChecks{CheckName, CheckDate, CheckDays,
                                                                 CheckSize};

// Read after the release year: an empty first edit, then a text that is no time, then, for
// "between", a second text that is no time; reversed spans are put in order.
void CheckPlayTime(Checker<TagCriteria>& check, const RangeCriterionInput& input,
                   PlayTimeCriterion& c) {
  if (!check.ok() || !input.on) return;
  if (input.text1.empty()) {
    check.Fail("No play time specified!");
    return;
  }
  const std::optional<PlayTimeSpan> first = ReadPlayTime(input.text1);
  if (!first) {
    check.Fail("The play time's format is different from m:ss!");
    return;
  }
  c.first = *first;
  if (input.mode != kRangeBetween) return;
  const std::optional<PlayTimeSpan> second = ReadPlayTime(input.text2);
  if (!second) {
    check.Fail("The end play time's format is different from m:ss!");
    return;
  }
  c.second = *second;
  OrderPlayTimes(c.first, c.second);
}

// As the size: whole numbers above 0, an empty text counting as 0.
void CheckBitrate(Checker<TagCriteria>& check, const RangeCriterionInput& input,
                  RangeCriterion& c) {
  if (!check.ok() || !input.on) return;
  const auto read = [&](const std::string& text) -> std::optional<std::int32_t> {
    return text.empty() ? std::optional<std::int32_t>(0) : check.Integer(text);
  };
  const auto first = read(input.text1);
  if (!first) return;
  c.low = *first;
  if (c.low <= 0) {
    check.Fail("Bitrate must be greater than 0!");
    return;
  }
  if (input.mode != kRangeBetween) return;
  if (const auto second = read(input.text2)) {
    c.high = *second;
    if (c.high <= 0) {
      check.Fail("End bitrate must be greater than 0!");
    } else if (c.low > c.high) {
      std::swap(c.low, c.high);
    }
  }
}

}  // namespace

Validation<FileCriteria> ValidateFileCriteria(const FileCriteriaInput& input,
                                              const RegionalSettings& settings,
                                              const CivilDate& today) {
  Validation<FileCriteria> result;
  FileCheck check(result);
  FileCriteria& c = result.criteria;
  c.fileName = Untyped(input.name);
  c.date =
      Unbounded(input.date.on || input.days.on, input.date.on ? input.date.mode : input.days.mode);
  c.size = Unbounded(input.size.on, input.size.mode);
  const FileContext context{settings, today};
  for (const FileCriterionCheck criterion : kFileCriterionChecks) {
    if (!check.ok()) break;
    criterion(check, input, context, c);
  }
  return result;
}

Validation<TagCriteria> ValidateTagCriteria(const TagCriteriaInput& input) {
  Validation<TagCriteria> result;
  Checker<TagCriteria> check(result);
  TagCriteria& c = result.criteria;
  c.artist = Untyped(input.artist);
  c.album = Untyped(input.album);
  c.title = Untyped(input.title);
  c.genre.on = input.genreOn;
  c.year = Unbounded(input.year.on, input.year.mode);
  c.albumArtist = Untyped(input.albumArtist);
  c.composer = Untyped(input.composer);
  c.comment = Untyped(input.comment);
  c.any = Untyped(input.any);

  ValidateText(check, input.artist, c.artist, "No artist name specified!");
  ValidateText(check, input.album, c.album, "No album title specified!");
  ValidateText(check, input.title, c.title, "No track title specified!");

  if (check.ok() && input.genreOn) {
    if (input.genre.empty()) {
      check.Fail("No album genre specified!");
    } else {
      c.genre.text = input.genre;
      RemoveFirst(c.genre.text, kMainGenreMarker);
      RemoveFirst(c.genre.text, kPersonalGenreMarker);
    }
  }

  if (check.ok() && input.year.on && input.year.mode != kRangeEmpty) {
    const bool between = input.year.mode == kRangeBetween;
    if (input.year.text1.empty()) {
      check.Fail("No album year specified!");
    } else if (const auto first = check.Integer(input.year.text1)) {
      c.year.low = *first;
      if (between) {
        if (input.year.text2.empty()) {
          check.Fail("No album year specified!");
        } else if (const auto second = check.Integer(input.year.text2)) {
          c.year.high = *second;
          if (c.year.low > c.year.high) std::swap(c.year.low, c.year.high);
        }
      }
    }
  }

  c.playTime.on = input.playTime.on;
  c.playTime.mode = input.playTime.mode;
  CheckPlayTime(check, input.playTime, c.playTime);
  c.bitrate = Unbounded(input.bitrate.on, input.bitrate.mode);
  CheckBitrate(check, input.bitrate, c.bitrate);
  ValidateText(check, input.albumArtist, c.albumArtist, "No album artist specified!");
  ValidateText(check, input.composer, c.composer, "No composer specified!");
  ValidateText(check, input.comment, c.comment, "No comment specified!");
  ValidateText(check, input.any, c.any, "No text specified for any tag field!");
  return result;
}

}  // namespace quavora
