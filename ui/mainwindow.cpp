/*
 * Builds the search window, keeps its check boxes in step with what the user edits, and turns the
 * controls into one search request. The constructor creates widgets and menus, then the tab order
 * and signal connections that need them, and last FormCreate fills in directories, options and
 * genres. Editing a criterion checks its box, and the box's own signal can then select the file or
 * tag group. Menu clicks copy their state into options_. A click on the search button gathers all
 * this into a SearchRequest, runs it with state_, which lives on between clicks, and shows a
 * message when the outcome calls for one.
 */
#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

#include "base/paths.h"
#include "platform/filesystem.h"
#include "platform/regional_system.h"
#include "ui/aboutpopup.h"
#include "ui/desktopservices.h"
#include "ui/folderpicture.h"
#include "ui/genrebox.h"
#include "ui/helpmemo.h"

namespace quavora {

namespace {

// Size of the area below the menu bar; every position in BuildControls is in pixels within it.
constexpr int kClientWidth = 966;
constexpr int kClientHeight = 719;
constexpr int kControlFontPixels = 17;
constexpr int kDropDownItemHeight = 23;
constexpr int kYearLength = 4;

// The position in this list is the mode number that TextInput hands to the search, so reordering
// the captions changes what a choice means. The lists start at index 1, "contains the text".
const QStringList kTextModes{"is equal to",          "contains the text",    "contains the word",
                             "starts with the text", "starts with the word", "ends with the text",
                             "ends with the word"};

const char* const kDateUnchecksTime =
    "File date and file time can't be checked both! File time will be UNchecked";
const char* const kTimeUnchecksDate =
    "File date and file time can't be checked both! File date will be UNchecked";

// Drop-down items of a fixed height, whatever the style would give them.
class ItemHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Only the height is replaced; the width still follows the style and the item's text.
    size.setHeight(kDropDownItemHeight);
    return size;
  }
};

// Shows the wait cursor for the life of the object. Qt stacks override cursors, so each set needs
// exactly one restore; the destructor gives it on every way out of the scope, an exception
// included, and a copy would restore twice.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Names and places a widget and hands back the same pointer with its own type, so that creating,
// placing and storing it fit in one expression. The position is relative to the widget's parent.
template <class W>
W* Place(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

QComboBox* MakeList(QWidget* parent, const char* name, const QStringList& items, int start,
                    int left, int top, int width) {
  auto* box = Place(new QComboBox(parent), name, left, top, width, 31);
  // The view does not take ownership of a delegate, so the box is made its parent and deletes it.
  box->setItemDelegate(new ItemHeightDelegate(box));
  box->addItems(items);
  box->setCurrentIndex(start);
  return box;
}

// Text takes anything; Digits and Year both refuse non-digits, Digits is also right-aligned, and
// Year is also limited to four characters.
enum class EditKind { Text, Digits, Year };

QLineEdit* MakeEdit(QWidget* parent, const char* name, EditKind kind, int left, int top,
                    int width) {
  auto* edit = Place(new QLineEdit(parent), name, left, top, width, 31);
  if (kind != EditKind::Text) {
    // The validator refuses any text with a non-digit, so a pasted "12a" is refused whole.
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
  }
  if (kind == EditKind::Digits) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (kind == EditKind::Year) edit->setMaxLength(kYearLength);
  return edit;
}

std::string Utf8(const QString& text) { return text.toStdString(); }

// The mode and text are passed on even when the box is unchecked; the first member tells whether
// the criterion is on.
TextCriterionInput TextInput(const QCheckBox* box, const QComboBox* mode, const QLineEdit* edit) {
  return {box->isChecked(), mode->currentIndex(), Utf8(edit->text())};
}

}  // namespace

