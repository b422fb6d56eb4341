#include "search/skiptally.h"

#include "platform/listedfile.h"

namespace quavora {

std::string ReadErrorText(int error) { return ListedFileErrorText(error); }

void SkipTally::Directory(const std::string& dir, SkipReason reason, const std::string& text) {
  ++counts_.directoriesLeftOut;
  if (env_.onSkipped) env_.onSkipped(dir, reason, text);
}

void SkipTally::FileLeftOut(const std::string& path, SkipReason reason, const std::string& text) {
  // A file whose status call failed is one that cannot be read.
  if (reason == SkipReason::Unreadable) {
    CannotRead(path, text);
    return;
  }
  ++counts_.filesLeftOut;
  if (env_.onFileSkipped) env_.onFileSkipped(path, reason, {});
}

void SkipTally::CannotRead(const std::string& path, const std::string& text) {
  if (!notRead_.insert(path).second) return;
  ++counts_.filesNotRead;
  if (env_.onFileSkipped) env_.onFileSkipped(path, SkipReason::Unreadable, text);
}

}  // namespace quavora
