#pragma once

#include <string>
#include <string_view>

namespace quavora::cli {

// The text as a terminal may safely show it: every control character (C0, DEL, and C1 as
// UTF-8 encodes it, U+0080 to U+009F) becomes "?", as ls shows them, so that tag text or a
// file name cannot retitle the terminal or clear its screen. A stray byte of the C1 range
// (Latin-1 tag text) becomes "?" as well; other bytes stay as they are.
std::string TerminalSafe(std::string_view text);

}  // namespace quavora::cli
