/*
 * Carries out the program's requests for messages, directory and file choices and the opening of
 * files through Qt. Each dialog takes the active window as parent and blocks the caller in exec,
 * which runs its own event loop. A choice comes back as a path, or as nullopt when the user
 * cancels.
 */
#include "ui/qtdesktopservices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace quavora {

void QtDesktopServices::Message(DialogKind kind, const QString& title, const QString& text) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Any other kind keeps NoIcon.
  if (kind == DialogKind::Error) icon = QMessageBox::Critical;
  if (kind == DialogKind::Warning) icon = QMessageBox::Warning;
  // A plain message box without a title of its own carries the program's name.
  const QString shownTitle = title.isEmpty() ? QApplication::applicationDisplayName() : title;
  QMessageBox box(icon, shownTitle, text, QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

std::optional<QString> QtDesktopServices::ChooseDirectory(const QString& initialDir,
                                                          const QString& current) {
  QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Search directory"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // The directory is set first, because selectFile resolves a relative name against the dialog's
  // current directory.
  dialog.setDirectory(initialDir);
  dialog.selectFile(current);
  // An accepted dialog with an empty selection counts as cancelled, which also keeps constFirst
  // from running on an empty list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDesktopServices::ChooseSaveFile(const QString& title,
                                                         const QString& initialDir,
                                                         const QString& defaultSuffix) {
  QFileDialog dialog(QApplication::activeWindow(), title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The dialog does not ask before accepting an existing file, so the returned path may name one.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  QString suffix = defaultSuffix;
  // Qt puts the dot in itself, so ".txt" is passed on as "txt".
  if (suffix.startsWith(u'.')) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  if (!initialDir.isEmpty()) dialog.setDirectory(initialDir);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

void QtDesktopServices::OpenUrl(const QString& localPath) {
  // A relative path is resolved against the current directory, since a file URL needs a full path.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(localPath).absoluteFilePath()));
}

}  // namespace quavora
