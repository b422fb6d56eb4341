// The command line's criteria beyond the window's: both groups together (--combine), "is empty"
// and "does not contain the text", the album artist, composer and comment, and --any, end to
// end on real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "programrun.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::DescribedData;
using testing::Latin1Data;
using testing::TagBuilder;
using testing::TempDir;

constexpr std::uintmax_t kMegabyte = 1048576;

class CliCriteria : public ::testing::Test {
 protected:
  CliCriteria() : tmp_(tree_.MakeDir("tmp")) {
    const std::string audio(64, '\xEE');
    Write("Live Abba.mp3",
          TagBuilder(3)
                  .Frame("TPE1", Latin1Data("Abba"))
                  .Frame("TIT2", Latin1Data("Waterloo"))
                  .Frame("TRCK", Latin1Data("1"))
                  .Frame("TPE2", Latin1Data("ABBA"))
                  .Frame("TCOM", Latin1Data("Andersson, Ulvaeus"))
                  .Frame("COMM", DescribedData(0, "eng", "", "Live at Wembley"))
                  .Frame("COMM", DescribedData(0, "eng", "iTunNORM", " 0000 0000"))
                  .Bytes() +
              audio,
          0);
    Write("Live Queen.mp3",
          TagBuilder(4)
                  .SyncsafeFrameSizes()
                  .Frame("TPE1", Latin1Data("Queen"))
                  .Frame("TPE2", Latin1Data(std::string("Queen\0\0", 7)))
                  .Bytes() +
              audio,
          0);
    Write("Studio Abba.mp3",
          TagBuilder(2)
                  .Frame("TP1", Latin1Data("Abba feat. Friends"))
                  .Frame("TCM", Latin1Data("Benny Andersson"))
                  .Bytes() +
              audio,
          2);
    Write("Studio Untagged.mp3", audio, 3);
  }

  void Write(const std::string& name, const std::string& bytes, std::uintmax_t megabytes) {
    const std::filesystem::path path = tree_.WriteBytes("Music/" + name, bytes);
    if (megabytes > 0) std::filesystem::resize_file(path, megabytes * kMegabyte);
  }

  testing::ProgramRun Run(std::vector<std::string> args) {
    std::vector<std::string> argv{QUAVORA_SEARCH_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("--paths");
    argv.push_back("Music");
    return testing::RunProgram(
        argv,
        testing::EnvironmentWith(
            {{"TMPDIR", tmp_.string()}, {"HOME", tree_.Str()}, {"LC_ALL", "C.UTF-8"}}),
        tree_.path(), tree_.path());
  }

  // The hits' paths, one a line, in the order of their names (--paths prints them in the order
  // of the album/track lines).
  std::string Paths(std::vector<std::string> args) {
    const testing::ProgramRun r = Run(std::move(args));
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.err;
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < r.out.size();) {
      const std::size_t end = r.out.find('\n', start);
      lines.push_back(r.out.substr(start, end - start + 1));
      start = end == std::string::npos ? r.out.size() : end + 1;
    }
    std::sort(lines.begin(), lines.end());
    std::string sorted;
    for (const std::string& line : lines) sorted += line;
    return sorted;
  }

  TempDir tree_;
  std::filesystem::path tmp_;
};

TEST_F(CliCriteria, CombineFindsTheFilesThatMeetBothGroups) {
  EXPECT_EQ(
      Paths({"--combine", "--name", "live", "--name-mode", "starts-word", "--artist", "abba"}),
      "Music/Live Abba.mp3\n");
  EXPECT_EQ(Paths({"--combine", "--size", "1", "--artist", "abba"}), "Music/Studio Abba.mp3\n");
  // A size every file meets: every entry looked up, every tag read.
  EXPECT_EQ(Paths({"--combine", "--size", "100000", "--size-mode", "smaller", "--artist", "queen"}),
            "Music/Live Queen.mp3\n");
  // The name alone, the artist alone.
  EXPECT_EQ(Paths({"--name", "live"}), "Music/Live Abba.mp3\nMusic/Live Queen.mp3\n");
  EXPECT_EQ(Paths({"--artist", "abba"}), "Music/Live Abba.mp3\nMusic/Studio Abba.mp3\n");
  // Without --combine the groups cannot be mixed.
  const testing::ProgramRun mixed = Run({"--name", "live", "--artist", "abba"});
  EXPECT_EQ(mixed.exitCode, 2);
  EXPECT_NE(mixed.err.find("or --combine for both"), std::string::npos) << mixed.err;
  // Both groups are validated, the file group first.
  const testing::ProgramRun invalid = Run({"--combine", "--artist", "", "--size", "0"});
  EXPECT_EQ(invalid.exitCode, 2);
  EXPECT_EQ(invalid.err, "File size must be greater than 0!\n");
}

