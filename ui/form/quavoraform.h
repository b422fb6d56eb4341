#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/regional.h"
#include "search/outcome.h"
#include "search/resultssink.h"
#include "search/searchoptions.h"
#include "search/searchrun.h"
#include "search/searchstate.h"
#include "ui/form/backgroundsearch.h"
#include "ui/form/genrelist.h"
#include "ui/form/skipnote.h"

namespace quavora {

class DesktopServices;
class FilesMP3Form;
class FormView;

// Where a search takes the regional settings from: the system's, or a test's.
using RegionalSource = RegionalSettings (*)();

// The logic of the main window TfQuavora, on a view of its controls. It owns everything that
// lives for the run of the program: the search directory, the options, the genre table and
// the search state.
//
// Search starts the run on a thread of its own (BackgroundSearch) and returns to the event
// loop; the run's end comes back as an event on the window's thread, and only then do the
// results window or a message box show. Meanwhile the window answers: the Search button reads
// Stop, the help memo shows the progress, and what the run must not see change is disabled.
class QuavoraForm {
 public:
  QuavoraForm(FormView& view, DesktopServices& services, RegionalSource regional);
  // A run still going is stopped and waited for, also one that FormClose left behind.
  ~QuavoraForm();
  QuavoraForm(const QuavoraForm&) = delete;
  QuavoraForm& operator=(const QuavoraForm&) = delete;

  // Where the hits of a search go.
  void SetResultsSink(ResultsSink* sink) { results_ = sink; }
  // The results window, which also keeps its buttons that act on the hits off while a
  // search runs.
  void SetResultsWindow(FilesMP3Form* window);
  // Test hook: the searches tell each stage to `onStage` (SearchEnvironment::onStage), which
  // a test's hold keeps them at until it lets them go.
  void SetSearchHold(std::function<void(RunStage, const RunControl*)> onStage) {
    onStage_ = std::move(onStage);
  }

  // The user changed the named control or clicked the named menu item.
  void UserChanged(std::string_view control);

  void FormCreate();
  // Stops a run that goes on and waits for its end, at most kCloseWait, then deletes the list
  // file this window wrote and the one it was writing. The view hides the window before, so it
  // goes at once; the results window goes here. A run that has not ended by then (a read that
  // does not return) is left behind: the program then ends without waiting for it.
  void FormClose();
  // FormClose did not see the run end: what it held is gone, and only the program's end (not
  // this object's, which would wait for the run) is left to do.
  bool RunLeftBehind() const { return runLeftBehind_; }

  void mFileExitClick();
  void mOptionsTitleORClick();
  void mOptionsCaseClick();
  void mOptionsFoldAllClick();
  void mOptionsCreationDateClick();
  void mOptionsCombineClick();
  void mOptionsFileInfoClick();
  void mOptionsFullPathClick();
  void mOptionsExcludeMainClick();
  void mOptionsExcludePersClick();
  void mOptionsStandardTagsClick();
  void mOptionsAllFormatsClick();
  void mOptionsNoLimitsClick();
  void mHelpHelpClick();
  void mHelpAboutClick();
  void imDirClick();
  void cbSubDirsChange();
  // Starts a search, or stops the one that runs. A path typed into the directory edit is
  // taken first as the chosen directory; one that names no directory gives the error dialog,
  // and no search.
  void btSearchClick();
  // Enter where neither an open list nor a push button takes it: Search, but never Stop, so
  // a second Enter does not end the run it started.
  void EnterKey();
  // Esc in the main window: stops the search that runs, else hides the About popup.
  void EscapeKey();
  // Alt and the access key of a control that labels others (a criterion's box, the label of
  // the directory): the focus goes to the first control it labels, and a box is checked on
  // the way, with its rule.
  void LabelAccessKey(std::string_view label);

  // A search runs, from Search until its end event.
  bool Searching() const { return run_ != nullptr; }

  // What Search hands to the search run, read from the controls as they stand.
  SearchRequest RequestFromControls() const;

  const std::string& SearchDirectory() const { return searchDir_; }
  const std::string& ParentDirectory() const { return parentDir_; }
  const SearchOptions& Options() const { return options_; }
  // The option of the last Options item: a search without the limits of files and hits.
  bool WithoutLimits() const { return withoutLimits_; }
  const GenreTable& Genres() const { return genres_; }
  // As the last run left it; a run that goes on works on a copy of its own.
  const SearchState& State() const { return state_; }

 private:
  void RefillGenres();
  // Takes the text of the directory edit as the chosen directory when it differs from the
  // search directory; false, after the error dialog, when it names no directory.
  bool TakeTypedDirectory();
  void ChooseDirectory(std::string_view chosen);
  void StartSearch();
  // The run's end event: `run` names the run it was posted for.
  void SearchEnded(std::uint64_t run);
  // Stops the run as the window closes and waits at most `bound` for its end; nothing is
  // shown. False when the run is left behind.
  bool EndSearchWithin(std::chrono::milliseconds bound);
  // What the window looks like while a search runs, and afterwards again.
  void ShowRunning(bool running);
  void ProgressTick();
  void ShowHelpText();

  FormView& view_;
  DesktopServices& services_;
  RegionalSource regional_;
  ResultsSink* results_ = nullptr;
  FilesMP3Form* resultsWindow_ = nullptr;
  std::function<void(RunStage, const RunControl*)> onStage_;

  std::string searchDir_;
  std::string parentDir_;
  SearchOptions options_;
  bool withoutLimits_ = false;
  GenreTable genres_;
  SearchState state_;

  std::unique_ptr<BackgroundSearch> run_;
  std::uint64_t runNumber_ = 0;
  bool closed_ = false;
  bool runLeftBehind_ = false;
  RegionalSettings runRegional_;
  int ticks_ = 0;
  // The progress the help memo shows, or empty while it does not show it.
  std::string progressShown_;
  // The help memo shows what a search left to say ("Search stopped.", what it could not
  // read), until the next change.
  bool noteShown_ = false;
  // The controls a run disabled, to be enabled again at its end.
  std::vector<std::string_view> lockedByRun_;
  // The control that had the focus when Search was pressed; it gets it back at the end.
  std::string focusBeforeRun_;
};

inline constexpr const char* kHelpFileName = "help.txt";
// How long closing waits for a run that it stopped: reads in flight end within this on any
// medium that answers at all.
inline constexpr std::chrono::milliseconds kCloseWait{1000};

}  // namespace quavora
