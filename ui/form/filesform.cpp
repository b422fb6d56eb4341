#include "ui/form/filesform.h"

#include <array>

namespace quavora {

namespace {

using K = ControlKind;

constexpr ControlDef Button(std::string_view name, std::string_view caption, Place place, int tab) {
  return {.kind = K::Button, .name = name, .caption = caption, .place = place, .tabOrder = tab};
}

constexpr std::array kControls{
    ControlDef{
        .kind = K::Memo, .name = "memoFiles", .place = {32, 16, 1160, 632}, .font = {13, false}},
    ControlDef{.kind = K::HelpMemo,
               .name = "memoHelp",
               .caption = "Save the MP3 file info or select a file to open its containing "
                          "directory or to play it using your default audio player.",
               .place = {32, 656, 424, 57},
               .font = {15, false}},
    Button("btSave", "Save info", {552, 672, 120, 31}, 1),
    Button("btBrowse", "Open directory", {704, 672, 120, 31}, 2),
    Button("btPlay", "Play file", {856, 672, 120, 31}, 3),
    Button("btClose", "Close", {1072, 672, 120, 31}, 4),
};

}  // namespace

std::span<const ControlDef> FilesMP3Controls() { return kControls; }

}  // namespace quavora