TEST_F(CliCriteria, IsEmptyAndDoesNotContain) {
  EXPECT_EQ(Paths({"--artist-mode", "empty"}), "Music/Studio Untagged.mp3\n");
  EXPECT_EQ(Paths({"--title-mode", "empty"}),
            "Music/Live Queen.mp3\nMusic/Studio Abba.mp3\nMusic/Studio Untagged.mp3\n");
  EXPECT_EQ(Paths({"--year-mode", "empty"}),
            "Music/Live Abba.mp3\nMusic/Live Queen.mp3\nMusic/Studio Abba.mp3\n"
            "Music/Studio Untagged.mp3\n");
  EXPECT_EQ(Paths({"--artist", "feat.", "--artist-mode", "not-contains"}),
            "Music/Live Abba.mp3\nMusic/Live Queen.mp3\nMusic/Studio Untagged.mp3\n");
  EXPECT_EQ(Paths({"--name", "live", "--name-mode", "not-contains"}),
            "Music/Studio Abba.mp3\nMusic/Studio Untagged.mp3\n");
  // Within the tree the two give complementary lists.
  const std::string every =
      "Music/Live Abba.mp3\nMusic/Live Queen.mp3\nMusic/Studio Abba.mp3\nMusic/Studio "
      "Untagged.mp3\n";
  for (const char* text : {"abba", "Queen", "e"}) {
    SCOPED_TRACE(text);
    const std::string contains = Paths({"--artist", text});
    const std::string rest = Paths({"--artist", text, "--artist-mode", "not-contains"});
    std::vector<std::string> both;
    for (const std::string* list : {&contains, &rest}) {
      for (std::size_t start = 0; start < list->size();) {
        const std::size_t end = list->find('\n', start);
        both.push_back(list->substr(start, end - start + 1));
        start = end + 1;
      }
    }
    std::sort(both.begin(), both.end());
    std::string joined;
    for (const std::string& line : both) joined += line;
    EXPECT_EQ(joined, every);
  }
  // At "is empty" the text is not needed; elsewhere it is.
  const testing::ProgramRun noText = Run({"--artist", "", "--artist-mode", "not-contains"});
  EXPECT_EQ(noText.exitCode, 2);
  EXPECT_EQ(noText.err, "No artist name specified!\n");
  EXPECT_EQ(Run({"--name-mode", "empty"}).exitCode, 2);
}

TEST_F(CliCriteria, AlbumArtistComposerCommentAndAny) {
  EXPECT_EQ(Paths({"--album-artist", "abba", "--album-artist-mode", "equal"}),
            "Music/Live Abba.mp3\n");
  // "Queen\0\0" in a 2.4 frame is one value of "Queen" in the standard reading.
  EXPECT_EQ(Paths({"--standard-tags", "--album-artist", "queen", "--album-artist-mode", "equal"}),
            "Music/Live Queen.mp3\n");
  EXPECT_EQ(Paths({"--composer", "andersson"}), "Music/Live Abba.mp3\nMusic/Studio Abba.mp3\n");
  EXPECT_EQ(Paths({"--composer-mode", "empty"}),
            "Music/Live Queen.mp3\nMusic/Studio Untagged.mp3\n");
  // The own reading's comment is the last COMM frame's; the standard reading's the first
  // without a description.
  EXPECT_EQ(Paths({"--comment", "wembley"}), "");
  EXPECT_EQ(Paths({"--comment", "0000 0000"}), "Music/Live Abba.mp3\n");
  EXPECT_EQ(Paths({"--standard-tags", "--comment", "wembley"}), "Music/Live Abba.mp3\n");
  EXPECT_EQ(Paths({"--any", "benny"}), "Music/Studio Abba.mp3\n");
  EXPECT_EQ(Paths({"--any", "waterloo", "--any-mode", "equal"}), "Music/Live Abba.mp3\n");
  const testing::ProgramRun noComposer = Run({"--composer", ""});
  EXPECT_EQ(noComposer.exitCode, 2);
  EXPECT_EQ(noComposer.err, "No composer specified!\n");
}

}  // namespace
}  // namespace quavora
