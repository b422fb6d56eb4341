// Play Time over a tree of files made by Debian's lame when the test runs: each comparison of
// the window's list gives exactly the files written below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "base/paths.h"
#include "programrun.h"
#include "support/searchrunfixture.h"

namespace quavora {
namespace {

constexpr int kRate = 8000;

// The files and their lengths in milliseconds.
struct Timed {
  const char* name;
  std::int64_t milliseconds;
};
constexpr Timed kTree[] = {
    {"1-50", 110000},   {"1-59.5", 119500}, {"2-00", 120000}, {"2-30", 150000},
    {"3-00.4", 180400}, {"3-01", 181000},   {"3-10", 190000},
};

std::filesystem::path FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  for (std::string_view rest = path; !rest.empty();) {
    const std::size_t colon = rest.find(':');
    const std::filesystem::path candidate =
        std::filesystem::path(std::string(rest.substr(0, colon))) / program;
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

class PlayTimeTree : public testing::SearchRunFixture {
 protected:
  void SetUp() override {
    lame_ = FindOnPath("lame");
    if (lame_.empty()) GTEST_SKIP() << "lame is not installed (scripts/packages.sh, TEST_PACKAGES)";
    for (const Timed& file : kTree) Encode(file);
  }

  // A 440 Hz tone of exactly that many samples, mono at 8 kHz, 24 kbit/s: lame writes its Info
  // frame and the LAME tag, whose encoder delay and padding give the length to the sample.
  void Encode(const Timed& file) {
    const std::filesystem::path raw = tmp_.path() / (std::string(file.name) + ".raw");
    {
      std::ofstream out(raw, std::ios::binary);
      const std::int64_t samples = file.milliseconds * kRate / 1000;
      for (std::int64_t k = 0; k < samples; ++k) {
        const auto value = static_cast<std::int16_t>(
            8000 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(k) / kRate));
        out.put(static_cast<char>(value & 0xFF));
        out.put(static_cast<char>((value >> 8) & 0xFF));
      }
    }
    std::filesystem::create_directories(Music());
    const testing::ProgramRun run = testing::RunProgram(
        {lame_.string(), "--quiet", "-r", "-s", "8", "-m", "m", "--bitwidth", "16", "--signed",
         "--little-endian", "-b", "24", raw.string(), Music(std::string(file.name) + ".mp3")},
        testing::EnvironmentWith({}), tmp_.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::filesystem::remove(raw);
  }

  // The names of the hits of a play-time search, in file-name order.
  std::string Hits(int mode, const std::string& first, const std::string& second = {}) {
    SearchRequest request = Request(Music());
    request.group = SearchGroup::Tags;
    request.tags.playTime = {true, mode, first, second};
    const SearchOutcome outcome = Run(request);
    std::vector<std::string> names;
    for (const std::string& path : SearchRunFixture::Hits(outcome)) {
      std::string name(FileNamePart(path, NativePathStyle()));
      names.push_back(name.substr(0, name.size() - 4));
    }
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : " ") + name;
    return joined;
  }

  std::filesystem::path lame_;
};

TEST_F(PlayTimeTree, EachComparisonGivesItsFiles) {
  struct Row {
    int mode;
    const char* first;
    const char* second;
    const char* hits;
  };
  for (const Row& row : {
           Row{kRangeBetween, "2:00", "3:00", "2-00 2-30 3-00.4"},
           Row{kRangeBetween, "3:00", "2:00", "2-00 2-30 3-00.4"},
           Row{kRangeBetween, "2", "3", "2-00 2-30 3-00.4 3-01 3-10"},
           Row{kRangeBetween, "1:59", "2:00", "1-59.5 2-00"},
           Row{kRangeBetween, "0:02:00", "0:02:30", "2-00 2-30"},
           Row{kRangeEqual, "3", "", "3-00.4 3-01 3-10"},
           Row{kRangeEqual, "3:00", "", "3-00.4"},
           Row{kRangeEqual, "2:00", "", "2-00"},
           Row{kRangeEqual, "1:59", "", "1-59.5"},
           Row{kRangeEqual, "0:03:01", "", "3-01"},
           Row{kRangeAbove, "3:00", "", "3-01 3-10"},
           Row{kRangeAbove, "2", "", "3-00.4 3-01 3-10"},
           Row{kRangeAbove, "3:09", "", "3-10"},
           Row{kRangeAbove, "3:10", "", ""},
           Row{kRangeBelow, "2:00", "", "1-50 1-59.5"},
           Row{kRangeBelow, "2", "", "1-50 1-59.5"},
           Row{kRangeBelow, "2:01", "", "1-50 1-59.5 2-00"},
           Row{kRangeBelow, "1:50", "", ""},
       }) {
    SCOPED_TRACE(std::to_string(row.mode) + " '" + row.first + "' '" + row.second + "'");
    EXPECT_EQ(Hits(row.mode, row.first, row.second), row.hits);
  }
}

}  // namespace
}  // namespace quavora
