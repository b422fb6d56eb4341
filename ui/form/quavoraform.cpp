#include "ui/form/quavoraform.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/nativepath.h"
#include "base/paths.h"
#include "platform/filesystem.h"
#include "search/listfile.h"
#include "search/listinfo.h"
#include "ui/form/changerules.h"
#include "ui/form/desktopservices.h"
#include "ui/form/directorydialog.h"
#include "ui/form/filesmp3form.h"
#include "ui/form/formview.h"
#include "ui/form/mainform.h"
#include "ui/form/progresstext.h"
#include "ui/form/skipnote.h"

namespace quavora {

namespace {

using Handler = void (QuavoraForm::*)();

// The window's events other than the change rules of the criteria controls.
constexpr std::array<std::pair<std::string_view, Handler>, 18> kHandlers{{
    {"mFileExit", &QuavoraForm::mFileExitClick},
    {"mOptionsTitleOR", &QuavoraForm::mOptionsTitleORClick},
    {"mOptionsCase", &QuavoraForm::mOptionsCaseClick},
    {"mOptionsFoldAll", &QuavoraForm::mOptionsFoldAllClick},
    {"mOptionsCreationDate", &QuavoraForm::mOptionsCreationDateClick},
    {"mOptionsCombine", &QuavoraForm::mOptionsCombineClick},
    {"mOptionsFileInfo", &QuavoraForm::mOptionsFileInfoClick},
    {"mOptionsFullPath", &QuavoraForm::mOptionsFullPathClick},
    {"mOptionsExcludeMain", &QuavoraForm::mOptionsExcludeMainClick},
    {"mOptionsExcludePers", &QuavoraForm::mOptionsExcludePersClick},
    {"mOptionsStandardTags", &QuavoraForm::mOptionsStandardTagsClick},
    {"mOptionsAllFormats", &QuavoraForm::mOptionsAllFormatsClick},
    {"mOptionsNoLimits", &QuavoraForm::mOptionsNoLimitsClick},
    {"mHelpHelp", &QuavoraForm::mHelpHelpClick},
    {"mHelpAbout", &QuavoraForm::mHelpAboutClick},
    {"imDir", &QuavoraForm::imDirClick},
    {"cbSubDirs", &QuavoraForm::cbSubDirsChange},
    {"btSearch", &QuavoraForm::btSearchClick},
}};

TextCriterion TextInput(const FormView& view, const CriterionControls& c) {
  return {view.IsChecked(c.box), TextModeOfEntry(c.mode, view.SelectedIndex(c.mode)),
          view.Text(c.first)};
}

RangeCriterionInput RangeInput(const FormView& view, const CriterionControls& c) {
  return {view.IsChecked(c.box), view.SelectedIndex(c.mode), view.Text(c.first),
          view.Text(c.second)};
}

// The result is dereferenced unchecked, so pass only the name of a box that has an entry in the
// criterion table.
const CriterionControls& Criterion(std::string_view box) { return *CriterionOf(box); }

// The progress is looked at ten times a second, and shown from the third look on, so that a
// search that ends within 0.3 s looks as a search always did.
constexpr std::chrono::milliseconds kProgressInterval{100};
constexpr int kTicksBeforeProgress = 3;

// What the window still does while a search runs: Stop, Exit and Help.
bool AnswersWhileSearching(std::string_view control) {
  return control == kQuavoraDefaultButton || control == "mFileExit" || control == "mHelpHelp" ||
         control == "mHelpAbout";
}

const ControlDef& TableControl(std::string_view name) {
  return *FindControl(QuavoraControls(), name);
}

}  // namespace

// View and services are held by reference and must outlive the form. The regional source is stored
// as a function, not as settings, so each search asks for them afresh.
QuavoraForm::QuavoraForm(FormView& view, DesktopServices& services, RegionalSource regional)
    : view_(view), services_(services), regional_(regional) {}

QuavoraForm::~QuavoraForm() {
  if (run_ == nullptr) return;
  // The window's parts may be going already: the timer is stopped, the run waited for.
  view_.StopTimer();
  run_.reset();
}

void QuavoraForm::SetResultsWindow(FilesMP3Form* window) {
  resultsWindow_ = window;
  results_ = window;
}

void QuavoraForm::UserChanged(std::string_view control) {
  // A run works on what the window held when it started; nothing that would change that is
  // taken from the user until its end.
  if (run_ != nullptr && !AnswersWhileSearching(control)) return;
  // The note of a search stays until the user changes something.
  if (noteShown_) ShowHelpText();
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
  view_.SetText(kDirectoryEdit, searchDir_);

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
  closed_ = true;
  // A run goes first: it may have put a new list file in place, which then goes too.
  const bool ended = EndSearchWithin(kCloseWait);
  view_.SetVisible(kAboutPopup, false);
  // A missing list file, or one that cannot be deleted, does not keep the window open. Only
  // the file this window wrote is deleted: another window in the same directory may have
  // put its own in its place.
  RemoveOwnListFile(kListFileName, state_.cache.listFile);
  RemoveOwnListFile(ListInfoPath(kListFileName), state_.cache.listInfo);
  if (ended) return;
  // The run stays where it is, in a read that does not return; what it wrote goes without it:
  // the list file it put in place, and the one it was writing.
  if (const std::optional<ListFileIdentity> written = run_->WrittenListFile())
    RemoveOwnListFile(kListFileName, *written);
  if (const std::optional<ListFileIdentity> written = run_->WrittenListInfo())
    RemoveOwnListFile(ListInfoPath(kListFileName), *written);
  RemoveListFileInProgress();
  runLeftBehind_ = true;
}

// Closing the window runs FormClose through the view.
void QuavoraForm::mFileExitClick() { view_.SetVisible(kQuavoraWindow.name, false); }

// Copies the check mark as it stands after the click instead of flipping the option, so the two
// cannot drift apart. The other option handlers do the same.
void QuavoraForm::mOptionsTitleORClick() { options_.titleOr = view_.IsChecked("mOptionsTitleOR"); }

void QuavoraForm::mOptionsCaseClick() { options_.ignoreCase = view_.IsChecked("mOptionsCase"); }

void QuavoraForm::mOptionsFoldAllClick() { options_.foldAll = view_.IsChecked("mOptionsFoldAll"); }

void QuavoraForm::mOptionsCreationDateClick() {
  options_.useCreationDate = view_.IsChecked("mOptionsCreationDate");
  for (const OtherCaption& other : kCreationDateCaptions) {
    const ControlDef& box = TableControl(other.control);
    view_.SetCaption(box.name, options_.useCreationDate
                                   ? MarkedCaption(other.caption, other.accessKey)
                                   : MarkedCaption(box.caption, box.accessKey));
  }
}

// With both groups searched together, the radio buttons that choose one of them have nothing
// to choose: they are disabled until the item is unchecked.
void QuavoraForm::mOptionsCombineClick() {
  options_.combineGroups = view_.IsChecked("mOptionsCombine");
  view_.SetEnabled(kFileGroup, !options_.combineGroups);
  view_.SetEnabled(kTagGroup, !options_.combineGroups);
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

void QuavoraForm::mOptionsAllFormatsClick() {
  options_.allFormats = view_.IsChecked("mOptionsAllFormats");
}

void QuavoraForm::mOptionsNoLimitsClick() { withoutLimits_ = view_.IsChecked("mOptionsNoLimits"); }

// Filters the table loaded at the start, so lines hidden earlier come back without reading the
// file again. Both exclusions are applied whichever one changed. The genre chosen or typed before
// is lost.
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

// Works as a switch: a second click hides the popup.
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
  if (chosen) ChooseDirectory(*chosen);
}

void QuavoraForm::ChooseDirectory(std::string_view chosen) {
  const DirectoryChoice choice = ChangeSearchDirectory(chosen, state_.cache, NativePathStyle());
  searchDir_ = choice.searchDir;
  parentDir_ = choice.parentDir;
  view_.SetText(kDirectoryEdit, searchDir_);
}

bool QuavoraForm::TakeTypedDirectory() {
  const std::string typed = view_.Text(kDirectoryEdit);
  if (typed == searchDir_) return true;
  // The list-file cache keeps its rules: the typed path is chosen as the dialog's would be.
  const std::optional<std::string> path = TypedDirectory(typed, NativePathStyle());
  if (!path || !DirectoryExists(*path)) {
    services_.Message(DialogKind::Error, std::string(kNoSuchDirectoryTitle),
                      NoSuchDirectoryText(typed));
    view_.SetFocus(kDirectoryEdit);
    return false;
  }
  ChooseDirectory(*path);
  return true;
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
  request.tags.playTime = RangeInput(view_, Criterion("cbPlayTime"));
  request.options = options_;
  // The window searches within the default limits, unless the last Options item lifts them
  // as --max-files 0 --max-hits 0 does.
  request.limits = withoutLimits_ ? SearchLimits{kNoLimit, kNoLimit} : SearchLimits{};
  return request;
}

void QuavoraForm::btSearchClick() {
  if (run_ != nullptr) {
    run_->RequestStop();
    return;
  }
  if (results_ == nullptr) return;
  // What has the focus now gets it back when the run ends (Search itself when clicked).
  focusBeforeRun_ = view_.FocusedControl();
  if (!TakeTypedDirectory()) return;
  StartSearch();
}

void QuavoraForm::EnterKey() {
  if (run_ == nullptr) UserChanged(kQuavoraDefaultButton);
}

void QuavoraForm::EscapeKey() {
  if (run_ != nullptr) {
    run_->RequestStop();
    return;
  }
  if (view_.IsVisible(kAboutPopup)) view_.SetVisible(kAboutPopup, false);
}

void QuavoraForm::LabelAccessKey(std::string_view label) {
  const ControlDef* def = FindControl(QuavoraControls(), label);
  if (run_ != nullptr || def == nullptr || !view_.IsEnabled(def->name)) return;
  if (noteShown_) ShowHelpText();
  if (def->kind == ControlKind::CheckBox) SetCriterionBox(view_, services_, def->name, true);
  for (const ControlDef* labelled : LabelledControls(QuavoraControls(), def->name)) {
    if (!view_.IsEnabled(labelled->name)) continue;
    view_.SetFocus(labelled->name);
    return;
  }
  view_.SetFocus(def->name);
}

void QuavoraForm::StartSearch() {
  SearchEnvironment env;
  env.listFilePath = kListFileName;
  env.regional = regional_();
  env.today = Today();
  env.pathStyle = NativePathStyle();
  env.onStage = onStage_;
  runRegional_ = env.regional;
  if (noteShown_) ShowHelpText();
  const std::uint64_t number = ++runNumber_;
  ticks_ = 0;
  progressShown_.clear();
  ShowRunning(true);
  view_.StartTimer(kProgressInterval, [this] { ProgressTick(); });
  // The end event names its run, so that one posted for a run already ended (the window
  // closed meanwhile) changes nothing.
  run_ = std::make_unique<BackgroundSearch>(
      RequestFromControls(), std::move(env), state_, results_->TakesTagValues(),
      [this, number] { view_.Post([this, number] { SearchEnded(number); }); });
}

void QuavoraForm::SearchEnded(std::uint64_t run) {
  // A run left behind by the close may still end: the window is gone.
  if (closed_ || run_ == nullptr || run != runNumber_) return;
  // A stop asked for as the run ended anyway still ends it as stopped.
  const bool stopped = run_->StopRequested();
  BackgroundSearch::End end = run_->Finish();
  run_.reset();
  state_ = std::move(end.state);
  ShowRunning(false);
  if (stopped || end.outcome.kind == OutcomeKind::Stopped) {
    view_.SetText(kQuavoraHelpMemo, std::string(kSearchStoppedText));
    progressShown_.clear();
    noteShown_ = true;
    return;
  }
  if (!progressShown_.empty()) ShowHelpText();
  // A search without hits shows no results window: the main window says how many files the
  // search could not take into account, and the results window names them.
  if (end.outcome.skipped.Any()) {
    view_.SetText(kQuavoraHelpMemo, SkipNote(end.outcome.skipped));
    noteShown_ = true;
  }
  if (end.outcome.kind == OutcomeKind::Hits) {
    if (end.handOver) results_->ShowResultLines(std::move(*end.handOver));
    return;
  }
  if (end.outcome.dialog != DialogKind::None)
    services_.Message(end.outcome.dialog, end.outcome.title, end.outcome.text);
}

bool QuavoraForm::EndSearchWithin(std::chrono::milliseconds bound) {
  if (run_ == nullptr) return true;
  run_->RequestStop();
  // The results window goes with the main window, which its view has hidden already.
  if (resultsWindow_ != nullptr) resultsWindow_->btCloseClick();
  if (!run_->EndsWithin(bound)) {
    view_.StopTimer();
    return false;
  }
  BackgroundSearch::End end = run_->Finish();
  run_.reset();
  state_ = std::move(end.state);
  ShowRunning(false);
  return true;
}

void QuavoraForm::ShowRunning(bool running) {
  const ControlDef& search = TableControl(kQuavoraDefaultButton);
  if (running) {
    view_.SetBusy(true);
    view_.SetCaption(search.name, MarkedCaption(kStopCaption, kStopAccessKey));
    // The help memo, which shows the progress, takes the focus before the control that had it
    // is disabled, so the keyboard is never left without a control; Stop is one Tab away and
    // takes a second Enter only once the user has moved there.
    view_.SetFocus(kQuavoraHelpMemo);
    for (const ControlDef& control : QuavoraControls()) {
      if (!LockedDuringSearch(control) || !view_.IsEnabled(control.name)) continue;
      view_.SetEnabled(control.name, false);
      lockedByRun_.push_back(control.name);
    }
    view_.SetEnabled(kOptionsMenu, false);
    if (resultsWindow_ != nullptr) resultsWindow_->SetSearching(true);
    return;
  }
  view_.StopTimer();
  for (const std::string_view name : lockedByRun_) view_.SetEnabled(name, true);
  lockedByRun_.clear();
  view_.SetEnabled(kOptionsMenu, true);
  view_.SetCaption(search.name, MarkedCaption(search.caption, search.accessKey));
  const ControlDef* before = FindControl(QuavoraControls(), focusBeforeRun_);
  view_.SetFocus(before != nullptr && before->tabOrder != kNoTabStop &&
                         view_.IsEnabled(before->name)
                     ? before->name
                     : search.name);
  focusBeforeRun_.clear();
  if (resultsWindow_ != nullptr) resultsWindow_->SetSearching(false);
  view_.SetBusy(false);
}

void QuavoraForm::ProgressTick() {
  if (run_ == nullptr || ++ticks_ < kTicksBeforeProgress) return;
  const std::string text = ProgressText(run_->Progress(), runRegional_);
  if (text.empty() || text == progressShown_) return;
  progressShown_ = text;
  view_.SetText(kQuavoraHelpMemo, text);
}

void QuavoraForm::ShowHelpText() {
  view_.SetText(kQuavoraHelpMemo, std::string(TableControl(kQuavoraHelpMemo).caption));
  progressShown_.clear();
  noteShown_ = false;
}

}  // namespace quavora
