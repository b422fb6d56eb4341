#pragma once

#include <string>
#include <vector>

#include "search/searchstate.h"

namespace quavora::testing {

// What a run told of the directories and files it could not take into account, one text
// each: "dir PATH: WHY" or "file PATH: WHY", WHY the reason or the system's words.
struct SkipRecorder {
  std::vector<std::string> told;

  static const char* ReasonText(SkipReason reason) {
    switch (reason) {
      case SkipReason::Unreadable:
        return "unreadable";
      case SkipReason::PathTooLong:
        return "path too long";
      case SkipReason::LineBreak:
        return "line break";
      case SkipReason::DeviceName:
        return "device name";
      case SkipReason::Loop:
        return "loop";
    }
    return "";
  }

  // Hooks the recorder into the environment's two callbacks.
  void Hook(SearchEnvironment& env) {
    env.onSkipped = [this](const std::string& dir, SkipReason reason, const std::string& text) {
      // A loop's text names the directory above that it is.
      if (reason == SkipReason::Loop) {
        told.push_back("dir " + dir + ": loop to " + text);
      } else {
        told.push_back("dir " + dir + ": " + (text.empty() ? ReasonText(reason) : text));
      }
    };
    env.onFileSkipped = [this](const std::string& path, SkipReason reason,
                               const std::string& text) {
      told.push_back("file " + path + ": " + (text.empty() ? ReasonText(reason) : text));
    };
  }
};

}  // namespace quavora::testing
