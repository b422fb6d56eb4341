#include "ui/qt/qtdesktopservices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "base/paths.h"
#include "ui/form/directorydialog.h"
#include "ui/form/fileurl.h"
#include "ui/qt/qttext.h"

namespace quavora {

void QtDesktopServices::Message(DialogKind kind, const std::string& title,
                                const std::string& text) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  if (kind == DialogKind::Error) icon = QMessageBox::Critical;
  if (kind == DialogKind::Warning) icon = QMessageBox::Warning;
  // A plain message box without a title of its own carries the program's name.
  const QString shownTitle = title.empty() ? QApplication::applicationDisplayName() : Q(title);
  QMessageBox box(icon, shownTitle, Q(text), QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

void PrepareDirectoryDialog(QFileDialog& dialog, const std::string& initialDir,
                            const std::string& current) {
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // The folder that holds the search directory, which is `initialDir` but at start, when the
  // search directory is the home folder itself.
  const DirectoryDialogStart start = StartOfDirectoryDialog(current, NativePathStyle());
  dialog.setDirectory(Q(start.openIn.empty() ? initialDir : start.openIn));
  if (!start.select.empty()) dialog.selectFile(Q(start.select));
}

std::optional<std::string> QtDesktopServices::ChooseDirectory(const std::string& initialDir,
                                                              const std::string& current) {
  QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Search directory"));
  PrepareDirectoryDialog(dialog, initialDir, current);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(dialog.selectedFiles().constFirst()).toStdString();
}

std::optional<SaveChoice> QtDesktopServices::ChooseSaveFile(const std::string& title,
                                                            const std::string& initialDir,
                                                            std::span<const FileType> types) {
  QFileDialog dialog(QApplication::activeWindow(), Q(title));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters;
  QStringList suffixes;
  for (const FileType& type : types) {
    filters.append(Q(FilterText(type)));
    QString suffix = Q(std::string(type.suffix));
    if (suffix.startsWith(u'.')) suffix.remove(0, 1);
    suffixes.append(suffix);
  }
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.constFirst());
    dialog.setDefaultSuffix(suffixes.constFirst());
  }
  // A bare name receives the suffix of the type chosen at the moment of confirming.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
    const qsizetype index = filters.indexOf(filter);
    if (index >= 0) dialog.setDefaultSuffix(suffixes.at(index));
  });
  if (!initialDir.empty()) dialog.setDirectory(Q(initialDir));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
  return SaveChoice{dialog.selectedFiles().constFirst().toStdString(),
                    chosen < 0 ? std::size_t{0} : static_cast<std::size_t>(chosen)};
}

std::string QtDesktopServices::OpenUrl(const std::string& localPath) {
#ifdef _WIN32
  const QUrl url = QUrl::fromLocalFile(QFileInfo(Q(localPath)).absoluteFilePath());
#else
  // The URL is built from the path's bytes: a name that is no UTF-8 would come out of a
  // QString with U+FFFD in it, naming another file or none.
  std::string absolute = localPath;
  if (absolute.empty() || absolute.front() != '/') {
    std::error_code ec;
    absolute = std::filesystem::current_path(ec).string() + "/" + localPath;
  }
  const std::string encoded = FileUrlFromPath(absolute);
  const QUrl url =
      QUrl::fromEncoded(QByteArray(encoded.data(), static_cast<qsizetype>(encoded.size())));
#endif
  // False only when no opener could be started at all; one that starts and then fails (no
  // application for the type, a file it cannot read) is not seen here.
  if (QDesktopServices::openUrl(url)) return {};
  return kNoOpener;
}

}  // namespace quavora