TfQuavora::TfQuavora(DesktopServices& services, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      services_(services) {
  setObjectName(QStringLiteral("fQuavora"));
  setWindowTitle(QStringLiteral("Serach local computer for MP3 files"));
  // The order matters: the menus, tab order and connections use widgets made by the first call,
  // and the rules are connected after the starting values are set, so those set off no handler.
  // FormCreate comes last because it reads and fills these controls.
  BuildControls();
  BuildMenus();
  SetFocusOrder();
  ConnectRules();
  pnAbout = new AboutPopup(this);
  pnAbout->SetTitle(QStringLiteral("Quavora"));
  pnAbout->hide();
  // The window, frame included, stands at its place; the client area has its own size.
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  move(9, 11);
  FormCreate();
}

// The widgets are children of the window, so Qt deletes them with it.
TfQuavora::~TfQuavora() = default;

// Creates all controls on one fixed-size client widget, without a layout, so moving or widening
// one does not shift its neighbours. The range criteria keep their four controls together in a
// RangeControls, which lets one set of rules serve all of them.
void TfQuavora::BuildControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(kClientWidth, kClientHeight);
  QFont controlFont = client->font();
  // The size is in pixels, like the positions, and the children of the client widget inherit it.
  controlFont.setPixelSize(kControlFontPixels);
  client->setFont(controlFont);
  QFont bold = controlFont;
  bold.setBold(true);
  setCentralWidget(client);

  stTitle =
      Place(new QLabel(QStringLiteral("MP3 search criteria:"), client), "stTitle", 16, 16, 297, 21);
  stTitle->setFont(bold);

  // Both radio buttons have the client widget as parent, so Qt makes them exclusive: checking one
  // unchecks the other, and the handlers need to set only one.
  rbSearchFiles = Place(new QRadioButton(QStringLiteral(" Search file data"), client),
                        "rbSearchFiles", 16, 48, 146, 27);
  rbSearchFiles->setChecked(true);
  cbFileName =
      Place(new QCheckBox(QStringLiteral(" File name"), client), "cbFileName", 40, 80, 102, 27);
  cboFileName = MakeList(client, "cboFileName", kTextModes, 1, 64, 112, 184);
  edFileName = MakeEdit(client, "edFileName", EditKind::Text, 256, 112, 200);

  // Shared by the file date and the release year. This and the other range lists all have
  // "between" at index 3, since RangeModeChange compares the index of each with the same
  // kRangeBetween.
  const QStringList dateModes{"equal to", "after", "before", "between"};
  fileDate_.box = Place(new QCheckBox(QStringLiteral(" File modification date"), client),
                        "cbFileDate", 40, 152, 193, 27);
  fileDate_.mode = MakeList(client, "cboFileDate", dateModes, 1, 64, 184, 184);
  // Dates are free text because they need separators, while days and sizes below accept digits
  // only.
  fileDate_.first = MakeEdit(client, "edFileDate1", EditKind::Text, 256, 184, 96);
  fileDate_.second = MakeEdit(client, "edFileDate2", EditKind::Text, 360, 184, 96);

  fileTime_.box =
      Place(new QCheckBox(QStringLiteral(" Time since file modification (days)"), client),
            "cbFileTime", 520, 152, 285, 27);
  fileTime_.mode = MakeList(client, "cboFileTime",
                            {"equal to", "less than", "more than", "between"}, 1, 544, 184, 184);
  fileTime_.first = MakeEdit(client, "edFileTime1", EditKind::Digits, 736, 184, 96);
  fileTime_.second = MakeEdit(client, "edFileTime2", EditKind::Digits, 840, 184, 96);

  fileSize_.box = Place(new QCheckBox(QStringLiteral(" File size (MB)"), client), "cbFileSize", 40,
                        224, 127, 27);
  fileSize_.mode =
      MakeList(client, "cboFileSize", {"equal to", "bigger than", "smaller than", "between"}, 1, 64,
               256, 184);
  fileSize_.first = MakeEdit(client, "edFileSize1", EditKind::Digits, 256, 256, 96);
  fileSize_.second = MakeEdit(client, "edFileSize2", EditKind::Digits, 360, 256, 96);

  rbSearchTags = Place(new QRadioButton(QStringLiteral(" Search MP3 tags"), client), "rbSearchTags",
                       16, 304, 156, 27);
  cbArtistName = Place(new QCheckBox(QStringLiteral(" Artist name"), client), "cbArtistName", 40,
                       336, 117, 27);
  cboArtistName = MakeList(client, "cboArtistName", kTextModes, 1, 64, 368, 184);
  edArtistName = MakeEdit(client, "edArtistName", EditKind::Text, 256, 368, 200);

  cbAlbumGenre = Place(new QCheckBox(QStringLiteral(" Album genre"), client), "cbAlbumGenre", 520,
                       336, 128, 27);
  cboGenres = Place(new QComboBox(client), "cboGenres", 544, 368, 200, 31);
  cboGenres->setEditable(true);
  // Pressing Enter on a typed genre must not add it to the list, which holds just the lines that
  // FillGenreList puts there.
  cboGenres->setInsertPolicy(QComboBox::NoInsert);
  // What the user types is the criterion as it stands, not completed to a listed genre.
  cboGenres->setCompleter(nullptr);
  cboGenres->setItemDelegate(new ItemHeightDelegate(cboGenres));

  cbAlbumName =
      Place(new QCheckBox(QStringLiteral(" Album name"), client), "cbAlbumName", 40, 408, 127, 27);
  cboAlbumName = MakeList(client, "cboAlbumName", kTextModes, 1, 64, 440, 184);
  edAlbumName = MakeEdit(client, "edAlbumName", EditKind::Text, 256, 440, 200);

  cbTrackName =
      Place(new QCheckBox(QStringLiteral(" Track name"), client), "cbTrackName", 520, 408, 117, 27);
  cboTrackName = MakeList(client, "cboTrackName", kTextModes, 1, 544, 440, 200);
  edTrackName = MakeEdit(client, "edTrackName", EditKind::Text, 752, 440, 200);

  releaseYear_.box = Place(new QCheckBox(QStringLiteral(" Release year"), client), "cbReleaseYear",
                           40, 480, 123, 27);
  releaseYear_.mode = MakeList(client, "cboReleaseYear", dateModes, 1, 64, 512, 184);
  releaseYear_.first = MakeEdit(client, "edReleaseYear1", EditKind::Year, 256, 512, 96);
  releaseYear_.second = MakeEdit(client, "edReleaseYear2", EditKind::Year, 360, 512, 96);

  playTime_.box =
      Place(new QCheckBox(QStringLiteral(" Play Time"), client), "cbPlayTime", 520, 480, 102, 27);
  playTime_.box->setToolTip(
      QStringLiteral("Searching by album length is not implemented in Quavora v1.0."));
  playTime_.mode =
      MakeList(client, "cboPlayTime", {"equal to", "longer than", "shorter than", "between"}, 1,
               544, 512, 200);
  playTime_.first = MakeEdit(client, "edPlayTime1", EditKind::Text, 752, 512, 96);
  playTime_.second = MakeEdit(client, "edPlayTime2", EditKind::Text, 856, 512, 96);
  // Play time cannot be chosen: its controls are disabled, and RequestFromControls does not read
  // them.
  for (QWidget* w : {static_cast<QWidget*>(playTime_.box), static_cast<QWidget*>(playTime_.mode),
                     static_cast<QWidget*>(playTime_.first)})
    w->setEnabled(false);
  // The lists start at index 1, which is not "between", so the second field has no use yet.
  // RangeModeChange enables it when "between" is picked.
  for (const RangeControls* range : {&fileDate_, &fileTime_, &fileSize_, &releaseYear_, &playTime_})
    range->second->setEnabled(false);

  Label1 =
      Place(new QLabel(QStringLiteral("Search directory"), client), "Label1", 16, 573, 132, 23);
  Label1->setFont(bold);
  edDir = Place(new QLineEdit(client), "edDir", 16, 602, 440, 31);
  imDir = Place(new FolderPicture(client), "imDir", 464, 599, 36, 36);
  cbSubDirs = Place(new QCheckBox(QStringLiteral(" Include subdirectories"), client), "cbSubDirs",
                    544, 604, 196, 27);
  cbSubDirs->setChecked(true);

  memoHelp = Place(MakeHelpMemo(client, QStringLiteral("Choose the directory where you want to "
                                                       "search for the files, then select the MP3 "
                                                       "file/tags  search criteria.")),
                   "memoHelp", 16, 648, 440, 57);

  btSearch = Place(new QPushButton(QStringLiteral("Search"), client), "btSearch", 856, 674, 96, 31);

  // The places were laid out for a narrower face than many desktops give; a caption that
  // would be cut grows to the right into free space, its place and height unchanged.
  for (QWidget* captioned : client->findChildren<QWidget*>()) {
    if (!qobject_cast<QCheckBox*>(captioned) && !qobject_cast<QRadioButton*>(captioned) &&
        !qobject_cast<QLabel*>(captioned))
      continue;
    // The hint depends on caption and font, so this loop has to run after both are set. A box 102
    // wide that needs 118 becomes 118 wide, with its left edge where it was.
    const int needed = captioned->sizeHint().width();
    if (needed > captioned->width()) captioned->resize(needed, captioned->height());
  }
}

