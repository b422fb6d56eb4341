// The opening of a listed file through the directories its listing read: the lookup of a
// line's folder, the opening below the search directory that follows no link (both ways, the
// kernel's openat2 and one openat per name), and the descriptor budget the reads share.
#include "platform/listedfile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include "platform/beneath_posix.h"
#endif
#include "platform/descriptorbudget.h"
#include "platform/filebytesource.h"
#include "support/listing.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

class ListedTreeTest : public ::testing::Test {
 protected:
  ListedTreeTest() {
    tmp.WriteBytes("music/top.mp3", "top");
    tmp.WriteBytes("music/a/one.mp3", "one");
    tmp.WriteBytes("music/a/b/two.mp3", "two");
    tmp.WriteBytes("music/c/three.mp3", "three");
    listing = testing::ListMp3Files(tmp.Str("music"), true, 100);
  }

  // The bytes of a listed file as the tree reads them, or the error's words.
  static std::string Read(ListedTree& tree, const std::string& path) {
    const std::shared_ptr<ListedFolder> folder = tree.FolderOf(path);
    FileByteSource file(folder.get(), path);
    if (!file.IsOpen()) return "error: " + ListedFileErrorText(file.Error());
    std::string bytes(static_cast<std::size_t>(file.Length()), '\0');
    file.ReadAt(0, bytes.data(), file.Length());
    return bytes;
  }

  TempDir tmp;
  testing::Listing listing;
};

TEST_F(ListedTreeTest, FindsEachLinesFolderInOrderAndOutOfIt) {
  ASSERT_EQ(listing.paths.size(), 4u);
  ListedTree tree(&listing.directories);
  ASSERT_NE(tree.Top(), nullptr);
  EXPECT_EQ(tree.Top()->prefix, DirectoryPrefix(tmp.Str("music"), NativePathStyle()));
  EXPECT_TRUE(tree.Top()->followLink);
  std::vector<std::string> order = listing.paths;
  // In list order, then backwards, as sorted result lines come.
  order.insert(order.end(), listing.paths.rbegin(), listing.paths.rend());
  const std::vector<std::string> bytes = {"top", "one", "two", "three"};
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t file = k < 4 ? k : 7 - k;
    EXPECT_EQ(Read(tree, order[k]), bytes[file]) << order[k];
    EXPECT_EQ(tree.FolderOf(order[k])->Record().prefix,
              std::string(LineDirectory(order[k], NativePathStyle())));
  }
  EXPECT_EQ(tree.FolderOf(tmp.Str("elsewhere/x.mp3")), nullptr);
  EXPECT_EQ(Read(tree, tmp.Str("elsewhere/x.mp3")),
            "error: " + std::string(kNotTheListedDirectoryText));
}

TEST_F(ListedTreeTest, AListingTellsItsFoldersAsItGoes) {
  ListedTree tree;
  EXPECT_EQ(tree.FolderOf(listing.paths[0]), nullptr);
  tree.Reading(listing.directories[0]);
  EXPECT_EQ(Read(tree, listing.paths[0]), "top");
  tree.Reading(listing.directories[1]);
  EXPECT_EQ(Read(tree, listing.paths[1]), "one");
  // Only the directory the listing reads now is known.
  EXPECT_EQ(tree.FolderOf(listing.paths[0]), nullptr);
}

TEST_F(ListedTreeTest, AFolderReplacedSinceTheListingIsNotRead) {
  ListedTree tree(&listing.directories);
  fs::rename(tmp.path() / "music" / "c", tmp.path() / "c-aside");
  tmp.WriteBytes("music/c/three.mp3", "another");
  EXPECT_EQ(Read(tree, tmp.Str("music/c/three.mp3")),
            "error: " + std::string(kNotTheListedDirectoryText));
  std::string problem;
  EXPECT_FALSE(LookupEntry(tree.FolderOf(tmp.Str("music/c/three.mp3")).get(),
                           tmp.Str("music/c/three.mp3"), &problem));
  EXPECT_EQ(problem, kNotTheListedDirectoryText);
  // The others still are.
  EXPECT_EQ(Read(tree, tmp.Str("music/a/b/two.mp3")), "two");
  const std::optional<DirEntry> entry =
      LookupEntry(tree.FolderOf(tmp.Str("music/a/b/two.mp3")).get(), tmp.Str("music/a/b/two.mp3"));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->size, 3u);
}

