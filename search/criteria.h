#pragma once

#include <cstdint>
#include <string>

#include "base/calendar.h"
#include "base/regional.h"
#include "search/playtime.h"
#include "search/rangematch.h"
#include "search/textmatch.h"

namespace quavora {

// One text criterion: its check box, its comparison (a TextMode) and its text. As the window
// holds it the text is what the edit holds; validated, it is the text to compare, empty while
// the criterion is off.
struct TextCriterion {
  bool on = false;
  int mode = kTextContains;
  std::string text;
};

// One range criterion: check box, comparison list and its two edits (the second is read only
// for "between").
struct RangeCriterionInput {
  bool on = false;
  int mode = kRangeAbove;
  std::string text1;
  std::string text2;
};

struct FileCriteriaInput {
  TextCriterion name;
  RangeCriterionInput date;
  RangeCriterionInput days;
  RangeCriterionInput size;
};

struct TagCriteriaInput {
  TextCriterion artist;
  TextCriterion album;
  TextCriterion title;
  bool genreOn = false;
  std::string genre;
  RangeCriterionInput year;
  // The play time as typed (ReadPlayTime), and the average bitrate in kbit/s, which only the
  // command line gives; both are compared with the file's audio stream.
  RangeCriterionInput playTime;
  RangeCriterionInput bitrate;
  // The command line's criteria that the window does not show.
  TextCriterion albumArtist;
  TextCriterion composer;
  TextCriterion comment;
  TextCriterion any;  // met when artist, album, track title, album artist or composer meets it
};

// A range criterion ready to compare: on, its comparison (a RangeMode) and its bounds. `high`
// is read only for "between" and then low <= high; off, both are 0.
struct RangeCriterion {
  bool on = false;
  int mode = kRangeAbove;
  std::int32_t low = 0;
  std::int32_t high = 0;
};

// The genre is compared for equality only, so it has no comparison of its own.
struct GenreCriterion {
  bool on = false;
  std::string text;  // without the genre list's marker
};

struct FileCriteria {
  TextCriterion fileName;
  // The file date and the days since it share one range of DateKeys (dateLow, dateHigh): days
  // are turned into the keys of the days back. It is on when either is, in the comparison of
  // the file date when that is on, else in that of the days.
  RangeCriterion date;
  RangeCriterion size;  // whole megabytes (sizeLow, sizeHigh)
};

struct TagCriteria {
  TextCriterion artist;
  TextCriterion album;
  TextCriterion title;
  GenreCriterion genre;
  RangeCriterion year;  // yearLow, yearHigh
  PlayTimeCriterion playTime;
  RangeCriterion bitrate;  // kbit/s
  TextCriterion albumArtist;
  TextCriterion composer;
  TextCriterion comment;
  TextCriterion any;
};

enum class ValidationStatus {
  Valid,
  Invalid,            // message: the first problem found, shown as "Invalid input data"
  ConversionFailure,  // message: "TEXT" is an invalid integer
};

template <class Criteria>
struct Validation {
  Criteria criteria;
  ValidationStatus status = ValidationStatus::Valid;
  std::string message;
};

// Each checks the criteria that are on in the window's order and returns the first problem. A
// text criterion at "is empty", and the year at "is empty", have no text to check.
Validation<FileCriteria> ValidateFileCriteria(const FileCriteriaInput& input,
                                              const RegionalSettings& settings,
                                              const CivilDate& today);
Validation<TagCriteria> ValidateTagCriteria(const TagCriteriaInput& input);

}  // namespace quavora
