#include "platform/regional_system.h"

#include <QLocale>
#include <QString>

namespace quavora {
namespace {

// The separator used when a short date format holds no punctuation between its fields.
constexpr char kFallbackSeparator = '.';

bool IsFieldLetter(QChar c) { return c == u'd' || c == u'M' || c == u'y'; }

// Letters that the pattern language would read as a field; they cannot stand as literals.
bool IsPatternLetter(QChar c) {
  const char16_t u = c.unicode();
  return u == u'd' || u == u'D' || u == u'm' || u == u'M' || u == u'y' || u == u'Y';
}

struct Piece {
  bool field = false;
  QChar letter;
  qsizetype count = 0;
  QString literal;
};

// Splits a Qt date format into runs of field letters and literal text (quotes resolved).
QList<Piece> SplitFormat(const QString& format) {
  QList<Piece> pieces;
  auto literal = [&pieces]() -> QString& {
    if (pieces.isEmpty() || pieces.back().field) pieces.append(Piece{});
    return pieces.back().literal;
  };
  qsizetype i = 0;
  while (i < format.size()) {
    const QChar c = format[i];
    if (c == u'\'') {
      qsizetype end = format.indexOf(u'\'', i + 1);
      if (end == i + 1) {
        literal() += u'\'';  // '' is a quote character
      } else {
        if (end < 0) end = format.size();
        literal() += format.mid(i + 1, end - i - 1);
      }
      i = end + 1;
    } else if (IsFieldLetter(c)) {
      qsizetype run = 1;
      while (i + run < format.size() && format[i + run] == c) ++run;
      pieces.append(Piece{true, c, run, {}});
      i += run;
    } else {
      literal() += c;
      ++i;
    }
  }
  return pieces;
}

// The first punctuation character between two fields; a space only when nothing else is there.
char FindSeparator(const QList<Piece>& pieces) {
  bool seenField = false;
  bool sawSpace = false;
  for (qsizetype k = 0; k < pieces.size(); ++k) {
    const Piece& piece = pieces[k];
    if (piece.field) {
      seenField = true;
      continue;
    }
    if (!seenField || k + 1 >= pieces.size()) continue;
    for (const QChar c : piece.literal) {
      const char16_t u = c.unicode();
      if (u == u' ') {
        sawSpace = true;
      } else if (u > 32 && u < 127 && !c.isLetterOrNumber()) {
        return static_cast<char>(u);
      }
    }
  }
  return sawSpace ? ' ' : kFallbackSeparator;
}

RegionalSettings FromLocale(const QLocale& locale) {
  RegionalSettings settings;  // the C/POSIX form: dd.mm.yyyy with "." and decimal "."
  if (locale.language() == QLocale::C) return settings;

  const QList<Piece> pieces = SplitFormat(locale.dateFormat(QLocale::ShortFormat));
  const char separator = FindSeparator(pieces);
  QString pattern;
  bool skipLiteral = false;  // the text after a weekday name belongs to it
  for (const Piece& piece : pieces) {
    if (piece.field) {
      skipLiteral = false;
      if (piece.letter == u'd') {
        if (piece.count >= 3) {
          skipLiteral = true;
        } else {
          pattern += piece.count == 1 ? u"d" : u"dd";
        }
      } else if (piece.letter == u'M') {
        pattern += piece.count == 1 ? u"m" : u"mm";  // month names are written as numbers
      } else {
        pattern += piece.count == 2 ? u"yy" : u"yyyy";
      }
      continue;
    }
    if (skipLiteral) continue;
    for (const QChar c : piece.literal) {
      if (c.unicode() == static_cast<char16_t>(static_cast<unsigned char>(separator)) ||
          c == u'/') {
        pattern += u'/';
      } else if (!IsPatternLetter(c)) {
        pattern += c;
      }
    }
  }
  if (!pattern.contains(u'd') || !pattern.contains(u'm') || !pattern.contains(u'y')) {
    return settings;
  }
  settings.shortDatePattern = pattern.toStdString();
  settings.dateSeparator = separator;
  settings.decimalSeparator = locale.decimalPoint().toStdString();
  settings.thousandSeparator = locale.groupSeparator().toStdString();
  return settings;
}

}  // namespace

RegionalSettings SystemRegionalSettings() { return FromLocale(QLocale::system()); }

RegionalSettings RegionalSettingsForLocale(const std::string& name) {
  return FromLocale(QLocale(QString::fromStdString(name)));
}

bool IsKnownLocaleName(const std::string& name) {
  if (name.empty()) return false;
  if (name == "C" || name == "POSIX" || name.starts_with("C.")) return true;
  return QLocale(QString::fromStdString(name)).language() != QLocale::C;
}

}  // namespace quavora
