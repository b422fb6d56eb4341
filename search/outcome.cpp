#include "search/outcome.h"

#include <utility>

namespace quavora {

RunEnd MessageEnd(OutcomeKind kind, DialogKind dialog, std::string title, std::string text) {
  return RunEnd{kind, dialog, std::move(title), std::move(text)};
}

RunEnd ListFileFailure(std::string text) {
  return MessageEnd(OutcomeKind::ListFileError, DialogKind::Error, "Error", std::move(text));
}

RunEnd StoppedEnd() { return MessageEnd(OutcomeKind::Stopped, DialogKind::None, {}, {}); }

}  // namespace quavora
