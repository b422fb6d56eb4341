#include "ui/form/quavoraform.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/nativepath.h"
#include "base/paths.h"
#include "platform/filesystem.h"
#include "search/listfile.h"
#include "ui/form/changerules.h"
#include "ui/form/desktopservices.h"
#include "ui/form/formview.h"
#include "ui/form/mainform.h"

namespace quavora {

namespace {

using Handler = void (QuavoraForm::*)();

// The window's events other than the change rules of the criteria controls.
constexpr std::array<std::pair<std::string_view, Handler>, 14> kHandlers{{
    {"mFileExit", &QuavoraForm::mFileExitClick},
    {"mOptionsTitleOR", &QuavoraForm::mOptionsTitleORClick},
    {"mOptionsCase", &QuavoraForm::mOptionsCaseClick},
    {"mOptionsCreationDate", &QuavoraForm::mOptionsCreationDateClick},
    {"mOptionsFileInfo", &QuavoraForm::mOptionsFileInfoClick},
    {"mOptionsFullPath", &QuavoraForm::mOptionsFullPathClick},
    {"mOptionsExcludeMain", &QuavoraForm::mOptionsExcludeMainClick},
    {"mOptionsExcludePers", &QuavoraForm::mOptionsExcludePersClick},
    {"mOptionsStandardTags", &QuavoraForm::mOptionsStandardTagsClick},
    {"mHelpHelp", &QuavoraForm::mHelpHelpClick},
    {"mHelpAbout", &QuavoraForm::mHelpAboutClick},
    {"imDir", &QuavoraForm::imDirClick},
    {"cbSubDirs", &QuavoraForm::cbSubDirsChange},
    {"btSearch", &QuavoraForm::btSearchClick},
}};

TextCriterion TextInput(const FormView& view, const CriterionControls& c) {
  return {view.IsChecked(c.box), view.SelectedIndex(c.mode), view.Text(c.first)};
}

RangeCriterionInput RangeInput(const FormView& view, const CriterionControls& c) {
  return {view.IsChecked(c.box), view.SelectedIndex(c.mode), view.Text(c.first),
          view.Text(c.second)};
}

const CriterionControls& Criterion(std::string_view box) { return *CriterionOf(box); }

constexpr std::string_view kHelpMemo = "memoHelp";

std::string Counted(std::int32_t count, const char* one, const char* many) {
  return std::to_string(count) + (count == 1 ? one : many);
}

class BusyWhile {
 public:
  explicit BusyWhile(FormView& view) : view_(view) { view_.SetBusy(true); }
  ~BusyWhile() { view_.SetBusy(false); }
  BusyWhile(const BusyWhile&) = delete;
  BusyWhile& operator=(const BusyWhile&) = delete;

