#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/form/desktopservices.h"

namespace quavora::testing {

// Desktop services that answer the file dialogs from queued answers (cancel when none is
// queued), fail the opening of each path in `openFailures` with its reason, and record every
// dialog and every path asked to be opened.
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
    std::vector<std::string> fileTypes;  // as the dialog lists them
  };

  void Message(DialogKind kind, const std::string& title, const std::string& text) override {
    messages.push_back({kind, title, text});
  }
  std::optional<std::string> ChooseDirectory(const std::string& initialDir,
                                             const std::string& current) override {
    directoryAsked.push_back({initialDir, current});
    return Next(directoryAnswers);
  }
  std::optional<SaveChoice> ChooseSaveFile(const std::string& title, const std::string& initialDir,
                                           std::span<const FileType> types) override {
    SaveAsked asked{title, initialDir, {}, {}};
    if (!types.empty()) asked.defaultSuffix = types.front().suffix;
    for (const FileType& type : types) asked.fileTypes.push_back(FilterText(type));
    saveAsked.push_back(std::move(asked));
    std::optional<std::string> path = Next(saveAnswers);
    if (!path) return std::nullopt;
    std::size_t fileType = 0;
    if (!saveFileTypeAnswers.empty()) {
      fileType = saveFileTypeAnswers.front();
      saveFileTypeAnswers.pop_front();
    }
    return SaveChoice{*path, fileType};
  }
  std::string OpenUrl(const std::string& localPath) override {
    opened.push_back(localPath);
    const auto failure = openFailures.find(localPath);
    return failure == openFailures.end() ? std::string() : failure->second;
  }

  std::vector<Shown> messages;
  std::vector<DirectoryAsked> directoryAsked;
  std::vector<SaveAsked> saveAsked;
  std::vector<std::string> opened;
  std::map<std::string, std::string> openFailures;
  std::deque<std::string> directoryAnswers;
  std::deque<std::string> saveAnswers;
  // The file type chosen with each save answer, by number; the first type when none is queued.
  std::deque<std::size_t> saveFileTypeAnswers;

 private:
  static std::optional<std::string> Next(std::deque<std::string>& answers) {
    if (answers.empty()) return std::nullopt;
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace quavora::testing
