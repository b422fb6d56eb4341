// --all-formats end to end, over a tree of FLAC, Ogg Vorbis, Opus, M4A (AAC, ALAC) and MP3 files
// that Debian's encoders make when the test runs (scripts/make_format_tree.sh); skipped, naming
// the package, when an encoder is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "programrun.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

constexpr int kEncoderMissing = 77;

class CliFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    const testing::ProgramRun made =
        testing::RunProgram({"/bin/bash", QUAVORA_FORMAT_TREE_SCRIPT, tree_.Str("Music")},
                            testing::EnvironmentWith({}), tree_.path());
    if (made.exitCode == kEncoderMissing) GTEST_SKIP() << made.err;
    ASSERT_EQ(made.exitCode, 0) << made.err;
    tree_.MakeDir("tmp");
  }

  testing::ProgramRun Run(std::vector<std::string> args) {
    std::vector<std::string> argv{QUAVORA_SEARCH_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("Music");
    return testing::RunProgram(argv,
                               testing::EnvironmentWith({{"TMPDIR", tree_.Str("tmp")},
                                                         {"HOME", tree_.Str()},
                                                         {"LC_ALL", "C.UTF-8"},
                                                         {"TZ", "UTC"}}),
                               tree_.path(), tree_.path());
  }

  std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(out.substr(at, end - at));
    return lines;
  }

  testing::TempDir tree_;
};

TEST_F(CliFormats, AnArtistSearchFindsEveryFormatInTheLinesOrder) {
  const testing::ProgramRun on = Run({"--all-formats", "--artist", "mixed artist"});
  ASSERT_EQ(on.exitCode, 0) << on.err;
  EXPECT_EQ(on.err, "");
  EXPECT_EQ(Lines(on.out), (std::vector<std::string>{
                               "Mixed Artist, \"A Flac\" (Rock , 2001) : 1. Lossless",
                               "Mixed Artist, \"B M4a\" (Pop , 2002) : 2. Bought",
                               "Mixed Artist, \"C Alac\" (Jazz , 2003) : 3. Ripped",
                               "Mixed Artist, \"D Mp3\" (Rock , 2004) : 4. Classic",
                               "Mixed Artist, \"E Ogg\" (Jazz , 2005) : 5. Downloaded",
                               "Mixed Artist, \"F Opus\" (Jazz , 2006) : 6. Recorded",
                           }));

  const testing::ProgramRun paths = Run({"--all-formats", "--artist", "mixed artist", "--paths"});
  EXPECT_EQ(Lines(paths.out),
            (std::vector<std::string>{"Music/Rock/lossless.flac", "Music/Rock/bought.m4a",
                                      "Music/Jazz/RIPPED.M4A", "Music/Rock/classic.mp3",
                                      "Music/Jazz/downloaded.ogg", "Music/Jazz/recorded.opus"}));
}

TEST_F(CliFormats, WithoutTheOptionOnlyTheMp3FilesAreSearched) {
  const testing::ProgramRun off = Run({"--artist", "mixed artist"});
  ASSERT_EQ(off.exitCode, 0) << off.err;
  EXPECT_EQ(Lines(off.out),
            std::vector<std::string>{"Mixed Artist, \"D Mp3\" (Rock , 2004) : 4. Classic"});
  const testing::ProgramRun all = Run({"--paths"});
  EXPECT_EQ(Lines(all.out),
            (std::vector<std::string>{"Music/Rock/classic.mp3", "Music/Rock/other.mp3"}));
  // The limit counts the MP3 files alone without it, every listed file with it.
  EXPECT_EQ(Run({"--max-files", "2"}).exitCode, 0);
  const testing::ProgramRun over = Run({"--all-formats", "--max-files", "8"});
  EXPECT_EQ(over.exitCode, 3);
  EXPECT_NE(over.err.find("exceeds limit of 8!"), std::string::npos) << over.err;
  EXPECT_EQ(Run({"--all-formats", "--max-files", "9"}).exitCode, 0);
}

TEST_F(CliFormats, PlayTimeAndJsonComeFromEachFilesOwnFormat) {
  // Each file holds a second of audio; the other artist's files count too.
  const testing::ProgramRun json =
      Run({"--all-formats", "--length", "0:02", "--length-mode", "shorter", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const std::vector<std::string> lines = Lines(json.out);
  ASSERT_EQ(lines.size(), 9u) << json.out;
  for (const char* name :
       {"lossless.flac", "bought.m4a", "RIPPED.M4A", "classic.mp3", "downloaded.ogg",
        "recorded.opus", "other.flac", "other.oga", "other.mp3"}) {
    const std::string member = std::string("\"name\":\"") + name + "\"";
    EXPECT_NE(json.out.find(member), std::string::npos) << name;
  }
  for (const std::string& line : lines) {
    if (line.find("recorded.opus") != std::string::npos) {
      EXPECT_NE(line.find("\"sample_rate\":48000"), std::string::npos) << line;
    }
    if (line.find("RIPPED.M4A") != std::string::npos) {
      EXPECT_NE(line.find("\"album\":\"C Alac\""), std::string::npos) << line;
      EXPECT_NE(line.find("\"length\":1.000"), std::string::npos) << line;
    }
  }
}

TEST_F(CliFormats, PlaylistsAndFileInformationOfEveryFormat) {
  const testing::ProgramRun playlist = Run({"--all-formats", "--artist", "someone else", "--m3u8"});
  ASSERT_EQ(playlist.exitCode, 0) << playlist.err;
  // In the order of the result lines, as --paths prints them.
  const std::string music = tree_.Str("Music");
  std::vector<std::string> expected{"#EXTM3U"};
  for (const std::string& path :
       Lines(Run({"--all-formats", "--artist", "someone else", "--paths"}).out)) {
    expected.push_back("#EXTINF:-1,Someone Else");
    expected.push_back(tree_.Str(path));
  }
  EXPECT_EQ(Lines(playlist.out), expected);
  ASSERT_EQ(expected.size(), 7u);
  for (const char* name : {"/Rock/other.flac", "/Rock/other.mp3", "/Jazz/other.oga"}) {
    EXPECT_NE(std::find(expected.begin(), expected.end(), music + name), expected.end()) << name;
  }
  const testing::ProgramRun names =
      Run({"--all-formats", "--file-info", "--names-only", "--name", "other"});
  ASSERT_EQ(names.exitCode, 0) << names.err;
  const std::vector<std::string> lines = Lines(names.out);
  ASSERT_EQ(lines.size(), 3u) << names.out;
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("other (", 0), 0u) << line;
}

}  // namespace
}  // namespace quavora
