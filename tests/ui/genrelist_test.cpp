/*
 * Checks the way of a genre list from the bytes of a file into a table and on into a combo box.
 * Reading is tested on files and on string streams, where the position left behind can be seen as
 * well. Filling the box is tested with tables built by hand, so it does not depend on the reader.
 * In both halves the table counts its genres from slot 1, and the helpers here keep to that.
 */
#include "ui/genrelist.h"

#include <QComboBox>
#include <QtTest>
#include <sstream>
#include <string>
#include <vector>

#include "support/tempdir.h"
#include "ui/genrebox.h"

using quavora::GenreTable;

namespace {

// Leaves out slot 0, which holds no genre: with a genreCount of 2 it returns slots 1 and 2.
std::vector<std::string> Stored(const GenreTable& table) {
  return {table.genres.begin() + 1, table.genres.begin() + 1 + table.genreCount};
}

QStringList Items(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items.append(box.itemText(i));
  return items;
}

// Raises the count before storing, so the first line lands in slot 1. There is no bounds check, so
// the lines passed in must fit the table.
GenreTable TableOf(const std::vector<std::string>& lines) {
  GenreTable table;
  for (const std::string& line : lines) table.genres[++table.genreCount] = line;
  return table;
}

}  // namespace

// Lets the test data columns hold this type. The macro has to stand outside any namespace and
// before the first use.
Q_DECLARE_METATYPE(std::vector<std::string>)

class GenreListTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest pairs this with readsLines by the _data suffix and runs that test once for each row.
  void readsLines_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<std::vector<std::string>>("expected");
    using V = std::vector<std::string>;
    QTest::newRow("LF ends") << QByteArray("Rock\nJazz\n") << V{"Rock", "Jazz"};
    QTest::newRow("CR ends") << QByteArray("Rock\rJazz\r") << V{"Rock", "Jazz"};
    QTest::newRow("CRLF ends") << QByteArray("Rock\r\nJazz\r\n") << V{"Rock", "Jazz"};
    QTest::newRow("mixed ends, last line without end")
        << QByteArray("Rock\r\n\nJazz\rBlues") << V{"Rock", "Jazz", "Blues"};
    // Only lines with no characters at all are skipped; the line of two blanks is stored as a
    // genre.
    QTest::newRow("blank lines skipped, line of blanks kept")
        << QByteArray("\n\nRock\n\n  \n\r\nJazz (M)\n") << V{"Rock", "  ", "Jazz (M)"};
    QTest::newRow("Ctrl-Z ends the file")
        << QByteArray("Rock\nJa\x1Azz\nBlues\n") << V{"Rock", "Ja"};
    QTest::newRow("Ctrl-Z first: empty") << QByteArray("\x1ARock\n") << V{};
    QTest::newRow("empty file") << QByteArray() << V{};
    // The second line is not valid UTF-8, so any conversion while reading would alter it. Its last
    // letter is written as \x65 because a plain e would be read as part of the hex escape before
    // it.
    QTest::newRow("bytes kept as they are")
        << QByteArray("Caf\xC3\xA9\nMus\xE9\x65\n") << V{"Caf\xC3\xA9", "Mus\xE9\x65"};
  }
  void readsLines() {
    QFETCH(QByteArray, file);
    QFETCH(std::vector<std::string>, expected);
    quavora::testing::TempDir dir;
    dir.WriteBytes("genres.txt", std::string_view(file.constData(), file.size()));
    QCOMPARE(Stored(quavora::LoadGenres(dir.Str("genres.txt"))), expected);
  }

  void sixtyLinesGiveTheFirstFiftyAndTheRestIsNotRead() {
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "Genre " + std::to_string(i) + "\r\n";
    std::istringstream in(text);
    const GenreTable table = quavora::ReadGenres(in);
    QCOMPARE(table.genreCount, 50);
    QCOMPARE(table.genres[1], std::string("Genre 1"));
    QCOMPARE(table.genres[50], std::string("Genre 50"));
    std::string next;
    std::getline(in, next);
    QCOMPARE(next, std::string("Genre 51\r"));
  }

  void blankLinesDoNotUseUpPlaces() {
    std::string text;
    // Each genre is followed by an empty LF line and an empty CRLF line. If those took up places,
    // the 50 would be gone after Genre 17.
    for (int i = 1; i <= 50; ++i) text += "Genre " + std::to_string(i) + "\n\n\r\n";
    std::istringstream in(text);
    const GenreTable table = quavora::ReadGenres(in);
    QCOMPARE(table.genreCount, 50);
    QCOMPARE(table.genres[50], std::string("Genre 50"));
  }

  void missingFileGivesAnEmptyTable() {
    quavora::testing::TempDir dir;
    // A file that cannot be found counts as an empty list and raises no error.
    const GenreTable table = quavora::LoadGenres(dir.Str("genres.txt"));
    QCOMPARE(table.genreCount, 0);
  }

  void fillsTheBoxByTheExclusions_data() {
    QTest::addColumn<bool>("excludeMain");
    QTest::addColumn<bool>("excludePersonal");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no exclusion lists every line whole")
        << false << false
        << QStringList{"Rock", "Krautrock (M)", "My mix (-)", "Soul (m)", "Pop (M) ", "Disco(M)"};
    // The mark must be exactly "(M)" at the very end of the line. "Disco(M)" is hidden although it
    // has no blank before the mark, while "Pop (M) " stays because of the blank after it.
    QTest::newRow("main genres hidden, lower m and trailing blank stay")
        << true << false << QStringList{"Rock", "My mix (-)", "Soul (m)", "Pop (M) "};
    QTest::newRow("personal genres hidden")
        << false << true
        << QStringList{"Rock", "Krautrock (M)", "Soul (m)", "Pop (M) ", "Disco(M)"};
    QTest::newRow("both hidden, unmarked lines stay")
        << true << true << QStringList{"Rock", "Soul (m)", "Pop (M) "};
  }
  void fillsTheBoxByTheExclusions() {
    QFETCH(bool, excludeMain);
    QFETCH(bool, excludePersonal);
    QFETCH(QStringList, expected);
    const GenreTable table =
        TableOf({"Rock", "Krautrock (M)", "My mix (-)", "Soul (m)", "Pop (M) ", "Disco(M)"});
    QComboBox box;
    box.setEditable(true);
    // The old item and the typed text are there to be removed; an untouched box would pass the
    // last two checks without any clearing.
    box.addItem(QStringLiteral("old item"));
    box.setEditText(QStringLiteral("Jazz"));
    quavora::FillGenreList(box, table.genres, table.genreCount, excludeMain, excludePersonal);
    QCOMPARE(Items(box), expected);
    // Qt selects the first item added to an empty combo box and shows it in the edit, so the
    // selection has to be cleared after the filling, not only before.
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(box.currentText(), QString());
  }
};

QTEST_MAIN(GenreListTest)
#include "genrelist_test.moc"
