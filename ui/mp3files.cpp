/*
 * Builds the results window and carries out what its buttons do with the lines of a search.
 * ShowResultLines stores the hand-over and fills the memo, so that block n of the memo, lines_[n -
 * 1] and paths_[n - 1] belong together; opening and playing rely on that match. Both get their
 * path from SelectedPath, which asks FindSelectedLine for the line number of the highlighted text.
 * Saving does not read the memo but writes lines_.
 */
#include "ui/mp3files.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <optional>

#include "base/paths.h"
#include "platform/filesystem.h"
#include "ui/desktopservices.h"
#include "ui/helpmemo.h"
#include "ui/savelines.h"

namespace quavora {

namespace {

// The controls have fixed places and no layout moves them. They reach to 32 + 1160 = 1192 across
// and 656 + 57 = 713 down, so a client area below that would cut them.
constexpr int kClientWidth = 1221;
constexpr int kClientHeight = 723;
constexpr int kLinesFontPixels = 13;

template <class W>
W* Place(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

// A line break inside a line would split it in the memo and put the lines out of step with
// their files; it is shown as a blank instead.
std::string OneLine(std::string line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\r' || line[i] == '\n') {
      line[i] = ' ';
    } else if (line.compare(i, 3, "\xE2\x80\xA8") == 0 || line.compare(i, 3, "\xE2\x80\xA9") == 0) {
      // Each separator takes three bytes in UTF-8 and becomes one blank, so five bytes with a
      // letter on either side shrink to three; the loop goes on with the byte after the blank.
      line.replace(i, 3, " ");
    }
  }
  return line;
}

}  // namespace

TfFilesMP3::TfFilesMP3(DesktopServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      services_(services) {
  setObjectName(QStringLiteral("fFilesMP3"));
  setWindowTitle(QStringLiteral("MP3 file information"));
  resize(kClientWidth, kClientHeight);
  move(204, 39);

  memoFiles = Place(new QPlainTextEdit(this), "memoFiles", 32, 16, 1160, 632);
  // This resets the text interaction flags, so it has to come before they are set below.
  memoFiles->setReadOnly(true);
  memoFiles->setLineWrapMode(QPlainTextEdit::NoWrap);
  memoFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  memoFiles->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  memoFiles->setFocusPolicy(Qt::ClickFocus);
  // Keyboard selection works too, not only the mouse.
  memoFiles->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QFont linesFont = memoFiles->font();
  linesFont.setPixelSize(kLinesFontPixels);
  memoFiles->setFont(linesFont);

  memoHelp = Place(MakeHelpMemo(this, QStringLiteral("Save the MP3 file info or select a file to "
                                                     "open its containing directory or to play it "
                                                     "using your default audio player.")),
                   "memoHelp", 32, 656, 424, 57);

  btSave = Place(new QPushButton(QStringLiteral("Save info"), this), "btSave", 552, 672, 120, 31);
  btBrowse =
      Place(new QPushButton(QStringLiteral("Open directory"), this), "btBrowse", 704, 672, 120, 31);
  btPlay = Place(new QPushButton(QStringLiteral("Play file"), this), "btPlay", 856, 672, 120, 31);
  btClose = Place(new QPushButton(QStringLiteral("Close"), this), "btClose", 1072, 672, 120, 31);
  setTabOrder(btSave, btBrowse);
  setTabOrder(btBrowse, btPlay);
  setTabOrder(btPlay, btClose);

  connect(btSave, &QPushButton::clicked, this, &TfFilesMP3::btSaveClick);
  connect(btBrowse, &QPushButton::clicked, this, &TfFilesMP3::btBrowseClick);
  connect(btPlay, &QPushButton::clicked, this, &TfFilesMP3::btPlayClick);
  connect(btClose, &QPushButton::clicked, this, &TfFilesMP3::btCloseClick);
}

void TfFilesMP3::ShowResultLines(ResultsHandOver handOver) {
  setWindowTitle(QString::fromStdString(handOver.caption));
  saveTitle_ = QString::fromStdString(handOver.saveTitle);
  lines_.clear();
  lines_.reserve(handOver.lines.size());
  QStringList shown;
  for (std::string& line : handOver.lines) {
    // The line is moved out of the hand-over here, so the memo text is taken from lines_, which
    // also keeps the shown and the saved text the same.
    lines_.push_back(OneLine(std::move(line)));
    shown.append(QString::fromStdString(lines_.back()));
  }
  memoFiles->setPlainText(shown.join(u'\n'));
  paths_ = std::move(handOver.paths);
  hitCount_ = handOver.hitCount;
  show();
  raise();
  activateWindow();
}

int TfFilesMP3::FindSelectedLine(std::int32_t hitCount) const {
  // A selection over a line break holds U+2029, which no single line contains.
  const QByteArray selected = memoFiles->textCursor().selectedText().toUtf8();
  if (selected.isEmpty()) return -1;
  QTextBlock block = memoFiles->document()->firstBlock();
  // Numbers count from 1, and blocks beyond hitCount are not searched. With hitCount 3 and the
  // text found only in the third block the result is 3, which SelectedPath turns into index 2.
  for (std::int32_t number = 1; number <= hitCount && block.isValid(); ++number) {
    if (block.text().toUtf8().contains(selected)) return number;
    block = block.next();
  }
  return -1;
}

std::string TfFilesMP3::SelectedPath() {
  const int line = FindSelectedLine(hitCount_);
  if (line == -1) {
    services_.Message(DialogKind::Error, QStringLiteral("Invalid selection"),
                      QStringLiteral("You must select a file before using this button!"));
    return {};
  }
  const auto index = static_cast<std::size_t>(line - 1);
  // The hit count and the path list are separate parts of the hand-over, so the index is checked;
  // a line without a path gives an empty string, on which both callers do nothing.
  return index < paths_.size() ? paths_[index] : std::string();
}

void TfFilesMP3::btBrowseClick() {
  const std::string path = SelectedPath();
  if (path.empty()) return;
  const std::string_view directory = LineDirectory(path, NativePathStyle());
  if (!directory.empty()) services_.OpenUrl(QString::fromStdString(std::string(directory)));
}

void TfFilesMP3::btPlayClick() {
  const std::string path = SelectedPath();
  if (!path.empty()) services_.OpenUrl(QString::fromStdString(path));
}

void TfFilesMP3::btSaveClick() {
  const PathStyle style = NativePathStyle();
  // No separator is added here, so the home directory has to end with one.
  const std::string documents = HomeDirectory() + "Documents";
  const QString initialDir = DirectoryExists(documents)
                                 ? QString::fromStdString(documents + PrefixSeparator(style))
                                 : QString();
  const QString suffix = QStringLiteral(".txt");
  const std::optional<QString> chosen = services_.ChooseSaveFile(saveTitle_, initialDir, suffix);
  if (!chosen || chosen->isEmpty()) return;
  const QString path = WithDefaultSuffix(*chosen, suffix);
  const QString failure = SaveLines(path, lines_);
  // An empty string from SaveLines means success. The path and the reason go into one arg call,
  // which fills both places in a single pass, so a "%2" within the path is left alone.
  if (!failure.isEmpty())
    services_.Message(DialogKind::Error, QStringLiteral("Save info"),
                      QStringLiteral("The file \"%1\" could not be saved: %2").arg(path, failure));
}

void TfFilesMP3::btCloseClick() { close(); }

}  // namespace quavora
