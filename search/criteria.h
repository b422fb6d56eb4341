#pragma once

#include <cstdint>
#include <string>

#include "base/calendar.h"
#include "base/regional.h"
#include "search/rangematch.h"
#include "search/textmatch.h"

namespace quavora {

// One text criterion as the window holds it: its check box, its comparison list, its edit.
struct TextCriterionInput {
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
  TextCriterionInput name;
  RangeCriterionInput date;
  RangeCriterionInput days;
  RangeCriterionInput size;
};

struct TagCriteriaInput {
  TextCriterionInput artist;
  TextCriterionInput album;
  TextCriterionInput title;
  bool genreOn = false;
  std::string genre;
  RangeCriterionInput year;
};

struct FileCriteria {
  std::string fileName;
  DateKey dateLow = 0;
  DateKey dateHigh = 0;
  std::int32_t sizeLow = 0;
  std::int32_t sizeHigh = 0;
};

struct TagCriteria {
  std::string artist;
  std::string album;
  std::string title;
  std::string genre;
  std::int32_t yearLow = 0;
  std::int32_t yearHigh = 0;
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

Validation<FileCriteria> ValidateFileCriteria(const FileCriteriaInput& input,
                                              const RegionalSettings& settings,
                                              const CivilDate& today);
Validation<TagCriteria> ValidateTagCriteria(const TagCriteriaInput& input);

}  // namespace quavora