// Fills the menu bar and connects its actions. The starting check marks given here are set a
// second time, as option values, in FormCreate; the two must agree, because setting a mark here
// runs no handler.
void TfQuavora::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("mMenu"));
  // The menu and the action that stands for it in the bar are separate objects, so both get the
  // name.
  auto addMenu = [bar](const char* name, const QString& title) {
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
  };
  auto addItem = [](QMenu* menu, const char* name, const QString& caption, bool checkable,
                    bool checked) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    action->setChecked(checked);
    return action;
  };
  auto addSeparator = [](QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
  };

  QMenu* mFile = addMenu("mFile", QStringLiteral("File"));
  connect(addItem(mFile, "mFileExit", QStringLiteral("Exit"), false, false), &QAction::triggered,
          this, &TfQuavora::mFileExitClick);

  QMenu* mOptions = addMenu("mOptions", QStringLiteral("Options"));
  mOptionsTitleOR =
      addItem(mOptions, "mOptionsTitleOR",
              QStringLiteral("Use OR instead of AND for simultaneous album/track title searches"),
              true, true);
  mOptionsCase =
      addItem(mOptions, "mOptionsCase",
              QStringLiteral("Ignore upper/lower case when searching text fields"), true, true);
  mOptionsCreationDate = addItem(
      mOptions, "mOptionsCreationDate",
      QStringLiteral("Use file creation date instead of file modification date"), true, false);
  addSeparator(mOptions, "MenuItem1");
  mOptionsFileInfo =
      addItem(mOptions, "mOptionsFileInfo",
              QStringLiteral("Display file information instead of MP3 tags"), true, false);
  mOptionsFullPath =
      addItem(mOptions, "mOptionsFullPath",
              QStringLiteral("Display full path name of MP3 files found"), true, true);
  addSeparator(mOptions, "MenuItem2");
  mOptionsExcludeMain =
      addItem(mOptions, "mOptionsExcludeMain",
              QStringLiteral("Exclude non-ID3 main genres from selection list"), true, false);
  mOptionsExcludePers =
      addItem(mOptions, "mOptionsExcludePers",
              QStringLiteral("Exclude personal genres from selection list"), true, false);

  QMenu* mHelp = addMenu("mHelp", QStringLiteral("Help"));
  connect(addItem(mHelp, "mHelpHelp", QStringLiteral("Help"), false, false), &QAction::triggered,
          this, &TfQuavora::mHelpHelpClick);
  connect(addItem(mHelp, "mHelpAbout", QStringLiteral("About"), false, false), &QAction::triggered,
          this, &TfQuavora::mHelpAboutClick);

  // The triggered signal comes from the user's choice and not from setChecked, and Qt has already
  // flipped the mark when it arrives, so the handlers can read isChecked for the new state.
  connect(mOptionsTitleOR, &QAction::triggered, this, &TfQuavora::mOptionsTitleORClick);
  connect(mOptionsCase, &QAction::triggered, this, &TfQuavora::mOptionsCaseClick);
  connect(mOptionsCreationDate, &QAction::triggered, this, &TfQuavora::mOptionsCreationDateClick);
  connect(mOptionsFileInfo, &QAction::triggered, this, &TfQuavora::mOptionsFileInfoClick);
  connect(mOptionsFullPath, &QAction::triggered, this, &TfQuavora::mOptionsFullPathClick);
  connect(mOptionsExcludeMain, &QAction::triggered, this, &TfQuavora::mOptionsExcludeMainClick);
  connect(mOptionsExcludePers, &QAction::triggered, this, &TfQuavora::mOptionsExcludePersClick);
}

