#include "ui/qt/qtdesktopservices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "ui/form/fileurl.h"

namespace quavora {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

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

std::optional<std::string> QtDesktopServices::ChooseDirectory(const std::string& initialDir,
                                                              const std::string& current) {
  QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Search directory"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setDirectory(Q(initialDir));
  dialog.selectFile(Q(current));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(dialog.selectedFiles().constFirst()).toStdString();
}

std::optional<std::string> QtDesktopServices::ChooseSaveFile(const std::string& title,
                                                             const std::string& initialDir,
                                                             const std::string& defaultSuffix) {
  QFileDialog dialog(QApplication::activeWindow(), Q(title));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  QString suffix = Q(defaultSuffix);
  if (suffix.startsWith(u'.')) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  if (!initialDir.empty()) dialog.setDirectory(Q(initialDir));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst().toStdString();
}

void QtDesktopServices::OpenUrl(const std::string& localPath) {
#ifdef _WIN32
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(Q(localPath)).absoluteFilePath()));
#else
  // The URL is built from the path's bytes: a name that is no UTF-8 would come out of a
  // QString with U+FFFD in it, naming another file or none.
  std::string absolute = localPath;
  if (absolute.empty() || absolute.front() != '/') {
    std::error_code ec;
    absolute = std::filesystem::current_path(ec).string() + "/" + localPath;
  }
  const std::string url = FileUrlFromPath(absolute);
  QDesktopServices::openUrl(
      QUrl::fromEncoded(QByteArray(url.data(), static_cast<qsizetype>(url.size()))));
#endif
}

}  // namespace quavora
