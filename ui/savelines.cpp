/*
 * Completes a file name and writes lines to it as raw bytes, without re-encoding them.
 */
#include "ui/savelines.h"

#include <QFileInfo>
#include <QSaveFile>

namespace quavora {

QString WithDefaultSuffix(const QString& path, const QString& suffix) {
  // Only the last path part counts: "/a.b/list" gains the suffix, "/a/list.x" does not.
  if (QFileInfo(path).fileName().contains(u'.')) return path;
  return path + suffix;
}

QString SaveLines(const QString& path, const std::vector<std::string>& lines) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  for (const std::string& line : lines) {
    file.write(line.data(), static_cast<qint64>(line.size()));
    file.write("\r\n", 2);
  }
  // Also reports earlier failed writes, which QSaveFile remembers.
  if (!file.commit()) return file.errorString();
  return {};
}

}  // namespace quavora
