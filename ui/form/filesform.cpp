#include "ui/form/filesform.h"

#include <algorithm>
#include <array>

namespace quavora {

namespace {

using K = ControlKind;

constexpr ControlDef Button(std::string_view name, std::string_view caption, Place place, int tab,
                            char key) {
  return {.kind = K::Button,
          .name = name,
          .caption = caption,
          .place = place,
          .tabOrder = tab,
          .accessKey = key};
}

constexpr std::array kControls{
    // Last in the focus order, so a keyboard user can reach the lines and highlight one. A
    // screen reader names it after the window's title, which says what the lines are.
    ControlDef{.kind = K::Memo,
               .name = "memoFiles",
               .place = {32, 16, 1160, 632},
               .font = {13, false},
               .tabOrder = 5,
               .labelledBy = kFilesWindow.name},
    ControlDef{.kind = K::HelpMemo,
               .name = "memoHelp",
               .caption = "Save the MP3 file info or select a file to open its containing "
                          "directory or to play it using your default audio player.",
               .place = {32, 656, 424, 57},
               .font = {15, false},
               .accessibleName = "Help"},
    Button("btSave", "Save info", {552, 672, 120, 31}, 1, 'S'),
    Button("btBrowse", "Open directory", {704, 672, 120, 31}, 2, 'O'),
    Button("btPlay", "Play file", {856, 672, 120, 31}, 3, 'P'),
    Button("btClose", "Close", {1072, 672, 120, 31}, 4, 'C'),
    // What the search could not take into account, below the lines: shown only after a
    // search that left something out, the lines memo then giving up its room.
    ControlDef{.kind = K::Memo,
               .name = "memoLeftOut",
               .place = {32, 648 - kLeftOutHeight, 1160, kLeftOutHeight},
               .font = {13, false},
               .tabOrder = 6,
               .accessibleName = "Left out or not read"},
};

}  // namespace

std::span<const ControlDef> FilesMP3Controls() { return kControls; }

Place FilesMP3ControlPlace(const ControlDef& control, int clientWidth, int clientHeight,
                           bool leftOutShown) {
  const int dw = clientWidth - kFilesWindow.clientWidth;
  const int dh = clientHeight - kFilesWindow.clientHeight;
  Place place = control.place;
  switch (control.kind) {
    case ControlKind::Memo:
      place.width = std::max(0, place.width + dw);
      if (control.name == kFilesLeftOut) {
        place.top += dh;
      } else {
        const int given = leftOutShown ? kLeftOutHeight + kLeftOutGap : 0;
        place.height = std::max(0, place.height + dh - given);
      }
      break;
    case ControlKind::Button:
      place.left += dw;
      place.top += dh;
      break;
    default: {
      place.top += dh;
      // The help text keeps its gap to the first button, which moves left with a narrower
      // window.
      const ControlDef* first = FindControl(kControls, "btSave");
      const int gap = first->place.left - (control.place.left + control.place.width);
      const int room = first->place.left + dw - gap - place.left;
      place.width = std::clamp(room, 0, control.place.width);
      break;
    }
  }
  return place;
}

}  // namespace quavora
