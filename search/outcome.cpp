#include "search/outcome.h"

#include <utility>

namespace quavora {

SearchOutcome MessageOutcome(OutcomeKind kind, DialogKind dialog, std::string title,
                             std::string text) {
  SearchOutcome outcome;
  outcome.kind = kind;
  outcome.dialog = dialog;
  outcome.title = std::move(title);
  outcome.text = std::move(text);
  return outcome;
}

SearchOutcome ListFileFailure(std::string text) {
  return MessageOutcome(OutcomeKind::ListFileError, DialogKind::Error, "Error", std::move(text));
}

SearchOutcome StoppedOutcome() {
  return MessageOutcome(OutcomeKind::Stopped, DialogKind::None, {}, {});
}

}  // namespace quavora
