#include "ui/genrebox.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QString>

namespace quavora {

void FillGenreList(QComboBox& box, const TGenres& genres, std::int32_t genreCount,
                   bool excludeMainGenres, bool excludePersonalGenres) {
  // Adding the first item would select it for a moment; the box reports nothing of the
  // rebuild, and the caller applies the text rule to the result.
  const QSignalBlocker quiet(box);
  box.clear();
  box.setEditText(QString());
  for (std::int32_t i = 1; i <= genreCount && i <= kMaxGenres; ++i) {
    const std::string& line = genres[static_cast<std::size_t>(i)];
    if (GenreLineListed(line, excludeMainGenres, excludePersonalGenres))
      box.addItem(QString::fromStdString(line));
  }
  box.setCurrentIndex(-1);
  box.setEditText(QString());
}

}  // namespace quavora
