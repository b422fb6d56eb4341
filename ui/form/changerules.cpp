#include "ui/form/changerules.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "search/outcome.h"
#include "search/rangematch.h"
#include "ui/form/desktopservices.h"
#include "ui/form/formview.h"
#include "ui/form/mainform.h"

namespace quavora {

namespace {

constexpr CriterionControls Text(std::string_view box, std::string_view mode, std::string_view edit,
                                 std::string_view group) {
  return {.box = box, .mode = mode, .first = edit, .group = group};
}
constexpr CriterionControls Range(std::string_view box, std::string_view mode,
                                  std::string_view first, std::string_view second,
                                  std::string_view group) {
  return {.box = box, .mode = mode, .first = first, .second = second, .group = group};
}

constexpr std::array<CriterionControls, 10> kCriteria{{
    Text("cbFileName", "cboFileName", "edFileName", kFileGroup),
    {"cbFileDate", "cboFileDate", "edFileDate1", "edFileDate2", kFileGroup, "cbFileTime",
     kDateUnchecksTime},
    {"cbFileTime", "cboFileTime", "edFileTime1", "edFileTime2", kFileGroup, "cbFileDate",
     kTimeUnchecksDate},
    Range("cbFileSize", "cboFileSize", "edFileSize1", "edFileSize2", kFileGroup),
    Text("cbArtistName", "cboArtistName", "edArtistName", kTagGroup),
    Text("cbAlbumGenre", {}, "cboGenres", kTagGroup),
    Text("cbAlbumName", "cboAlbumName", "edAlbumName", kTagGroup),
    Text("cbTrackName", "cboTrackName", "edTrackName", kTagGroup),
    Range("cbReleaseYear", "cboReleaseYear", "edReleaseYear1", "edReleaseYear2", kTagGroup),
    Range("cbPlayTime", "cboPlayTime", "edPlayTime1", "edPlayTime2", kTagGroup),
}};

// A checked box selects its group; the date and the days box first uncheck the other one,
// with a warning, and then leave the radio buttons as they are.
void BoxChange(FormView& view, DesktopServices& services, const CriterionControls& c) {
  if (!view.IsChecked(c.box)) return;
  if (!c.excluded.empty() && view.IsChecked(c.excluded)) {
    services.Message(DialogKind::Warning, std::string(kInvalidSelection), std::string(c.warning));
    SetCriterionBox(view, services, c.excluded, false);
    return;
  }
  SelectGroup(view, c.group);
}

// Whether the list has an entry of that text, and whether it shows it.
bool HasEntry(const std::vector<std::string>& items, std::string_view entry) {
  return std::find(items.begin(), items.end(), entry) != items.end();
}
bool Shows(const std::vector<std::string>& items, int index, std::string_view entry) {
  return index >= 0 && static_cast<std::size_t>(index) < items.size() &&
         items[static_cast<std::size_t>(index)] == entry;
}

// Picking a comparison checks the box; for a range it also enables the second edit for
// "between" only, keeping its text. At "is empty" the edits are not read, so they are disabled
// too, keeping their texts, until another comparison is picked.
void ModeChange(FormView& view, DesktopServices& services, const CriterionControls& c) {
  const std::vector<std::string> items = view.Items(c.mode);
  const int index = view.SelectedIndex(c.mode);
  const bool listOn = view.IsEnabled(c.mode);
  if (HasEntry(items, kEmptyEntry))
    view.SetEnabled(c.first, listOn && !Shows(items, index, kEmptyEntry));
  if (!c.second.empty()) view.SetEnabled(c.second, listOn && index == kRangeBetween);
  SetCriterionBox(view, services, c.box, true);
}

// The box is checked while its edits hold text; the second edit counts even when disabled.
void EditChange(FormView& view, DesktopServices& services, const CriterionControls& c) {
  const bool filled =
      !view.Text(c.first).empty() || (!c.second.empty() && !view.Text(c.second).empty());
  SetCriterionBox(view, services, c.box, filled);
}

}  // namespace

std::span<const CriterionControls> QuavoraCriteria() { return kCriteria; }

const CriterionControls* CriterionOf(std::string_view control) {
  if (control.empty()) return nullptr;
  for (const CriterionControls& c : kCriteria)
    if (control == c.box || control == c.mode || control == c.first || control == c.second)
      return &c;
  return nullptr;
}

bool ApplyChangeRule(FormView& view, DesktopServices& services, std::string_view control) {
  const CriterionControls* c = CriterionOf(control);
  if (c == nullptr) return false;
  if (control == c->box)
    BoxChange(view, services, *c);
  else if (control == c->mode)
    ModeChange(view, services, *c);
  else
    EditChange(view, services, *c);
  return true;
}

void SetCriterionBox(FormView& view, DesktopServices& services, std::string_view box,
                     bool checked) {
  // A box set to the state it already has reports nothing.
  if (view.IsChecked(box) == checked) return;
  view.SetChecked(box, checked);
  ApplyChangeRule(view, services, box);
}

void SelectGroup(FormView& view, std::string_view group) {
  view.SetChecked(group, true);
  view.SetChecked(group == kFileGroup ? kTagGroup : kFileGroup, false);
}

}  // namespace quavora