void TfQuavora::SetFocusOrder() {
  // This order differs from the order of creation: the time criterion comes after the search
  // button and directory controls. Disabled fields stay in the list; Tab skips them until they are
  // enabled.
  const QList<QWidget*> order{rbSearchFiles,      cbFileName,
                              cboFileName,        edFileName,
                              fileDate_.box,      fileDate_.mode,
                              fileDate_.first,    fileDate_.second,
                              fileSize_.box,      fileSize_.mode,
                              fileSize_.first,    fileSize_.second,
                              rbSearchTags,       cbArtistName,
                              cboArtistName,      edArtistName,
                              cbAlbumName,        cboAlbumName,
                              edAlbumName,        cbTrackName,
                              cboTrackName,       edTrackName,
                              cbAlbumGenre,       cboGenres,
                              releaseYear_.box,   releaseYear_.mode,
                              releaseYear_.first, releaseYear_.second,
                              playTime_.box,      playTime_.mode,
                              playTime_.first,    playTime_.second,
                              btSearch,           edDir,
                              cbSubDirs,          fileTime_.box,
                              fileTime_.mode,     fileTime_.first,
                              fileTime_.second};
  // Each call puts one widget right after another, so the pairs must be linked from the front:
  // first with second, second with third, and so on.
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// Connects the controls to the rules, which work as a chain. Typing "abc" in edFileName checks
// cbFileName, whose toggled signal then selects rbSearchFiles. Setting a box to the state it
// already has emits nothing, so the chains come to an end.
void TfQuavora::ConnectRules() {
  // The toggled signal also fires when code changes the box, which the chain relies on. The
  // handlers take no argument, as Qt allows, and read the control instead.
  auto onToggle = [this](QCheckBox* box, void (TfQuavora::*handler)()) {
    connect(box, &QCheckBox::toggled, this, handler);
  };
  auto onPick = [this](QComboBox* box, void (TfQuavora::*handler)()) {
    // Unlike currentIndexChanged, activated fires only for a choice by the user, and also when the
    // same item is picked again, so picking the item already shown still checks the criterion.
    connect(box, &QComboBox::activated, this, handler);
  };
  auto onText = [this](QLineEdit* edit, void (TfQuavora::*handler)()) {
    connect(edit, &QLineEdit::textChanged, this, handler);
  };
  onToggle(cbFileName, &TfQuavora::cbFileNameChange);
  onPick(cboFileName, &TfQuavora::cboFileNameChange);
  onText(edFileName, &TfQuavora::edFileNameChange);
  onToggle(fileDate_.box, &TfQuavora::cbFileDateChange);
  onPick(fileDate_.mode, &TfQuavora::cboFileDateChange);
  onText(fileDate_.first, &TfQuavora::edFileDate1Change);
  onText(fileDate_.second, &TfQuavora::edFileDate2Change);
  onToggle(fileTime_.box, &TfQuavora::cbFileTimeChange);
  onPick(fileTime_.mode, &TfQuavora::cboFileTimeChange);
  onText(fileTime_.first, &TfQuavora::edFileTime1Change);
  onText(fileTime_.second, &TfQuavora::edFileTime2Change);
  onToggle(fileSize_.box, &TfQuavora::cbFileSizeChange);
  onPick(fileSize_.mode, &TfQuavora::cboFileSizeChange);
  onText(fileSize_.first, &TfQuavora::edFileSize1Change);
  onText(fileSize_.second, &TfQuavora::edFileSize2Change);
  onToggle(cbArtistName, &TfQuavora::cbArtistNameChange);
  onPick(cboArtistName, &TfQuavora::cboArtistNameChange);
  onText(edArtistName, &TfQuavora::edArtistNameChange);
  onToggle(cbAlbumGenre, &TfQuavora::cbAlbumGenreChange);
  // Typing and picking both change the box's text.
  connect(cboGenres, &QComboBox::editTextChanged, this, &TfQuavora::cboGenresChange);
  onToggle(cbAlbumName, &TfQuavora::cbAlbumNameChange);
  onPick(cboAlbumName, &TfQuavora::cboAlbumNameChange);
  onText(edAlbumName, &TfQuavora::edAlbumNameChange);
  onToggle(cbTrackName, &TfQuavora::cbTrackNameChange);
  onPick(cboTrackName, &TfQuavora::cboTrackNameChange);
  onText(edTrackName, &TfQuavora::edTrackNameChange);
  onToggle(releaseYear_.box, &TfQuavora::cbReleaseYearChange);
  onPick(releaseYear_.mode, &TfQuavora::cboReleaseYearChange);
  onText(releaseYear_.first, &TfQuavora::edReleaseYear1Change);
  onText(releaseYear_.second, &TfQuavora::edReleaseYear2Change);
  onToggle(playTime_.box, &TfQuavora::cbPlayTimeChange);
  onPick(playTime_.mode, &TfQuavora::cboPlayTimeChange);
  onText(playTime_.first, &TfQuavora::edPlayTime1Change);
  onText(playTime_.second, &TfQuavora::edPlayTime2Change);
  onToggle(cbSubDirs, &TfQuavora::cbSubDirsChange);
  connect(imDir, &FolderPicture::clicked, this, &TfQuavora::imDirClick);
  connect(btSearch, &QPushButton::clicked, this, &TfQuavora::btSearchClick);
}

// Sets the starting directories, options, genre list and search state. It assigns each option
// itself instead of relying on menu signals, since none has been sent.
void TfQuavora::FormCreate() {
  const PathStyle style = NativePathStyle();
  const std::string home = HomeDirectory();
  parentDir_ = home;
  // No separator is added, so the home directory has to end in one: "/home/u/" gives
  // "/home/u/Music". Without such a directory the search starts in the home directory itself, and
  // the parent comes from FallbackParent.
  searchDir_ = home + "Music";
  if (!DirectoryExists(searchDir_)) {
    parentDir_ = FallbackParent(style);
    searchDir_ = home;
  }
  edDir->setText(QString::fromStdString(searchDir_));

  options_ = SearchOptions{};
  // Read from the box, which BuildControls checked before cbSubDirsChange was connected.
  options_.includeSubdirs = cbSubDirs->isChecked();

  genres_ = LoadGenres(kGenreFileName);
  options_.excludeMainGenres = false;
  options_.excludePersonalGenres = false;
  // Neither exclusion applies at the start, which matches the two unchecked menu actions.
  FillGenreList(*cboGenres, genres_.genres, genres_.genreCount, false, false);

  // These values repeat the check marks set in BuildMenus; change both together.
  options_.titleOr = true;
  options_.ignoreCase = true;
  options_.showFullPath = true;
  options_.useCreationDate = false;
  options_.showFileInfo = false;

  // An empty cache and a zero count, so that the first search starts without earlier results.
  state_.cache = FileListCache{};
  state_.hitCount = 0;
}

// Every way of closing comes through here, the Exit item included, so the cleanup is in one place.
// Closed is emitted last, when the cleanup is done.
void TfQuavora::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
  emit Closed();
}

