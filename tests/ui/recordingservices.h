/*
 * Stands in for the user in window tests. A test fills the two answer queues before it triggers a
 * dialog, the overrides note their arguments and take the oldest answer, and the test then reads
 * the public records. The dialogs return at once, so nothing waits for input.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "ui/desktopservices.h"

namespace quavora::testing {

// Desktop services that answer the file dialogs from queued answers (cancel when none is
// queued) and record every dialog and every opened path.
class RecordingServices final : public DesktopServices {
 public:
  struct Shown {
    DialogKind kind;
    QString title;
    QString text;
  };
  struct DirectoryAsked {
    QString initialDir;
    QString current;
  };
  struct SaveAsked {
    QString title;
    QString initialDir;
    QString defaultSuffix;
  };

  void Message(DialogKind kind, const QString& title, const QString& text) override {
    messages.push_back({kind, title, text});
  }
  std::optional<QString> ChooseDirectory(const QString& initialDir,
                                         const QString& current) override {
    directoryAsked.push_back({initialDir, current});
    return Next(directoryAnswers);
  }
  std::optional<QString> ChooseSaveFile(const QString& title, const QString& initialDir,
                                        const QString& defaultSuffix) override {
    saveAsked.push_back({title, initialDir, defaultSuffix});
    return Next(saveAnswers);
  }
  void OpenUrl(const QString& localPath) override { opened.append(localPath); }

  std::vector<Shown> messages;
  std::vector<DirectoryAsked> directoryAsked;
  std::vector<SaveAsked> saveAsked;
  QStringList opened;
  // Save answers have a queue of their own, so the order between directory and save dialogs does
  // not matter, only the order within each kind.
  std::deque<QString> directoryAnswers;
  std::deque<QString> saveAnswers;

 private:
  // Uses each answer once: with "a" and "b" queued, three calls give "a", "b" and nullopt.
  static std::optional<QString> Next(std::deque<QString>& answers) {
    if (answers.empty()) return std::nullopt;
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace quavora::testing
