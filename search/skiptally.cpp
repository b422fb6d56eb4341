#include "search/skiptally.h"

#include <system_error>

#include "platform/filebytesource.h"

namespace quavora {

std::string ReadErrorText(int error) {
  if (error == kNotARegularFile) return std::string(kNotAFileText);
  return std::generic_category().message(error);
}

void SkipTally::Directory(const std::string& dir, SkipReason reason, const std::string& text) {
  ++counts_.directoriesLeftOut;
  if (env_.onSkipped) env_.onSkipped(dir, reason, text);
}

void SkipTally::FileLeftOut(const std::string& path, SkipReason reason) {
  ++counts_.filesLeftOut;
  if (env_.onFileSkipped) env_.onFileSkipped(path, reason, {});
}

void SkipTally::CannotRead(const std::string& path, const std::string& text) {
  if (!notRead_.insert(path).second) return;
  ++counts_.filesNotRead;
  if (env_.onFileSkipped) env_.onFileSkipped(path, SkipReason::Unreadable, text);
}

}  // namespace quavora