void TfQuavora::FormClose() {
  pnAbout->hide();
  // A missing list file, or one that cannot be deleted, does not keep the window open.
  RemoveFile(kListFileName);
}

void TfQuavora::mFileExitClick() { close(); }

// The option handlers copy the action's mark rather than flipping the stored value, so the two
// cannot drift apart.
void TfQuavora::mOptionsTitleORClick() { options_.titleOr = mOptionsTitleOR->isChecked(); }

void TfQuavora::mOptionsCaseClick() { options_.ignoreCase = mOptionsCase->isChecked(); }

// The two captions follow the option, so the user sees which date is meant. Their widths were
// fitted in BuildControls to the longer "modification" captions, so no new fitting is needed, and
// changing the text leaves the boxes' check marks alone.
void TfQuavora::mOptionsCreationDateClick() {
  options_.useCreationDate = mOptionsCreationDate->isChecked();
  if (options_.useCreationDate) {
    fileDate_.box->setText(QStringLiteral(" File creation date"));
    fileTime_.box->setText(QStringLiteral(" Time since file creation (days)"));
  } else {
    fileDate_.box->setText(QStringLiteral(" File modification date"));
    fileTime_.box->setText(QStringLiteral(" Time since file modification (days)"));
  }
}

void TfQuavora::mOptionsFileInfoClick() { options_.showFileInfo = mOptionsFileInfo->isChecked(); }

