// "Search also FLAC, Ogg, Opus and M4A files" in Quavora.exe's windows: the item picked from
// the Options menu (the command its access key L sends), an artist search over MP3, FLAC, Ogg
// Vorbis, Opus and M4A files built byte by byte, off and on and off again in one window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/formatbuilder.h"
#include "support/tagbuilder.h"
#include "support/tagfile.h"
#include "win32fixture.h"

namespace quavora {
namespace {

using namespace quavora::testing;

std::vector<std::string> Fields(const std::string& album) {
  return {"ARTIST=Abba", "ALBUM=" + album, "TITLE=Song", "TRACKNUMBER=2", "GENRE=Pop", "DATE=1976"};
}

std::string Vorbis(const std::string& album) {
  OggWriter ogg(3);
  ogg.Packet(VorbisIdentification(44100), 0, true);
  ogg.Packet(VorbisCommentPacket(Fields(album)), 0, true);
  ogg.Packet(std::string(100, 'x'), 441000, true);
  return ogg.Finish();
}

std::string Opus(const std::string& album) {
  OggWriter ogg(5);
  ogg.Packet(OpusHead(312), 0, true);
  ogg.Packet(OpusTags(Fields(album)), 0, true);
  ogg.Packet(std::string(100, 'x'), 480312, true);
  return ogg.Finish();
}

std::string Mp4(const std::string& album) {
  const std::string items = IlstItem(
                                "\xA9"
                                "ART",
                                {"Abba"}) +
                            IlstItem(
                                "\xA9"
                                "alb",
                                {album}) +
                            IlstItem(
                                "\xA9"
                                "nam",
                                {"Song"}) +
                            IlstItem(
                                "\xA9"
                                "gen",
                                {"Pop"}) +
                            IlstItem(
                                "\xA9"
                                "day",
                                {"1976"}) +
                            TrackItem(2, 0);
  return Ftyp() + Atom("mdat", std::string(200, '\0')) +
         Atom("moov", FullAtom("mvhd", 0, Mvhd(1000, 10000)) +
                          AudioTrak(44100, 441000, 44100, 128000) + UdtaWithItems(items));
}

class Win32Formats : public Win32View {
 protected:
  void SetUp() override {
    Win32View::SetUp();
    place_.home.WriteBytes("Music/a.mp3", TagBuilder(3)
                                                  .Frame("TPE1", Latin1Data("Abba"))
                                                  .Frame("TALB", Latin1Data("A mp3"))
                                                  .Frame("TIT2", Latin1Data("Song"))
                                                  .Frame("TRCK", Latin1Data("2"))
                                                  .Frame("TCON", Latin1Data("Pop"))
                                                  .Frame("TYER", Latin1Data("1976"))
                                                  .Bytes() +
                                              kAudio);
    place_.home.WriteBytes("Music/Lossless/b.FLAC",
                           FlacFile({FlacBlock(0, StreamInfo(44100, 441000)),
                                     FlacBlock(4, VorbisComment(Fields("B flac")), true)},
                                    std::string(64, '\xAA')));
    place_.home.WriteBytes("Music/c.ogg", Vorbis("C ogg"));
    place_.home.WriteBytes("Music/d.opus", Opus("D opus"));
    place_.home.WriteBytes("Music/e.m4a", Mp4("E m4a"));
    place_.home.WriteBytes("Music/notes.txt", "Abba");
  }
  std::vector<std::string> Lines() { return files_.View().Items("memoFiles"); }
};

TEST_F(Win32Formats, AnArtistSearchFindsEveryFormatWithTheOptionOn) {
  wchar_t caption[128] = {};
  GetMenuStringW(GetMenu(Main()), main_.View().MenuId("mOptionsAllFormats"), caption, 128,
                 MF_BYCOMMAND);
  EXPECT_EQ(std::wstring(caption), L"Search a&lso FLAC, Ogg, Opus and M4A files");
  EXPECT_FALSE(Checked("mOptionsAllFormats"));

  const std::vector<std::string> mp3{"Abba, \"A mp3\" (Pop , 1976) : 2. Song"};
  const std::vector<std::string> every{
      "Abba, \"A mp3\" (Pop , 1976) : 2. Song", "Abba, \"B flac\" (Pop , 1976) : 2. Song",
      "Abba, \"C ogg\" (Pop , 1976) : 2. Song", "Abba, \"D opus\" (Pop , 1976) : 2. Song",
      "Abba, \"E m4a\" (Pop , 1976) : 2. Song"};
  Click("cbArtistName");
  Type("edArtistName", "abba");
  Search();
  ASSERT_TRUE(services_.messages.empty()) << services_.messages[0].text;
  EXPECT_EQ(Lines(), mp3);

  Menu("mOptionsAllFormats");
  EXPECT_TRUE(Checked("mOptionsAllFormats"));
  EXPECT_TRUE(main_.Form().Options().allFormats);
  Search();
  ASSERT_TRUE(services_.messages.empty()) << services_.messages[0].text;
  EXPECT_EQ(Lines(), every);
  // Open directory opens the folder of the FLAC file, as it opens an MP3 file's.
  SendMessageW(FilesControl("memoFiles"), EM_SETSEL, static_cast<WPARAM>(every[0].size() + 2),
               static_cast<LPARAM>(every[0].size() + 5));
  Click(FilesControl("btBrowse"));
  ASSERT_EQ(services_.opened.size(), 1u);
  EXPECT_NE(services_.opened[0].find("Lossless"), std::string::npos) << services_.opened[0];

  Menu("mOptionsAllFormats");
  EXPECT_FALSE(Checked("mOptionsAllFormats"));
  Search();
  EXPECT_EQ(Lines(), mp3);
  Menu("mOptionsAllFormats");
  Search();
  EXPECT_EQ(Lines(), every);
  EXPECT_TRUE(services_.messages.empty());
}

}  // namespace
}  // namespace quavora
