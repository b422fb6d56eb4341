// Files that change under the readers that read them ahead of the decisions: gone, turned
// into a directory or a named pipe, emptied or given another tag, before or during the search.
// Each such file is no hit, the others are hits in list order, and nothing hangs or crashes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "search/searchrun.h"
#include "support/listing.h"
#include "support/readers.h"
#include "support/recordingsink.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

namespace fs = std::filesystem;
using testing::Id3v23;
using testing::RecordingSink;
using testing::TempDir;

// More files than the look-ahead holds, so that readers refill it many times.
constexpr int kFiles = 600;
constexpr int kVictimEvery = 7;

enum class Change { Vanish, Directory, NamedPipe, Emptied, OtherArtist };
constexpr Change kChanges[] = {Change::Vanish, Change::Directory, Change::NamedPipe,
                               Change::Emptied, Change::OtherArtist};

const std::string kKept = Id3v23({{"TPE1", "Kept Artist"}, {"TALB", "Kept Album"}});
const std::string kOther = Id3v23({{"TPE1", "Somebody Else"}});

bool Overwrite(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

// Applies `change` to the file; false when it could not be made: this system has no such
// change (named pipes on Windows), or the file is open in a reader on a system that keeps
// open files from being removed (Windows).
bool Apply(Change change, const fs::path& path) {
  std::error_code error;
  switch (change) {
    case Change::Vanish:
      return fs::remove(path, error);
    case Change::Directory:
      return fs::remove(path, error) && fs::create_directory(path, error);
    case Change::NamedPipe:
#ifdef _WIN32
      return false;
#else
      return fs::remove(path, error) && mkfifo(path.string().c_str(), 0644) == 0;
#endif
    case Change::Emptied:
      return Overwrite(path, "");
    case Change::OtherArtist:
      return Overwrite(path, kOther);
  }
  return false;
}

void Restore(const fs::path& path) {
  // A directory or a pipe in the file's place goes first.
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(path, error))) fs::remove(path, error);
  Overwrite(path, kKept);
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

class ReadAheadFaults : public ::testing::TestWithParam<int> {
 protected:
  ReadAheadFaults() {
    for (int k = 0; k < kFiles; ++k) {
      const fs::path file = tmp.WriteBytes(
          "music/d" + std::to_string(k % 10) + "/f" + std::to_string(k) + ".mp3", kKept);
      files.push_back(file);
    }
    tmp.MakeDir("work");
    env.listFilePath = tmp.Str("work/Quavora.temp");
    env.today = CivilDate{2025, 6, 15};
    env.readers = GetParam() > 0 ? GetParam() : testing::ReadersUnderTest();
    request.directory = tmp.Str("music");
    request.group = SearchGroup::Tags;
    request.tags.artist = TextCriterion{true, kTextEqual, "Kept Artist"};
    // Full paths in the listing's order, so hits can be checked against the list file.
    request.options.showFileInfo = true;
    request.options.showFullPath = true;
    request.limits.maxHits = kNoLimit;
  }

  SearchOutcome Run() { return SearchRun(request, env, state, sink); }

  bool IsVictim(const std::string& path) const { return victims.count(path) > 0; }

  // The listed files that are no victims, in list order.
  std::vector<std::string> Untouched() const {
    std::vector<std::string> kept;
    for (const std::string& line : Lines(env.listFilePath)) {
      if (!IsVictim(line)) kept.push_back(line);
    }
    return kept;
  }

  TempDir tmp;
  std::vector<fs::path> files;
  // The files a test changes.
  std::set<std::string> victims;
  SearchEnvironment env;
  SearchRequest request;
  SearchState state;
  RecordingSink sink;
};

// The list file of the first search is read again (the directories' stamps are forgotten, as
// a change within one tick of their clock is); every file changed since is no hit.
TEST_P(ReadAheadFaults, FilesChangedSinceTheListingAreNoHits) {
  ASSERT_EQ(Run().kind, OutcomeKind::Hits);
  ASSERT_EQ(sink.Last().paths.size(), static_cast<std::size_t>(kFiles));
  for (std::size_t k = 0; k < files.size(); k += kVictimEvery) {
    if (Apply(kChanges[(k / kVictimEvery) % std::size(kChanges)], files[k])) {
      victims.insert(files[k].string());
    } else {
      Restore(files[k]);
    }
  }
  testing::StampListingAgain(state.cache);

  const SearchOutcome tags = Run();
  EXPECT_FALSE(tags.listed);
  ASSERT_EQ(tags.kind, OutcomeKind::Hits);
  EXPECT_EQ(sink.Last().paths, Untouched());
  EXPECT_EQ(sink.Last().paths.size(), kFiles - victims.size());

  // A file-data search reads the directory entries of the names that pass ahead: what is gone
  // is no hit, what still stands at a name is judged by its entry, as it always was.
  request.group = SearchGroup::FileData;
  request.file.size = RangeCriterionInput{true, kRangeBelow, "1", ""};
  testing::StampListingAgain(state.cache);
  const SearchOutcome sizes = Run();
  ASSERT_EQ(sizes.kind, OutcomeKind::Hits);
  std::vector<std::string> untouchedHits;
  for (const std::string& path : sink.Last().paths) {
    EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << path;
    if (!IsVictim(path)) untouchedHits.push_back(path);
  }
  EXPECT_EQ(untouchedHits, Untouched());
}

// A second thread keeps changing the victims and putting them back while searches run:
// every untouched file is a hit in list order each time, whatever the victims were read as.
TEST_P(ReadAheadFaults, FilesChangingDuringTheSearchLeaveTheOthersAlone) {
  ASSERT_EQ(Run().kind, OutcomeKind::Hits);
  for (std::size_t k = 0; k < files.size(); k += kVictimEvery) victims.insert(files[k].string());
  const std::vector<std::string> untouched = Untouched();
  std::atomic<bool> stop{false};
  std::thread changer([&] {
    for (std::size_t round = 0; !stop; ++round) {
      for (std::size_t k = 0; k < files.size() && !stop; k += kVictimEvery) {
        const Change change = kChanges[(k / kVictimEvery + round) % std::size(kChanges)];
        if (round % 2 == 0) {
          Apply(change, files[k]);
        } else {
          Restore(files[k]);
        }
      }
    }
  });
  for (int run = 0; run < 8; ++run) {
    testing::StampListingAgain(state.cache);
    const SearchOutcome outcome = Run();
    ASSERT_EQ(outcome.kind, OutcomeKind::Hits) << "run " << run;
    std::vector<std::string> hits;
    for (const std::string& path : sink.Last().paths) {
      if (!IsVictim(path)) hits.push_back(path);
    }
    EXPECT_EQ(hits, untouched) << "run " << run;
  }
  stop = true;
  changer.join();
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadAheadFaults, ::testing::Values(0, 2, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 0 ? std::string("ReadersUnderTest")
                                                  : std::to_string(info.param) + "Readers";
                         });

}  // namespace
}  // namespace quavora
