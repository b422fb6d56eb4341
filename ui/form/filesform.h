#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "search/playlist.h"
#include "ui/form/controls.h"
#include "ui/form/desktopservices.h"

namespace quavora {

// The results window TfFilesMP3 (object fFilesMP3) as data. Its caption is replaced by every
// search with hits.
inline constexpr WindowDef kFilesWindow{"fFilesMP3", "MP3 file information", 204, 39, 1221, 723,
                                        false};

std::span<const ControlDef> FilesMP3Controls();

// The results window may shrink to fit a small screen; the main window keeps its size,
// because its controls have fixed places.
inline constexpr bool kFilesWindowMayShrink = true;

// The note of what a search could not take into account stands below the lines, this high and
// this far from them; the lines memo gives up that room while the note shows.
inline constexpr int kLeftOutHeight = 88;
inline constexpr int kLeftOutGap = 8;

// A control's place in a client area of the given size. The memo of the lines takes the whole
// change; the help text and the buttons stay at the bottom, the buttons at their distance from
// the right edge, and the help text ends before the first button when the window is narrower.
// The note, while it shows, keeps its height below the lines at the memo's width.
Place FilesMP3ControlPlace(const ControlDef& control, int clientWidth, int clientHeight,
                           bool leftOutShown);

// Esc in the results window acts as this button.
inline constexpr std::string_view kFilesCancelButton = "btClose";
// The control that has the keyboard focus each time the window is shown.
inline constexpr std::string_view kFilesStartFocus = "btSave";
inline constexpr std::string_view kFilesMemo = "memoFiles";
inline constexpr std::string_view kFilesLeftOut = "memoLeftOut";

inline constexpr std::string_view kSaveDefaultSuffix = ".txt";

// The file types of Save info's dialog: the result lines as text, the default, or the hits as
// a playlist.
inline constexpr std::array<FileType, 2> kSaveFileTypes{FileType{"Text files", kSaveDefaultSuffix},
                                                        FileType{"Playlists", kPlaylistSuffix}};
inline constexpr std::size_t kPlaylistFileType = 1;

}  // namespace quavora
