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

std::string NotEnoughMemoryText(std::string_view directory) {
  std::string text = "Not enough memory to search \"";
  text += directory;
  text += '"';
  return text;
}

RunEnd OutOfMemoryEnd(std::string_view directory) {
  return MessageEnd(OutcomeKind::OutOfMemory, DialogKind::Error, "Error",
                    NotEnoughMemoryText(directory));
}

}  // namespace quavora
