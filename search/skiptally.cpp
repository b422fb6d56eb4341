#include "search/skiptally.h"

#include <system_error>
#include <utility>

#include "platform/listedfile.h"

namespace quavora {

std::string ReadErrorText(int error) { return ListedFileErrorText(error); }

std::string SkipText(const SkippedEntry& entry) {
  const std::string quoted = "\"" + entry.path + "\"";
  const std::string named = (entry.isFile ? "the file " : "the directory ") + quoted;
  switch (entry.reason) {
    case SkipReason::Unreadable:
      return "cannot read " + (entry.isFile ? quoted : named) + ": " + entry.text;
    case SkipReason::PathTooLong:
      return entry.isFile ? "cannot read " + quoted + ": " + entry.text
                          : named + " is left out: path too long";
    case SkipReason::LineBreak:
      return named + " is left out: its name holds a line break";
    case SkipReason::DeviceName:
      return named + " is left out: its name is reserved for a device";
    case SkipReason::Loop:
      return named + " is left out: it is the directory \"" + entry.text + "\" again, a loop";
  }
  return {};
}

void SkipTally::Directory(const std::string& dir, SkipReason reason, const std::string& text) {
  ++counts_.directoriesLeftOut;
  Name({dir, reason, text, false});
  if (env_.onSkipped) env_.onSkipped(dir, reason, text);
}

void SkipTally::FileLeftOut(const std::string& path, SkipReason reason, const std::string& text) {
  // A file whose status call failed is one that cannot be read.
  if (reason == SkipReason::Unreadable) {
    CannotRead(path, text);
    return;
  }
  ++counts_.filesLeftOut;
  Name({path, reason, {}, true});
  if (env_.onFileSkipped) env_.onFileSkipped(path, reason, {});
}

void SkipTally::CannotRead(const std::string& path, const std::string& text) {
  if (!notRead_.insert(path).second) return;
  ++counts_.filesNotRead;
  Name({path, SkipReason::Unreadable, text, true});
  if (env_.onFileSkipped) env_.onFileSkipped(path, SkipReason::Unreadable, text);
}

void SkipTally::Name(SkippedEntry entry) {
  if (named_.size() < kMostNamedSkips) named_.push_back(std::move(entry));
}

}  // namespace quavora