 private:
  FormView& view_;
};

}  // namespace

std::string SkipNote(const SkipCounts& skipped) {
  std::string note;
  const auto add = [&note](std::string sentence) {
    if (!note.empty()) note += ' ';
    note += sentence;
  };
  if (skipped.filesNotRead > 0)
    add(Counted(skipped.filesNotRead, " file could not be read.", " files could not be read."));
  if (skipped.filesLeftOut > 0)
    add(Counted(skipped.filesLeftOut, " file was left out for its name.",
                " files were left out for their names."));
  if (skipped.directoriesLeftOut > 0)
    add(Counted(skipped.directoriesLeftOut, " directory could not be searched.",
                " directories could not be searched."));
  return note;
}

QuavoraForm::QuavoraForm(FormView& view, DesktopServices& services, RegionalSource regional)
    : view_(view), services_(services), regional_(regional) {}

void QuavoraForm::RestoreHelpText() {
  if (!noteShown_) return;
  noteShown_ = false;
  view_.SetText(kHelpMemo, std::string(FindControl(QuavoraControls(), kHelpMemo)->caption));
}

void QuavoraForm::UserChanged(std::string_view control) {
  // The note of a search stays until the user changes something.
  RestoreHelpText();
  for (const auto& [name, handler] : kHandlers) {
    if (name == control) {
      (this->*handler)();
      return;
    }
  }
  ApplyChangeRule(view_, services_, control);
}

void QuavoraForm::FormCreate() {
  const PathStyle style = NativePathStyle();
  const std::string home = HomeDirectory();
  parentDir_ = home;
  searchDir_ = home + "Music";
  if (!DirectoryExists(searchDir_)) {
    parentDir_ = FallbackParent(style);
    searchDir_ = home;
  }
  view_.SetText("edDir", searchDir_);

  // The options start at their defaults, as the Options menu shows them.
  options_ = SearchOptions{};
  options_.includeSubdirs = view_.IsChecked("cbSubDirs");

  genres_ = LoadGenres(kGenreFileName);
  view_.SetItems("cboGenres",
                 GenreItems(genres_, options_.excludeMainGenres, options_.excludePersonalGenres));
  view_.SetSelectedIndex("cboGenres", kNoSelection);
  view_.SetText("cboGenres", {});

  state_.cache = FileListCache{};
  state_.hitCount = 0;
  view_.SetFocus(kQuavoraStartFocus);
}

void QuavoraForm::FormClose() {
  view_.SetVisible(kAboutPopup, false);
  // A missing list file, or one that cannot be deleted, does not keep the window open. Only
  // the file this window wrote is deleted: another window in the same directory may have
  // put its own in its place.
  RemoveOwnListFile(kListFileName, state_.cache.listFile);
}

// Closing the window runs FormClose through the view.
void QuavoraForm::mFileExitClick() { view_.SetVisible(kQuavoraWindow.name, false); }

void QuavoraForm::mOptionsTitleORClick() { options_.titleOr = view_.IsChecked("mOptionsTitleOR"); }

void QuavoraForm::mOptionsCaseClick() { options_.ignoreCase = view_.IsChecked("mOptionsCase"); }

void QuavoraForm::mOptionsCreationDateClick() {
  options_.useCreationDate = view_.IsChecked("mOptionsCreationDate");
  if (options_.useCreationDate) {
    view_.SetCaption("cbFileDate", " File creation date");
    view_.SetCaption("cbFileTime", " Time since file creation (days)");
  } else {
    view_.SetCaption("cbFileDate", " File modification date");
    view_.SetCaption("cbFileTime", " Time since file modification (days)");
  }
}

void QuavoraForm::mOptionsFileInfoClick() {
  options_.showFileInfo = view_.IsChecked("mOptionsFileInfo");
}

void QuavoraForm::mOptionsFullPathClick() {
  options_.showFullPath = view_.IsChecked("mOptionsFullPath");
}

void QuavoraForm::mOptionsExcludeMainClick() {
  options_.excludeMainGenres = view_.IsChecked("mOptionsExcludeMain");
  RefillGenres();
}

void QuavoraForm::mOptionsExcludePersClick() {
  options_.excludePersonalGenres = view_.IsChecked("mOptionsExcludePers");
  RefillGenres();
}

void QuavoraForm::mOptionsStandardTagsClick() {
  options_.standardTags = view_.IsChecked("mOptionsStandardTags");
}

void QuavoraForm::RefillGenres() {
  view_.SetItems("cboGenres",
                 GenreItems(genres_, options_.excludeMainGenres, options_.excludePersonalGenres));
  view_.SetSelectedIndex("cboGenres", kNoSelection);
  view_.SetText("cboGenres", {});
  // The emptied text counts as a change, so a genre criterion left without text is unchecked.
  ApplyChangeRule(view_, services_, "cboGenres");
}

void QuavoraForm::mHelpHelpClick() {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  OpenOrReport(services_, "Help", Utf8FromPath(here / kHelpFileName));
}

void QuavoraForm::mHelpAboutClick() {
  if (view_.IsVisible(kAboutPopup)) {
    view_.SetVisible(kAboutPopup, false);
    return;
  }
  view_.SetText(kAboutPopup, std::string(kAboutText));
  view_.SetVisible(kAboutPopup, true);
}

void QuavoraForm::imDirClick() {
  const std::optional<std::string> chosen = services_.ChooseDirectory(parentDir_, searchDir_);
  if (!chosen) return;
  const DirectoryChoice choice = ChangeSearchDirectory(*chosen, state_.cache, NativePathStyle());
  searchDir_ = choice.searchDir;
  parentDir_ = choice.parentDir;
  view_.SetText("edDir", searchDir_);
}

void QuavoraForm::cbSubDirsChange() { options_.includeSubdirs = view_.IsChecked("cbSubDirs"); }

SearchRequest QuavoraForm::RequestFromControls() const {
  SearchRequest request;
  request.directory = searchDir_;
  request.group = view_.IsChecked(kFileGroup) ? SearchGroup::FileData : SearchGroup::Tags;
  request.file.name = TextInput(view_, Criterion("cbFileName"));
  request.file.date = RangeInput(view_, Criterion("cbFileDate"));
  request.file.days = RangeInput(view_, Criterion("cbFileTime"));
  request.file.size = RangeInput(view_, Criterion("cbFileSize"));
  request.tags.artist = TextInput(view_, Criterion("cbArtistName"));
  request.tags.album = TextInput(view_, Criterion("cbAlbumName"));
  request.tags.title = TextInput(view_, Criterion("cbTrackName"));
  request.tags.genreOn = view_.IsChecked("cbAlbumGenre");
  request.tags.genre = view_.Text("cboGenres");
  request.tags.year = RangeInput(view_, Criterion("cbReleaseYear"));
  request.options = options_;
  // The window searches within the default limits; only the command line raises them.
  request.limits = SearchLimits{};
  return request;
}

void QuavoraForm::btSearchClick() {
  if (results_ == nullptr) return;
  RestoreHelpText();
  SearchEnvironment env;
  env.listFilePath = kListFileName;
  env.regional = regional_();
  env.today = Today();
  env.pathStyle = NativePathStyle();
  SearchOutcome outcome;
  {
    const BusyWhile busy(view_);
    outcome = SearchRun(RequestFromControls(), env, state_, *results_);
  }
  // The results window's memo is too small for the note, and a search without hits shows
  // none: the main window says how many files the search could not take into account.
  if (outcome.skipped.Any()) {
    view_.SetText(kHelpMemo, SkipNote(outcome.skipped));
    noteShown_ = true;
  }
  if (outcome.kind != OutcomeKind::Hits && outcome.dialog != DialogKind::None)
    services_.Message(outcome.dialog, outcome.title, outcome.text);
}

}  // namespace quavora