void TfQuavora::mOptionsFullPathClick() { options_.showFullPath = mOptionsFullPath->isChecked(); }

void TfQuavora::mOptionsExcludeMainClick() {
  // The flag has to be stored before the refill, which reads both exclusion flags from options_.
  options_.excludeMainGenres = mOptionsExcludeMain->isChecked();
  RefillGenres();
}

void TfQuavora::mOptionsExcludePersClick() {
  options_.excludePersonalGenres = mOptionsExcludePers->isChecked();
  RefillGenres();
}

// Rebuilds the list with the current exclusions, which discards the typed or picked genre.
// FillGenreList blocks the box's signals, so the text rule has to be called by hand: with "Jazz"
// entered, the text is emptied and cbAlbumGenre is then unchecked.
void TfQuavora::RefillGenres() {
  FillGenreList(*cboGenres, genres_.genres, genres_.genreCount, options_.excludeMainGenres,
                options_.excludePersonalGenres);
  // The emptied text counts as a change, so a genre criterion left without text is unchecked.
  cboGenresChange();
}

void TfQuavora::mHelpHelpClick() {
  // The help file is looked for in the directory that is current at the moment of the click: in
  // "/work" this gives "/work/help.txt".
  services_.OpenUrl(QDir::current().absoluteFilePath(QStringLiteral("help.txt")));
}

// Works as a switch: choosing About while the popup is showing hides it instead of opening it
// again.
void TfQuavora::mHelpAboutClick() {
  if (pnAbout->IsShowing()) {
    pnAbout->hide();
    return;
  }
  pnAbout->SetText(
      QStringLiteral("Search for MP3 files on local computer.\r"
                     "Search may be done based on the file properties,\r"
                     "as well as on the MP3 tags\r\r"));
  pnAbout->ShowPopup();
}

