#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/resultssink.h"

namespace quavora {

class DesktopServices;
class FormView;
struct MemoSelection;

inline constexpr std::string_view kSelectFirst = "You must select a file before using this button!";

// A highlight made by a triple-click holds the whole line and its paragraph end (U+2029 in
// Qt, CR LF in a Win32 edit); one such end is dropped, so the line it ends is found.
std::string_view WithoutParagraphEnd(std::string_view selected);

// The number (1 to hitCount) of the shown line in which the highlight starts, or -1: for no
// highlight, a bare caret, or a highlight over a line break (but the one paragraph end that
// a triple-click takes with its line), and for a line past the hit count or the shown lines.
int FindSelectedLine(const MemoSelection& selection, std::size_t lineCount, std::int32_t hitCount);

// A line break inside a result line would split it on display and put the lines out of step
// with their files; it is shown as a blank instead.
std::string OneLine(std::string line);

enum class SaveKind { Text, Playlist };

// What a confirmed Save info writes: a playlist when its file type was chosen or the name
// ends in ".m3u8" (in any case), the result lines as text otherwise.
SaveKind ChosenSaveKind(std::string_view path, std::size_t fileType);

// The file the save writes: the suffix of its kind added to a name without extension.
std::string SaveTarget(const std::string& path, SaveKind kind);

// The logic of the results window TfFilesMP3, on a view of its controls.
class FilesMP3Form final : public ResultsSink {
 public:
  FilesMP3Form(FormView& view, DesktopServices& services);

  // The view has made the controls: the note of what was left out shows only once a search
  // has left something out.
  void FormCreate();
  // How the view lays the controls out again (FilesMP3ControlPlace) when the note comes or
  // goes.
  void SetLayOut(std::function<void()> layOut) { layOut_ = std::move(layOut); }
  bool ShowsLeftOut() const { return showsLeftOut_; }

  // The hand-over of a search with hits: caption, dialog title and lines replace the old
  // ones, the note below the lines names what the search could not take into account, and the
  // window is shown and brought to the front without waiting for it.
  void ShowResultLines(ResultsHandOver handOver) override;
  // Save info can write a playlist at any time, which names the files by their tags.
  bool TakesTagValues() const override { return true; }

  int FindSelectedLine(std::int32_t hitCount) const;

  // While a search runs, the buttons that act on the hits are off, since the hits are about to
  // change; the window can still be moved and closed.
  void SetSearching(bool searching);

  void btSaveClick();
  void btBrowseClick();
  void btPlayClick();
  void btCloseClick();
  // A double-click on a line of the memo (counted from 0): the whole line is highlighted and
  // its file played, as Play file does; nothing while Play file is off.
  void LineDoubleClicked(int line);

  // The user clicked the named button.
  void UserChanged(std::string_view control);

  const std::string& SaveTitle() const { return saveTitle_; }
  std::int32_t HitCount() const { return hitCount_; }

 private:
  // The full path of the file of the highlighted line, or empty after the error dialog.
  std::string SelectedPath();

  FormView& view_;
  DesktopServices& services_;
  std::string saveTitle_;
  std::vector<std::string> lines_;
  // The path of each line's file as the search handed it over, so that a line always opens
  // its own file, also after a later search has changed the list file.
  std::vector<std::string> paths_;
  // The tag values of each line's file when the search handed them over, for a playlist.
  std::vector<TagValues> tags_;
  // The directories the hits were listed in, which a playlist reads their tags through.
  std::vector<ListedDirectory> folders_;
  TagReading tagReading_ = TagReading::kClassic;
  ListedFormats formats_ = ListedFormats::kMp3;
  std::int32_t hitCount_ = 0;
  bool showsLeftOut_ = false;
  std::function<void()> layOut_;
};

}  // namespace quavora
