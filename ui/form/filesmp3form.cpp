#include "ui/form/filesmp3form.h"

#include <utility>

#include "base/asciifold.h"
#include "base/paths.h"
#include "platform/filesystem.h"
#include "platform/lineend.h"
#include "search/outcome.h"
#include "search/playlist.h"
#include "ui/form/changerules.h"
#include "ui/form/desktopservices.h"
#include "ui/form/filesform.h"
#include "ui/form/formview.h"
#include "ui/form/savelines.h"
#include "ui/form/skipnote.h"

namespace quavora {

namespace {

constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";
constexpr std::string_view kWindowsLineEnd = "\r\n";

}  // namespace

std::string_view WithoutParagraphEnd(std::string_view selected) {
  // At most one end is dropped, because the first match returns; a text ending in two breaks keeps
  // one of them.
  for (const std::string_view end : {kParagraphSeparator, kWindowsLineEnd}) {
    if (selected.ends_with(end)) return selected.substr(0, selected.size() - end.size());
  }
  return selected;
}

int FindSelectedLine(const MemoSelection& selection, std::size_t lineCount, std::int32_t hitCount) {
  const std::string_view selected = WithoutParagraphEnd(selection.text);
  if (selected.empty()) return -1;
  for (const std::string_view lineBreak :
       {kParagraphSeparator, kLineSeparator, std::string_view("\r"), std::string_view("\n")})
    if (selected.find(lineBreak) != std::string_view::npos) return -1;
  const int number = selection.startLine + 1;
  if (number < 1 || number > hitCount || static_cast<std::size_t>(number) > lineCount) return -1;
  return number;
}

std::string OneLine(std::string line) {
  // A separator takes three bytes in UTF-8 and shrinks to one blank, after which the loop goes on
  // with the byte behind it. CR LF becomes two blanks.
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\r' || line[i] == '\n') {
      line[i] = ' ';
    } else if (line.compare(i, 3, kLineSeparator) == 0 ||
               line.compare(i, 3, kParagraphSeparator) == 0) {
      line.replace(i, 3, " ");
    }
  }
  return line;
}

SaveKind ChosenSaveKind(std::string_view path, std::size_t fileType) {
  // The chosen file type decides before the name does: "list.txt" saved as a playlist type is
  // written as a playlist and keeps its name.
  if (fileType == kPlaylistFileType) return SaveKind::Playlist;
  const bool namedPlaylist =
      path.size() >= kPlaylistSuffix.size() &&
      EqualIgnoringAsciiCase(path.substr(path.size() - kPlaylistSuffix.size()), kPlaylistSuffix);
  return namedPlaylist ? SaveKind::Playlist : SaveKind::Text;
}

std::string SaveTarget(const std::string& path, SaveKind kind) {
  return WithDefaultSuffix(path, kind == SaveKind::Playlist ? kPlaylistSuffix : kSaveDefaultSuffix);
}

FilesMP3Form::FilesMP3Form(FormView& view, DesktopServices& services)
    : view_(view), services_(services) {}

void FilesMP3Form::FormCreate() {
  showsLeftOut_ = false;
  view_.SetVisible(kFilesLeftOut, false);
}

void FilesMP3Form::ShowResultLines(ResultsHandOver handOver) {
  view_.SetCaption(kFilesWindow.name, handOver.caption);
  saveTitle_ = std::move(handOver.saveTitle);
  lines_.clear();
  lines_.reserve(handOver.lines.size());
  for (std::string& line : handOver.lines) lines_.push_back(OneLine(std::move(line)));
  view_.SetItems(kFilesMemo, lines_);
  paths_ = std::move(handOver.paths);
  tags_ = std::move(handOver.tags);
  folders_ = std::move(handOver.folders);
  tagReading_ = handOver.tagReading;
  formats_ = handOver.formats;
  hitCount_ = handOver.hitCount;
  // The lines name the hits only, so that each line opens its own file and Save info saves
  // the hits; what was left out goes to the note below them.
  const std::vector<std::string> leftOut = LeftOutLines(handOver.skipped, handOver.skippedNamed);
  view_.SetItems(kFilesLeftOut, leftOut);
  const bool shows = !leftOut.empty();
  view_.SetVisible(kFilesLeftOut, shows);
  if (shows != showsLeftOut_) {
    showsLeftOut_ = shows;
    if (layOut_) layOut_();
  }
  view_.SetVisible(kFilesWindow.name, true);
  view_.SetFocus(kFilesStartFocus);
}

int FilesMP3Form::FindSelectedLine(std::int32_t hitCount) const {
  return quavora::FindSelectedLine(view_.Selection(kFilesMemo), lines_.size(), hitCount);
}

std::string FilesMP3Form::SelectedPath() {
  const int line = FindSelectedLine(hitCount_);
  if (line == -1) {
    services_.Message(DialogKind::Error, std::string(kInvalidSelection), std::string(kSelectFirst));
    return {};
  }
  // The path came with the line, so the line opens its own file whatever has become of the
  // list file since: gone, or replaced by another window's.
  const auto index = static_cast<std::size_t>(line - 1);
  return index < paths_.size() ? paths_[index] : std::string();
}

void FilesMP3Form::btBrowseClick() {
  const std::string path = SelectedPath();
  if (path.empty()) return;
  const std::string_view directory = LineDirectory(path, NativePathStyle());
  if (!directory.empty()) OpenOrReport(services_, "Open directory", std::string(directory));
}

void FilesMP3Form::btPlayClick() {
  const std::string path = SelectedPath();
  if (!path.empty()) OpenOrReport(services_, "Play file", path);
}

void FilesMP3Form::btSaveClick() {
  const PathStyle style = NativePathStyle();
  const std::string documents = HomeDirectory() + "Documents";
  const std::string initialDir =
      DirectoryExists(documents) ? documents + PrefixSeparator(style) : std::string();
  const std::optional<SaveChoice> chosen =
      services_.ChooseSaveFile(saveTitle_, initialDir, kSaveFileTypes);
  if (!chosen || chosen->path.empty()) return;
  const SaveKind kind = ChosenSaveKind(chosen->path, chosen->fileType);
  const std::string path = SaveTarget(chosen->path, kind);
  const std::string failure =
      kind == SaveKind::Playlist
          ? SaveLines(path,
                      HitsPlaylist(paths_, tags_, folders_, hitCount_, WorkingDirectory(), style,
                                   tagReading_, formats_),
                      NativeLineEnd())
          : SaveLines(path, lines_);
  if (!failure.empty())
    services_.Message(DialogKind::Error, "Save info",
                      "The file \"" + path + "\" could not be saved: " + failure);
}

void FilesMP3Form::SetSearching(bool searching) {
  for (const std::string_view button : {"btSave", "btBrowse", "btPlay"})
    view_.SetEnabled(button, !searching);
}

void FilesMP3Form::btCloseClick() { view_.SetVisible(kFilesWindow.name, false); }

void FilesMP3Form::LineDoubleClicked(int line) {
  if (line < 0 || static_cast<std::size_t>(line) >= lines_.size() || !view_.IsEnabled("btPlay"))
    return;
  view_.SelectLine(kFilesMemo, line);
  btPlayClick();
}

// The names must equal those in the control table of the window; any other name does nothing.
void FilesMP3Form::UserChanged(std::string_view control) {
  if (control == "btSave") btSaveClick();
  if (control == "btBrowse") btBrowseClick();
  if (control == "btPlay") btPlayClick();
  if (control == "btClose") btCloseClick();
}

}  // namespace quavora
