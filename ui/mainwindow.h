/*
 * Declares the main window, one object that holds the form's widgets together with the search
 * settings behind them. The public slots are the entry points for form events, menu items and
 * control changes, while the private helpers take the controls they work on as arguments, so one
 * helper can serve several criteria. RequestFromControls is const and returns its SearchRequest by
 * value, so it leaves the window's own members as they are. Results go out through a ResultsSink
 * pointer, which is null until SetResultsSink is called.
 */
#pragma once

#include <QMainWindow>
#include <string>

#include "search/resultssink.h"
#include "search/searchoptions.h"
#include "search/searchrun.h"
#include "search/searchstate.h"
#include "ui/genrelist.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace quavora {

// These classes belong to quavora, so they are declared inside the namespace; moved up among the
// Qt names they would declare different classes.
class AboutPopup;
class DesktopServices;
class FolderPicture;

// The main window: the criteria of both groups, the directory choice, the Search command and
// the menus. It owns everything that lives for the run of the program: the search directory,
// the options, the genre table and the search state.
class TfQuavora : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfQuavora(DesktopServices& services, QWidget* parent = nullptr);
  ~TfQuavora() override;

  // The window that shows the hits of a search (the results window of the program).
  void SetResultsSink(ResultsSink* sink) { results_ = sink; }

  // The references point into this window: a caller sees later changes through them and must not
  // keep them once the window is gone.
  const std::string& SearchDirectory() const { return searchDir_; }
  const std::string& ParentDirectory() const { return parentDir_; }
  const SearchOptions& Options() const { return options_; }
  const GenreTable& Genres() const { return genres_; }
  const SearchState& State() const { return state_; }

  // What Search hands to the search run, read from the controls as they stand.
  SearchRequest RequestFromControls() const;

 signals:
  // The window has closed; the program ends.
  void Closed();

 public slots:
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
  void mHelpHelpClick();
  void mHelpAboutClick();
  void imDirClick();
  void cbSubDirsChange();
  void btSearchClick();

  void cbFileNameChange();
  void cboFileNameChange();
  void edFileNameChange();
  void cbFileDateChange();
  void cboFileDateChange();
  void edFileDate1Change();
  void edFileDate2Change();
  void cbFileTimeChange();
  void cboFileTimeChange();
  void edFileTime1Change();
  void edFileTime2Change();
  void cbFileSizeChange();
  void cboFileSizeChange();
  void edFileSize1Change();
  void edFileSize2Change();
  void cbArtistNameChange();
  void cboArtistNameChange();
  void edArtistNameChange();
  void cbAlbumGenreChange();
  void cboGenresChange();
  void cbAlbumNameChange();
  void cboAlbumNameChange();
  void edAlbumNameChange();
  void cbTrackNameChange();
  void cboTrackNameChange();
  void edTrackNameChange();
  void cbReleaseYearChange();
  void cboReleaseYearChange();
  void edReleaseYear1Change();
  void edReleaseYear2Change();
  void cbPlayTimeChange();
  void cboPlayTimeChange();
  void edPlayTime1Change();
  void edPlayTime2Change();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The widgets of one criterion, bundled so that date, time, size, year and play time can share
  // the same helpers. It holds plain pointers, so copying it copies no widget.
  struct RangeControls {
    QCheckBox* box;
    QComboBox* mode;
    QLineEdit* first;
    QLineEdit* second;
  };

  void BuildControls();
  void BuildMenus();
  void SetFocusOrder();
  void ConnectRules();
  void RefillGenres();
  void SelectGroupIfChecked(QCheckBox* box, QRadioButton* group);
  // Both boxes come as arguments, so swapping them lets the same body serve either box.
  void DateOrTimeChecked(QCheckBox* checked, QCheckBox* other, const char* warning);
  void RangeModeChange(const RangeControls& range);
  // Static, like RangeEditChange: it works on the controls it is given and has no window at hand
  // whose options or state it could change.
  static void TextEditChange(QCheckBox* box, const QLineEdit* edit);
  static void RangeEditChange(const RangeControls& range);

  // A reference member, so the services object must outlive the window.
  DesktopServices& services_;
  ResultsSink* results_ = nullptr;

  std::string searchDir_;
  std::string parentDir_;
  SearchOptions options_;
  GenreTable genres_;
  SearchState state_;

  // From here on the pointers have no initialiser, unlike results_; reading one before it is
  // assigned is undefined, so no code that touches a control may run before the controls exist.
  QRadioButton* rbSearchFiles;
  QCheckBox* cbFileName;
  QComboBox* cboFileName;
  QLineEdit* edFileName;
  RangeControls fileDate_;
  RangeControls fileTime_;
  RangeControls fileSize_;
  QRadioButton* rbSearchTags;
  QCheckBox* cbArtistName;
  QComboBox* cboArtistName;
  QLineEdit* edArtistName;
  QCheckBox* cbAlbumGenre;
  QComboBox* cboGenres;
  QCheckBox* cbAlbumName;
  QComboBox* cboAlbumName;
  QLineEdit* edAlbumName;
  QCheckBox* cbTrackName;
  QComboBox* cboTrackName;
  QLineEdit* edTrackName;
  RangeControls releaseYear_;
  RangeControls playTime_;
  QLabel* stTitle;
  QLabel* Label1;
  QLineEdit* edDir;
  FolderPicture* imDir;
  QCheckBox* cbSubDirs;
  QPlainTextEdit* memoHelp;
  QPushButton* btSearch;
  AboutPopup* pnAbout;

  QAction* mOptionsTitleOR;
  QAction* mOptionsCase;
  QAction* mOptionsCreationDate;
  QAction* mOptionsFileInfo;
  QAction* mOptionsFullPath;
  QAction* mOptionsExcludeMain;
  QAction* mOptionsExcludePers;
};

}  // namespace quavora
