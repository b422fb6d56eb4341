#pragma once

#include <span>
#include <string_view>

namespace quavora {

class DesktopServices;
class FormView;

inline constexpr std::string_view kFileGroup = "rbSearchFiles";
inline constexpr std::string_view kTagGroup = "rbSearchTags";
inline constexpr std::string_view kInvalidSelection = "Invalid selection";
inline constexpr std::string_view kDateUnchecksTime =
    "File date and file time can't be checked both! File time will be UNchecked";
inline constexpr std::string_view kTimeUnchecksDate =
    "File date and file time can't be checked both! File date will be UNchecked";

// The controls of one criterion of the main window. A text criterion has one edit, a range
// criterion two; the genre criterion has no comparison list and its drop-down box in place of
// the edit. The date and the days criteria exclude each other.
struct CriterionControls {
  std::string_view box{};
  std::string_view mode{};      // the comparison list, empty for the genre
  std::string_view first{};     // the edit, or the genre box
  std::string_view second{};    // the second edit of a range, empty for a text criterion
  std::string_view group{};     // the radio button that checking the box selects
  std::string_view excluded{};  // the box that cannot be checked beside this one, or empty
  std::string_view warning{};   // shown when it was checked
};

std::span<const CriterionControls> QuavoraCriteria();

// The criterion that the control belongs to, or null.
const CriterionControls* CriterionOf(std::string_view control);

// The change rule of a criteria control that the user changed (its handler is the control's
// name followed by "Change"); false when the control has no change rule. The rules run their
// own follow-on rules: checking a box applies at once what that implies.
bool ApplyChangeRule(FormView& view, DesktopServices& services, std::string_view control);

// Sets a criterion box and, if its check mark changed, runs the box's rule.
void SetCriterionBox(FormView& view, DesktopServices& services, std::string_view box, bool checked);

// Selects one radio button of the two groups and deselects the other.
void SelectGroup(FormView& view, std::string_view group);

}  // namespace quavora
