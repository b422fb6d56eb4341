// Where the windows go on screens of several sizes, with and without a window manager's frame,
// and where the results window's controls go when it has shrunk.
#include "ui/form/placement.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/form/filesform.h"
#include "ui/form/mainform.h"

namespace quavora {
namespace {

constexpr FrameMargins kNoFrame{};
// Together these margins take 8 pixels of the width and 32 of the height, which explains the
// differences between the framed and unframed rows below.
constexpr FrameMargins kTitleBar{4, 28, 4, 4};
// The main window's client area holds its menu bar above the controls.
constexpr int kMenuBar = 24;
constexpr WindowPlacement kResults = SpecifiedPlacementOf(kFilesWindow);

// The placements hold a position and a client size, while the available area covers the frame as
// well. On a width of 1280 a client of 1221 therefore lands at 1280 - 1221 = 59 without a frame
// and at 1280 - 1221 - 8 = 51 with one.
struct PlacementRow {
  const char* name;
  WindowPlacement wanted;
  FrameMargins frame;
  Place available;
  // When this is false the client size must survive even if the window then reaches past the area.
  bool mayShrink;
  WindowPlacement expected;
};

class Placement : public ::testing::TestWithParam<PlacementRow> {};

TEST_P(Placement, FitsTheWindowIntoTheAvailableArea) {
  const PlacementRow& row = GetParam();
  EXPECT_EQ(FitPlacement(row.wanted, row.frame, row.available, row.mayShrink), row.expected);
}

// The menu bar is added to the height because the placement covers the whole client area, not just
// the part with the controls.
const WindowPlacement kMain{kQuavoraWindow.left, kQuavoraWindow.top, kQuavoraWindow.clientWidth,
                            kQuavoraWindow.clientHeight + kMenuBar};

// The rows go from moving to shrinking. Under the panel, 736 - 32 leaves 704 of the wanted 723 in
// height, so the window starts at the area's top, 32, and shrinks. The main window needs 743 + 32
// = 775 there, keeps its size and is only moved to the top. In the last row the frame alone
// exceeds 6 by 20, and the client size stops at 0 instead of going negative.
const PlacementRow kRows[] = {
    {"results_on_1920x1080_stay", kResults, kTitleBar, {0, 0, 1920, 1080}, true, kResults},
    {"results_on_1280x1024_without_frame_move_left",
     kResults,
     kNoFrame,
     {0, 0, 1280, 1024},
     true,
     {59, 39, 1221, 723}},
    {"results_on_1280x1024_with_frame_move_left",
     kResults,
     kTitleBar,
     {0, 0, 1280, 1024},
     true,
     {51, 39, 1221, 723}},
    {"results_on_1366x768_without_frame_move_left",
     kResults,
     kNoFrame,
     {0, 0, 1366, 768},
     true,
     {145, 39, 1221, 723}},
    {"results_on_1366x768_with_frame_move_up_and_left",
     kResults,
     kTitleBar,
     {0, 0, 1366, 768},
     true,
     {137, 13, 1221, 723}},
    {"results_under_a_panel_shrink_in_height",
     kResults,
     kTitleBar,
     {0, 32, 1366, 736},
     true,
     {137, 32, 1221, 704}},
    {"results_on_1024x600_shrink_both_ways",
     kResults,
     kNoFrame,
     {0, 0, 1024, 600},
     true,
     {0, 0, 1024, 600}},
    {"results_on_a_second_screen_move_into_it",
     kResults,
     kNoFrame,
     {1920, 0, 1920, 1080},
     true,
     {1920, 39, 1221, 723}},
    {"main_on_1366x768_without_frame_stays", kMain, kNoFrame, {0, 0, 1366, 768}, false, kMain},
    {"main_on_1366x768_with_frame_moves_up_keeping_its_size",
     kMain,
     kTitleBar,
     {0, 0, 1366, 768},
     false,
     {9, 0, 966, 743}},
    {"main_under_a_panel_keeps_its_size_at_the_top",
     kMain,
     kTitleBar,
     {0, 32, 1366, 736},
     false,
     {9, 32, 966, 743}},
    {"frame_larger_than_the_area_leaves_no_client_area",
     kResults,
     kTitleBar,
     {0, 0, 6, 20},
     true,
     {0, 0, 0, 0}},
};

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Screens, Placement, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The one fit rule on the screens people have: under a taskbar, at 100 % and at 150 %, in Qt
// (logical pixels, the system's scale already applied) and in Win32 (device pixels at the
// window's DPI). The frames are those of openbox and of wine's Win32 frame; the main window's
// holds its menu bar.
struct FitRow {
  const char* name;
  FitRequest request;
  double factor;
  WindowPlacement expected;
};

class Fit : public ::testing::TestWithParam<FitRow> {};

TEST_P(Fit, ScalesTheWindowAsAWholeUntilItsFrameFits) {
  const FitRow& row = GetParam();
  const FittedWindow fitted = FitWindow(row.request);
  EXPECT_NEAR(fitted.factor, row.factor, 0.0005);
  EXPECT_EQ(fitted.placement, row.expected);
  const FitRequest& r = row.request;
  const WindowPlacement& p = fitted.placement;
  if (fitted.factor > kMinimumFitFactor) {
    // The frame lies in the available area, and the client keeps its shape.
    EXPECT_GE(p.left, r.available.left);
    EXPECT_GE(p.top, r.available.top);
    EXPECT_LE(p.left + r.frame.left + p.clientWidth + r.frame.right,
              r.available.left + r.available.width);
    EXPECT_LE(p.top + r.frame.top + p.clientHeight + r.frame.bottom,
              r.available.top + r.available.height);
    EXPECT_NEAR(static_cast<double>(p.clientWidth) / p.clientHeight,
                static_cast<double>(r.naturalWidth) / r.naturalHeight, 0.005);
  }
}

constexpr int kQtMenuBar = 24;
constexpr FrameMargins kOpenbox{1, 23 + kQtMenuBar, 1, 4};
constexpr FrameMargins kOpenboxAt150Results{1, 16, 1, 3};  // in logical pixels
constexpr FrameMargins kOpenboxAt150{1, 16 + kQtMenuBar, 1, 3};
constexpr FrameMargins kWine96{4, 42, 4, 4};  // caption, menu bar, borders
constexpr FrameMargins kWine144{6, 57, 6, 6};
constexpr FrameMargins kWineResults{4, 23, 4, 4};
constexpr int kMainW = kQuavoraWindow.clientWidth;
constexpr int kMainH = kQuavoraWindow.clientHeight;
constexpr int kFilesW = kFilesWindow.clientWidth;
constexpr int kFilesH = kFilesWindow.clientHeight;

const FitRow kFitRows[] = {
    {"qt_1366x768_scale_1_under_a_40_pixel_panel",
     {9, 11, kMainW, kMainH, 1.0, kOpenbox, {0, 0, 1366, 728}},
     0.9416,
     {9, 0, 910, 677}},
    {"qt_1920x1080_scale_1_5_under_a_48_pixel_panel",
     {9, 11, kMainW, kMainH, 1.0, kOpenboxAt150, {0, 0, 1280, 688}},
     0.8971,
     {9, 0, 867, 645}},
    {"win32_1366x768_96_dpi_under_a_40_pixel_panel",
     {9, 11, kMainW, kMainH, 1.0, kWine96, {0, 0, 1366, 728}},
     0.9485,
     {9, 0, 916, 682}},
    {"win32_1920x1080_144_dpi_under_a_48_pixel_panel",
     {14, 17, kMainW, kMainH, 1.5, kWine144, {0, 0, 1920, 1032}},
     0.8985,
     {14, 0, 1302, 969}},
    {"win32_1024x600_96_dpi_under_a_40_pixel_taskbar",
     {9, 11, kMainW, kMainH, 1.0, kWine96, {0, 0, 1024, 560}},
     0.7149,
     {9, 0, 691, 514}},
    {"results_1024x600_under_a_40_pixel_taskbar",
     {204, 39, kFilesW, kFilesH, 1.0, kWineResults, {0, 0, 1024, 560}, true},
     0.7372,
     {116, 0, 900, 533}},
    {"results_qt_1920x1080_scale_1_5",
     {204, 39, kFilesW, kFilesH, 1.0, kOpenboxAt150Results, {0, 0, 1280, 688}, true},
     0.9253,
     {148, 0, 1130, 669}},
    {"main_on_1920x1080_at_96_dpi_keeps_its_size_and_place",
     {9, 11, kMainW, kMainH, 1.0, kWine96, {0, 0, 1920, 1040}},
     1.0,
     {9, 11, kMainW, kMainH}},
    {"main_on_a_second_monitor_moves_into_it",
     {9, 11, kMainW, kMainH, 1.0, kWine96, {1920, 0, 1920, 1040}},
     1.0,
     {1920, 11, kMainW, kMainH}},
    {"main_below_the_floor_keeps_its_title_bar_in_the_area",
     {9, 11, kMainW, kMainH, 1.0, kWine96, {0, 0, 640, 400}},
     kMinimumFitFactor,
     {9, 0, 580, 431}},
    {"results_below_the_floor_shrink_into_the_area",
     {204, 39, kFilesW, kFilesH, 1.0, kWineResults, {0, 0, 640, 400}, true},
     kMinimumFitFactor,
     {0, 0, 632, 373}},
};

INSTANTIATE_TEST_SUITE_P(Screens, Fit, ::testing::ValuesIn(kFitRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct AnchorRow {
  const char* name;
  const char* control;
  int clientWidth;
  int clientHeight;
  Place expected;
  bool leftOutShown = false;
};

class ResultsAnchors : public ::testing::TestWithParam<AnchorRow> {};

TEST_P(ResultsAnchors, TheMemoTakesTheChangeAndTheButtonsStayAtTheBottom) {
  const AnchorRow& row = GetParam();
  const ControlDef* control = FindControl(FilesMP3Controls(), row.control);
  ASSERT_NE(control, nullptr);
  const Place place =
      FilesMP3ControlPlace(*control, row.clientWidth, row.clientHeight, row.leftOutShown);
  EXPECT_EQ(place.left, row.expected.left);
  EXPECT_EQ(place.top, row.expected.top);
  EXPECT_EQ(place.width, row.expected.width);
  EXPECT_EQ(place.height, row.expected.height);
}

const AnchorRow kAnchorRows[] = {
    {"memo_at_full_size", "memoFiles", 1221, 723, {32, 16, 1160, 632}},
    {"help_at_full_size", "memoHelp", 1221, 723, {32, 656, 424, 57}},
    {"close_at_full_size", "btClose", 1221, 723, {1072, 672, 120, 31}},
    {"memo_shorter", "memoFiles", 1221, 704, {32, 16, 1160, 613}},
    {"help_stays_at_the_bottom", "memoHelp", 1221, 704, {32, 637, 424, 57}},
    {"save_stays_at_the_bottom", "btSave", 1221, 704, {552, 653, 120, 31}},
    {"memo_narrower", "memoFiles", 1024, 600, {32, 16, 963, 509}},
    {"close_keeps_its_distance_to_the_right_edge", "btClose", 1024, 600, {875, 549, 120, 31}},
    {"play_moves_with_the_other_buttons", "btPlay", 1024, 600, {659, 549, 120, 31}},
    {"help_ends_before_the_first_button", "memoHelp", 1024, 600, {32, 533, 227, 57}},
    {"help_vanishes_when_there_is_no_room", "memoHelp", 600, 600, {32, 533, 0, 57}},
    {"memo_gives_the_note_its_room", "memoFiles", 1221, 723, {32, 16, 1160, 536}, true},
    {"note_below_the_lines", "memoLeftOut", 1221, 723, {32, 560, 1160, 88}, true},
    {"note_stays_below_the_shorter_lines", "memoLeftOut", 1024, 600, {32, 437, 963, 88}, true},
    {"shorter_memo_beside_the_note", "memoFiles", 1024, 600, {32, 16, 963, 413}, true},
    {"buttons_stay_with_the_note", "btClose", 1024, 600, {875, 549, 120, 31}, true},
};

INSTANTIATE_TEST_SUITE_P(Sizes, ResultsAnchors, ::testing::ValuesIn(kAnchorRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavora
