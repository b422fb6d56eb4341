#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/form/desktopservices.h"

namespace quavora::testing {

// Desktop services that answer the file dialogs from queued answers (cancel when none is
// queued) and record every dialog and every opened path.
class RecordingServices final : public DesktopServices {
 public:
  struct Shown {
    DialogKind kind;
    std::string title;
    std::string text;
  };
  struct DirectoryAsked {
    std::string initialDir;
    std::string current;
  };
  struct SaveAsked {
    std::string title;
    std::string initialDir;
    std::string defaultSuffix;
  };

  void Message(DialogKind kind, const std::string& title, const std::string& text) override {
    messages.push_back({kind, title, text});
  }
  std::optional<std::string> ChooseDirectory(const std::string& initialDir,
                                             const std::string& current) override {
    directoryAsked.push_back({initialDir, current});
    return Next(directoryAnswers);
  }
  std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string& initialDir,
                                            const std::string& defaultSuffix) override {
    saveAsked.push_back({title, initialDir, defaultSuffix});
    return Next(saveAnswers);
  }
  void OpenUrl(const std::string& localPath) override { opened.push_back(localPath); }

  std::vector<Shown> messages;
  std::vector<DirectoryAsked> directoryAsked;
  std::vector<SaveAsked> saveAsked;
  std::vector<std::string> opened;
  std::deque<std::string> directoryAnswers;
  std::deque<std::string> saveAnswers;

 private:
  static std::optional<std::string> Next(std::deque<std::string>& answers) {
    if (answers.empty()) return std::nullopt;
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace quavora::testing
