// The controls of the main window at the scales the fit rule gives, with captions widened to
// what a wide face needs.
#include "ui/form/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/form/filesform.h"
#include "ui/form/mainform.h"

namespace quavora {
namespace {

bool Overlap(const Place& a, const Place& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

// What a face wider than the one the places were laid out for needs: 10 pixels a character
// at a 17-pixel height, and the box or circle of a check box or radio button.
std::vector<int> WideFaceNeeds(std::span<const ControlDef> controls, double scale) {
  std::vector<int> needed;
  for (const ControlDef& c : controls) {
    const int box = c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton ? 24 : 0;
    needed.push_back(HasMeasuredCaption(c.kind)
                         ? ScaledLength(static_cast<int>(c.caption.size()) * 10 + box, scale)
                         : 0);
  }
  return needed;
}

class MainWindowLayout : public ::testing::TestWithParam<double> {};

TEST_P(MainWindowLayout, CaptionsGetTheirWidthAndNoTwoControlsOverlap) {
  const double scale = GetParam();
  const auto controls = QuavoraControls();
  const std::vector<int> needed = WideFaceNeeds(controls, scale);
  const int clientWidth = ScaledLength(kQuavoraWindow.clientWidth, scale);
  const std::vector<Place> places = LaidOutPlaces(controls, scale, needed, clientWidth);
  ASSERT_EQ(places.size(), controls.size());
  for (std::size_t i = 0; i < places.size(); ++i) {
    const Place scaled = ScaledPlace(controls[i].place, scale);
    EXPECT_EQ(places[i].left, scaled.left) << controls[i].name;
    EXPECT_EQ(places[i].top, scaled.top) << controls[i].name;
    EXPECT_EQ(places[i].height, scaled.height) << controls[i].name;
    // Every caption of this window has the room its text needs at this face.
    EXPECT_GE(places[i].width, std::max(scaled.width, needed[i])) << controls[i].name;
    EXPECT_LE(places[i].left + places[i].width, clientWidth) << controls[i].name;
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_FALSE(Overlap(places[i], places[j])) << controls[i].name << " " << controls[j].name;
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, MainWindowLayout, ::testing::Values(0.6, 0.7, 0.94, 1.0, 1.4),
                         [](const auto& info) {
                           return "scale_" + std::to_string(static_cast<int>(info.param * 100));
                         });

TEST(Layout, ACaptionWidensOnlyUpToTheControlBesideIt) {
  const ControlDef controls[] = {
      {.kind = ControlKind::CheckBox, .name = "left", .place = {10, 10, 50, 20}},
      {.kind = ControlKind::Edit, .name = "right", .place = {100, 15, 50, 20}},
      {.kind = ControlKind::Label, .name = "below", .place = {10, 40, 50, 20}},
  };
  const int needed[] = {200, 0, 200};
  const std::vector<Place> places = LaidOutPlaces(controls, 1.0, needed, 300);
  EXPECT_EQ(places[0].width, 90);   // up to the edit beside it
  EXPECT_EQ(places[1].width, 50);   // an edit is never widened
  EXPECT_EQ(places[2].width, 200);  // nothing beside it
  const std::vector<Place> narrow = LaidOutPlaces(controls, 1.0, std::vector<int>{20, 0, 0}, 300);
  EXPECT_EQ(narrow[0].width, 50);  // never narrower than its place
}

TEST(Layout, ScaledEdgesKeepTouchingPlacesApart) {
  // Two places that touch in the table still touch, never overlap, whatever the rounding.
  for (const double scale : {0.61, 0.7, 0.93, 1.25, 1.5}) {
    const Place a = ScaledPlace({16, 648, 440, 57}, scale);
    const Place b = ScaledPlace({456, 648, 40, 57}, scale);
    EXPECT_EQ(a.left + a.width, b.left) << scale;
  }
  EXPECT_EQ(ScaledPlace({856, 674, 96, 31}, 1.5).left, 1284);
  EXPECT_EQ(ScaledFontPixels(17, 1.5), 26);
  EXPECT_EQ(ScaledFontPixels(0, 1.5), 0);
}

struct FittingRow {
  const char* name;
  int wanted;
  int fitsUpTo;  // the largest height at which the text fits; 0 when it fits at none
  int chosen;
};

class LargestFitting : public ::testing::TestWithParam<FittingRow> {};

TEST_P(LargestFitting, TakesTheLargestHeightThatFitsAndNeverMoreThanWanted) {
  const FittingRow& row = GetParam();
  std::vector<int> asked;
  const int chosen = LargestFittingPixels(row.wanted, [&](int pixels) {
    asked.push_back(pixels);
    return pixels <= row.fitsUpTo;
  });
  EXPECT_EQ(chosen, row.chosen);
  for (const int pixels : asked) EXPECT_LE(pixels, row.wanted);
}

const FittingRow kFittingRows[] = {
    {"fits_as_wanted", 15, 20, 15},
    {"one_smaller", 15, 14, 14},
    {"several_smaller", 15, 9, 9},
    {"none_fits_stops_at_the_smallest", 15, 0, kSmallestTextPixels},
    {"wanted_below_the_smallest_stays", 4, 0, 4},
};

INSTANTIATE_TEST_SUITE_P(Heights, LargestFitting, ::testing::ValuesIn(kFittingRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavora
