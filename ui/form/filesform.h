#pragma once

#include <span>
#include <string_view>

#include "ui/form/controls.h"

namespace quavora {

// The results window TfFilesMP3 (object fFilesMP3) as data. Its caption is replaced by every
// search with hits.
inline constexpr WindowDef kFilesWindow{"fFilesMP3", "MP3 file information", 204, 39, 1221, 723,
                                        false};

std::span<const ControlDef> FilesMP3Controls();

inline constexpr std::string_view kSaveDefaultSuffix = ".txt";

}  // namespace quavora