TEST_F(ListedTreeTest, TheSearchDirectoryReplacedLeavesNothingReadable) {
  ListedTree tree(&listing.directories);
  fs::rename(tmp.path() / "music", tmp.path() / "music-aside");
  tmp.WriteBytes("music/top.mp3", "another");
  EXPECT_EQ(Read(tree, tmp.Str("music/top.mp3")),
            "error: " + std::string(kNotTheListedDirectoryText));
}

#ifndef _WIN32
// Opening below an open directory: a directory, never a link on the way or at the end, never
// out of it; the same both ways.
struct BeneathCase {
  const char* name;
  const char* below;
  bool opens;
};

class Beneath : public ::testing::TestWithParam<BeneathCase> {};

TEST_P(Beneath, OpensOnlyADirectoryBelowWithoutALink) {
  const BeneathCase& c = GetParam();
  TempDir tmp;
  tmp.MakeDir("top/a/b");
  tmp.WriteBytes("top/a/file", "");
  tmp.MakeDir("outside");
  fs::create_directory_symlink("a", tmp.path() / "top" / "link");
  fs::create_directory_symlink("b", tmp.path() / "top" / "a" / "linkb");
  fs::create_directory_symlink(tmp.path() / "outside", tmp.path() / "top" / "out");
  const int top = open(tmp.Str("top").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(top, 0);
  for (const bool byNames : {false, true}) {
    SCOPED_TRACE(byNames ? "one openat per name" : "openat2 where the kernel has it");
    const int fd = byNames ? OpenDirectoryBeneathByNames(top, c.below, O_RDONLY | O_CLOEXEC)
                           : OpenDirectoryBeneath(top, c.below, O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(fd >= 0, c.opens) << std::strerror(errno);
    if (fd >= 0) close(fd);
  }
  close(top);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Beneath,
    ::testing::Values(
        BeneathCase{"ADirectory", "a", true}, BeneathCase{"TwoDown", "a/b", true},
        BeneathCase{"ALinkOnTheWay", "link/b", false},
        BeneathCase{"ALinkAtTheEnd", "a/linkb", false}, BeneathCase{"ALinkOutside", "out", false},
        BeneathCase{"AFile", "a/file", false}, BeneathCase{"UpAndOut", "a/../..", false},
        BeneathCase{"Up", "..", false}, BeneathCase{"Missing", "a/none", false},
        BeneathCase{"AnAbsolutePath", "/tmp", false}, BeneathCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<BeneathCase>& info) { return std::string(info.param.name); });
#endif

TEST(DescriptorBudgetTest, KeepsAtMostHalfAndAlwaysLeavesTwoForTheReads) {
  struct Row {
    int total;
    int mostKept;
  };
  for (const Row row : {Row{2, 0}, Row{3, 1}, Row{4, 2}, Row{9, 4}, Row{100, 50}}) {
    SCOPED_TRACE(row.total);
    DescriptorBudget budget(row.total);
    int kept = 0;
    while (budget.Take(1) && budget.Keep()) {
      ++kept;
      if (kept > row.total) break;
    }
    EXPECT_EQ(kept, row.mostKept);
    // The read whose descriptor was not kept gives it back; two are left for a read.
    budget.Give(1);
    EXPECT_TRUE(budget.Take(2));
    budget.Give(2);
    for (int k = 0; k < kept; ++k) budget.GiveKept();
    EXPECT_TRUE(budget.Take(row.total));
    budget.Give(row.total);
  }
}

TEST(DescriptorBudgetTest, AReadWaitsForWhatAnotherGivesBackOrGivesUp) {
  DescriptorBudget budget(2);
  ASSERT_TRUE(budget.Take(2));
  std::atomic<bool> taken{false};
  std::thread waiting([&] { taken = budget.Take(1); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(taken);
  budget.Give(1);
  waiting.join();
  EXPECT_TRUE(taken);
  // Both are taken again: a read that is given up on takes none.
  const std::atomic<bool> stop{true};
  EXPECT_FALSE(budget.Take(1, GiveUp(&stop)));
  budget.Give(2);
  EXPECT_TRUE(budget.Take(2));
}

TEST(DescriptorBudgetTest, AProcessGetsItsLimitLessWhatIsOpenAndAMargin) {
  EXPECT_EQ(DescriptorBudgetFor({5, 32}), 19);
  EXPECT_EQ(DescriptorBudgetFor({5, 1024}), 891);
  EXPECT_EQ(DescriptorBudgetFor({20, 16}), 2);
  const DescriptorLimit limit = ProcessDescriptorLimit();
#ifndef _WIN32
  EXPECT_GE(limit.open, 3);  // standard input, output and error at least
#endif
  EXPECT_GT(limit.most, limit.open);
}

}  // namespace
}  // namespace quavora