void TfQuavora::imDirClick() {
  const std::optional<QString> chosen = services_.ChooseDirectory(
      QString::fromStdString(parentDir_), QString::fromStdString(searchDir_));
  // No value means that no directory was chosen; the directories, the field and the cache then
  // stay as they are.
  if (!chosen) return;
  // Qt uses forward slashes on every system, so the path is converted before it is handled in the
  // native style. The search state's file list cache goes along with the change of directory.
  const DirectoryChoice choice = ChangeSearchDirectory(Utf8(QDir::toNativeSeparators(*chosen)),
                                                       state_.cache, NativePathStyle());
  // Both directories and the displayed text are updated together, so that the next search, the
  // next directory dialog and the field agree.
  searchDir_ = choice.searchDir;
  parentDir_ = choice.parentDir;
  edDir->setText(QString::fromStdString(searchDir_));
}

void TfQuavora::cbSubDirsChange() { options_.includeSubdirs = cbSubDirs->isChecked(); }

// Takes a snapshot of the controls and changes nothing. The criteria of both groups are copied
// whichever group is selected, and request.group tells which one was chosen.
SearchRequest TfQuavora::RequestFromControls() const {
  // The second text is copied whatever the mode, so one left from an earlier "between" goes along;
  // the mode index shows whether the range has an upper end.
  auto range = [](const RangeControls& r) {
    return RangeCriterionInput{r.box->isChecked(), r.mode->currentIndex(), Utf8(r.first->text()),
                               Utf8(r.second->text())};
  };
  SearchRequest request;
  // Taken from searchDir_, which FormCreate and imDirClick set.
  request.directory = searchDir_;
  request.group = rbSearchFiles->isChecked() ? SearchGroup::FileData : SearchGroup::Tags;
  request.file.name = TextInput(cbFileName, cboFileName, edFileName);
  request.file.date = range(fileDate_);
  request.file.days = range(fileTime_);
  request.file.size = range(fileSize_);
  request.tags.artist = TextInput(cbArtistName, cboArtistName, edArtistName);
  request.tags.album = TextInput(cbAlbumName, cboAlbumName, edAlbumName);
  request.tags.title = TextInput(cbTrackName, cboTrackName, edTrackName);
  // Genre has no mode list, so its flag and text are passed on their own.
  request.tags.genreOn = cbAlbumGenre->isChecked();
  request.tags.genre = Utf8(cboGenres->currentText());
  request.tags.year = range(releaseYear_);
  request.options = options_;
  return request;
}

void TfQuavora::btSearchClick() {
  // Without a place for the results there is nothing to run, and the click does nothing.
  if (results_ == nullptr) return;
  SearchEnvironment env;
  env.listFilePath = kListFileName;
  // Regional settings and the date are read at each click, so a window left open past midnight
  // searches with the new day.
  env.regional = SystemRegionalSettings();
  env.today = Today();
  env.pathStyle = NativePathStyle();
  SearchOutcome outcome;
  {
    const WaitCursor wait;
    outcome = SearchRun(RequestFromControls(), env, state_, *results_);
  }
  // Hits need no message here, since the search was given the results object directly; other
  // outcomes speak up only if they name a kind of dialog.
  if (outcome.kind != OutcomeKind::Hits && outcome.dialog != DialogKind::None)
    services_.Message(outcome.dialog, QString::fromStdString(outcome.title),
                      QString::fromStdString(outcome.text));
}

// Unchecking a box leaves the group as it is; just a box that is now checked pulls its group in.
void TfQuavora::SelectGroupIfChecked(QCheckBox* box, QRadioButton* group) {
  if (box->isChecked()) group->setChecked(true);
}

// Keeps the date and time boxes from being checked together; the box checked last wins. With time
// checked, checking date shows the warning and then unchecks time.
void TfQuavora::DateOrTimeChecked(QCheckBox* checked, QCheckBox* other, const char* warning) {
  // Also ends the chain started below: unchecking the other box calls this method for that box,
  // which returns here.
  if (!checked->isChecked()) return;
  if (other->isChecked()) {
    services_.Message(DialogKind::Warning, QStringLiteral("Invalid selection"),
                      QString::fromLatin1(warning));
    other->setChecked(false);
  } else {
    rbSearchFiles->setChecked(true);
  }
}

// Runs when the user picks a comparison. Moving away from "between" disables the second field but
// keeps its text. Checking the box may set off further rules, such as the date and time warning.
void TfQuavora::RangeModeChange(const RangeControls& range) {
  // The test of the mode list keeps the second field off for a criterion whose list is disabled.
  range.second->setEnabled(range.mode->isEnabled() && range.mode->currentIndex() == kRangeBetween);
  range.box->setChecked(true);
}

// The box follows the text in both directions: the first character checks it, and removing the
// last one unchecks it. A single space counts as text.
void TfQuavora::TextEditChange(QCheckBox* box, const QLineEdit* edit) {
  box->setChecked(!edit->text().isEmpty());
}

