#pragma once

#include <string>
#include <string_view>

#include "base/regional.h"
#include "search/outcome.h"
#include "search/resultssink.h"
#include "search/searchoptions.h"
#include "search/searchrun.h"
#include "search/searchstate.h"
#include "ui/form/genrelist.h"

namespace quavora {

class DesktopServices;
class FormView;

// Where a search takes the regional settings from: the system's, or a test's.
using RegionalSource = RegionalSettings (*)();

// What the help memo says after a search that could not take every file into account, such as
// "3 files could not be read."; empty when it took them all.
std::string SkipNote(const SkipCounts& skipped);

// The logic of the main window TfQuavora, on a view of its controls. It owns everything that
// lives for the run of the program: the search directory, the options, the genre table and
// the search state.
class QuavoraForm {
 public:
  QuavoraForm(FormView& view, DesktopServices& services, RegionalSource regional);

  // The window that shows the hits of a search.
  void SetResultsSink(ResultsSink* sink) { results_ = sink; }

  // The user changed the named control or clicked the named menu item.
  void UserChanged(std::string_view control);

  void FormCreate();
  void FormClose();

  void mFileExitClick();
  void mOptionsTitleORClick();
  void mOptionsCaseClick();
  void mOptionsCreationDateClick();
  void mOptionsFileInfoClick();
  void mOptionsFullPathClick();
  void mOptionsExcludeMainClick();
  void mOptionsExcludePersClick();
  void mOptionsStandardTagsClick();
  void mHelpHelpClick();
  void mHelpAboutClick();
  void imDirClick();
  void cbSubDirsChange();
  void btSearchClick();

  // What Search hands to the search run, read from the controls as they stand.
  SearchRequest RequestFromControls() const;

  const std::string& SearchDirectory() const { return searchDir_; }
  const std::string& ParentDirectory() const { return parentDir_; }
  const SearchOptions& Options() const { return options_; }
  const GenreTable& Genres() const { return genres_; }
  const SearchState& State() const { return state_; }

 private:
  void RefillGenres();
  // The help memo's own text again, in place of the note of the last search.
  void RestoreHelpText();

  FormView& view_;
  DesktopServices& services_;
  RegionalSource regional_;
  ResultsSink* results_ = nullptr;

  std::string searchDir_;
  std::string parentDir_;
  SearchOptions options_;
  GenreTable genres_;
  SearchState state_;
  bool noteShown_ = false;
};

inline constexpr const char* kHelpFileName = "help.txt";

}  // namespace quavora
