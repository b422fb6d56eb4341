#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "search/resultssink.h"

class QPlainTextEdit;
class QPushButton;

namespace quavora {

class DesktopServices;

// The results window: the lines of the last search with hits, saved as a text file or used
// to open the directory of a highlighted file or to play it.
class TfFilesMP3 : public QWidget, public ResultsSink {
  Q_OBJECT

 public:
  explicit TfFilesMP3(DesktopServices& services, QWidget* parent = nullptr);

  // The hand-over of a search with hits: caption, dialog title and lines replace the old
  // ones, and the window is shown and brought to the front without waiting for it.
  void ShowResultLines(ResultsHandOver handOver) override;

  // The number (1 to hitCount) of the first line that contains the highlighted text, or -1.
  int FindSelectedLine(std::int32_t hitCount) const;

  QString SaveTitle() const { return saveTitle_; }
  std::int32_t HitCount() const { return hitCount_; }

 public slots:
  void btSaveClick();
  void btBrowseClick();
  void btPlayClick();
  void btCloseClick();

 private:
  // The full path of the file of the highlighted line, or empty after the error dialog.
  std::string SelectedPath();

  DesktopServices& services_;
  QString saveTitle_;
  std::vector<std::string> lines_;
  // The path of each line's file as the search handed it over, so that a line always opens
  // its own file, also after a later search has changed the list file.
  std::vector<std::string> paths_;
  std::int32_t hitCount_ = 0;

  QPlainTextEdit* memoFiles;
  QPlainTextEdit* memoHelp;
  QPushButton* btSave;
  QPushButton* btBrowse;
  QPushButton* btPlay;
  QPushButton* btClose;
};

}  // namespace quavora