// Either field is enough: with "10" and "20" entered, clearing one keeps the box checked, and
// clearing both unchecks it.
void TfQuavora::RangeEditChange(const RangeControls& range) {
  range.box->setChecked(!range.first->text().isEmpty() || !range.second->text().isEmpty());
}

void TfQuavora::cbFileNameChange() { SelectGroupIfChecked(cbFileName, rbSearchFiles); }
// Picking a comparison checks the box even while the text is still empty; the text rule takes over
// at the next edit.
void TfQuavora::cboFileNameChange() { cbFileName->setChecked(true); }
void TfQuavora::edFileNameChange() { TextEditChange(cbFileName, edFileName); }

// Date and time share a rule of their own in place of SelectGroupIfChecked, because they exclude
// each other; that rule also selects the file group.
void TfQuavora::cbFileDateChange() {
  DateOrTimeChecked(fileDate_.box, fileTime_.box, kDateUnchecksTime);
}
void TfQuavora::cboFileDateChange() { RangeModeChange(fileDate_); }
void TfQuavora::edFileDate1Change() { RangeEditChange(fileDate_); }
void TfQuavora::edFileDate2Change() { RangeEditChange(fileDate_); }

// The mirror of cbFileDateChange, with the boxes swapped and the warning that names the date as
// the one unchecked.
void TfQuavora::cbFileTimeChange() {
  DateOrTimeChecked(fileTime_.box, fileDate_.box, kTimeUnchecksDate);
}
void TfQuavora::cboFileTimeChange() { RangeModeChange(fileTime_); }
void TfQuavora::edFileTime1Change() { RangeEditChange(fileTime_); }
void TfQuavora::edFileTime2Change() { RangeEditChange(fileTime_); }

void TfQuavora::cbFileSizeChange() { SelectGroupIfChecked(fileSize_.box, rbSearchFiles); }
void TfQuavora::cboFileSizeChange() { RangeModeChange(fileSize_); }
void TfQuavora::edFileSize1Change() { RangeEditChange(fileSize_); }
void TfQuavora::edFileSize2Change() { RangeEditChange(fileSize_); }

// From here on the criteria belong to the tags, so checking a box selects rbSearchTags instead.
void TfQuavora::cbArtistNameChange() { SelectGroupIfChecked(cbArtistName, rbSearchTags); }
void TfQuavora::cboArtistNameChange() { cbArtistName->setChecked(true); }
void TfQuavora::edArtistNameChange() { TextEditChange(cbArtistName, edArtistName); }

void TfQuavora::cbAlbumGenreChange() { SelectGroupIfChecked(cbAlbumGenre, rbSearchTags); }
// Called by the text signal and also directly by RefillGenres, whose rebuild sends no signal.
void TfQuavora::cboGenresChange() { cbAlbumGenre->setChecked(!cboGenres->currentText().isEmpty()); }

void TfQuavora::cbAlbumNameChange() { SelectGroupIfChecked(cbAlbumName, rbSearchTags); }
void TfQuavora::cboAlbumNameChange() { cbAlbumName->setChecked(true); }
void TfQuavora::edAlbumNameChange() { TextEditChange(cbAlbumName, edAlbumName); }

void TfQuavora::cbTrackNameChange() { SelectGroupIfChecked(cbTrackName, rbSearchTags); }
void TfQuavora::cboTrackNameChange() { cbTrackName->setChecked(true); }
void TfQuavora::edTrackNameChange() { TextEditChange(cbTrackName, edTrackName); }

// The year is a range like date and size, but selects the tag group and excludes no other
// criterion.
void TfQuavora::cbReleaseYearChange() { SelectGroupIfChecked(releaseYear_.box, rbSearchTags); }
void TfQuavora::cboReleaseYearChange() { RangeModeChange(releaseYear_); }
void TfQuavora::edReleaseYear1Change() { RangeEditChange(releaseYear_); }
void TfQuavora::edReleaseYear2Change() { RangeEditChange(releaseYear_); }

// The play time rules are connected like the others, but its box, list and first field start
// disabled, so the user cannot set them off.
void TfQuavora::cbPlayTimeChange() { SelectGroupIfChecked(playTime_.box, rbSearchTags); }
void TfQuavora::cboPlayTimeChange() { RangeModeChange(playTime_); }
void TfQuavora::edPlayTime1Change() { RangeEditChange(playTime_); }
void TfQuavora::edPlayTime2Change() { RangeEditChange(playTime_); }

}  // namespace quavora
