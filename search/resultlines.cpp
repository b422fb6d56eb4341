#include "search/resultlines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "base/orderedreadahead.h"
#include "base/paths.h"
#include "base/regional.h"
#include "platform/filesystem.h"
#include "search/listfile.h"
#include "search/megabytes.h"
#include "tags/searchtags.h"

namespace quavora {
namespace {

constexpr int kSizeSignificantDigits = 15;
// Up to the windows' hit limit the quicksort always finishes, so equal lines keep the order
// it gives them. Above it, which only raised limits reach, a quicksort whose partitions have
// passed kSortWorkFactor * n * log2 n lines in all hands over to a heap sort, which bounds
// the time of input that rises and then falls; equal lines may then come in another order.
constexpr std::int32_t kSortGuardAboveLines = kMaxHits;
constexpr double kSortWorkFactor = 2.0;

constexpr const char* kFileInfoCaption = "MP3 file information (";
constexpr const char* kTagInfoCaption = "MP3 album/track information (";
constexpr const char* kFileInfoSaveTitle = "Save file information as";
constexpr const char* kTagInfoSaveTitle = "Save album/track information as";
constexpr const char* kCreatedWord = "created ";
constexpr const char* kModifiedWord = "last modified ";
constexpr const char* kUnknownValue = "?";

// Unsigned bytes from the first; on a common start the shorter text comes first.
int CompareBytes(const std::string& a, const std::string& b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  if (common > 0) {
    const int c = std::memcmp(a.data(), b.data(), common);
    if (c != 0) return c;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

struct SortRange {
  std::vector<std::string>& lines;
  ResultToFile& resultToFile;
  std::vector<std::string>& paths;
  std::vector<TagValues>& tags;
  bool withPaths;
  bool withTags;
  // The lines the partitions may still pass before the heap sort takes over; negative: no
  // guard.
  double workLeft = -1.0;
  bool exhausted = false;

  std::string& Line(std::int32_t k) { return lines[static_cast<std::size_t>(k - 1)]; }

  void Exchange(std::int32_t i, std::int32_t j) {
    std::swap(Line(i), Line(j));
    std::swap(resultToFile[static_cast<std::size_t>(i)], resultToFile[static_cast<std::size_t>(j)]);
    if (withPaths) {
      std::swap(paths[static_cast<std::size_t>(i - 1)], paths[static_cast<std::size_t>(j - 1)]);
    }
    if (withTags) {
      std::swap(tags[static_cast<std::size_t>(i - 1)], tags[static_cast<std::size_t>(j - 1)]);
    }
  }

  // The two parts of a partition are disjoint, so the order they are sorted in leaves the
  // result as it is; recursing into the smaller one and looping over the larger bounds the
  // depth by log2 n, where input rising and then falling would otherwise nest n/2 calls.
  void Sort(std::int32_t lo, std::int32_t hi) {
    while (lo < hi && !exhausted) {
      if (workLeft >= 0.0) {
        workLeft -= static_cast<double>(hi - lo + 1);
        if (workLeft < 0.0) {
          exhausted = true;
          return;
        }
      }
      std::int32_t i = lo;
      std::int32_t j = hi;
      const std::string pivot = Line((lo + hi) / 2);
      do {
        while (CompareBytes(Line(i), pivot) < 0) ++i;
        while (CompareBytes(Line(j), pivot) > 0) --j;
        if (i <= j) {
          Exchange(i, j);
          ++i;
          --j;
        }
      } while (i <= j);
      if (j - lo < hi - i) {
        if (lo < j) Sort(lo, j);
        lo = i;
      } else {
        if (i < hi) Sort(i, hi);
        hi = j;
      }
    }
  }

  // Lines root to end form a heap below `root` but perhaps not at it.
  void SiftDown(std::int32_t root, std::int32_t end) {
    for (;;) {
      std::int32_t child = 2 * root;
      if (child > end) return;
      if (child < end && CompareBytes(Line(child), Line(child + 1)) < 0) ++child;
      if (CompareBytes(Line(root), Line(child)) >= 0) return;
      Exchange(root, child);
      root = child;
    }
  }

  void HeapSort(std::int32_t count) {
    for (std::int32_t k = count / 2; k >= 1; --k) SiftDown(k, count);
    for (std::int32_t end = count; end > 1; --end) {
      Exchange(1, end);
      SiftDown(1, end - 1);
    }
  }
};

// A line break inside a tag value would split one result line in two and put the lines out
// of step with resultToFile.
void ReplaceLineBreaks(std::string& line) {
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
}

std::string FileInfoLine(const std::string& path, const std::optional<DirEntry>& entry,
                         const SearchOptions& options, const SearchEnvironment& env) {
  std::string line =
      options.showFullPath ? path : RemoveFirstMp3(FileNamePart(path, env.pathStyle));
  // A file gone since the evaluation pass, or one that cannot be looked up, still gets its
  // line, so that the lines stay in step with resultToFile; its size and date are unknown
  // (a size of 0 and 30.12.1899 would be taken for the file's own).
  line += " (";
  line += entry ? SizeText(entry->size, env.regional.decimalSeparator) : kUnknownValue;
  line += " MB, ";
  line += options.useCreationDate ? kCreatedWord : kModifiedWord;
  line += entry ? FormatShortDate(
                      DosDateOf(options.useCreationDate ? entry->creation : entry->lastWrite),
                      env.regional)
                : kUnknownValue;
  line += ")";
  return line;
}

std::string TagInfoLine(const TagValues& tags) {
  std::string line;
  line.reserve(tags.artist.size() + tags.album.size() + tags.genre.size() + tags.year.size() +
               tags.track.size() + tags.title.size() + 16);
  line += tags.artist;
  line += ", \"";
  line += tags.album;
  line += "\" (";
  line += tags.genre;
  line += " , ";
  line += tags.year;
  line += ") ";
  if (tags.track != kNoTrack) {
    line += ": ";
    line += tags.track;
    line += ". ";
    line += tags.title;
  }
  return line;
}

ResultsHandOver Captioned(const std::string& searchDir, const SearchOptions& options) {
  ResultsHandOver handOver;
  handOver.caption = (options.showFileInfo ? kFileInfoCaption : kTagInfoCaption) + searchDir + ")";
  handOver.saveTitle = options.showFileInfo ? kFileInfoSaveTitle : kTagInfoSaveTitle;
  handOver.tagReading = TagReadingOf(options);
  return handOver;
}

// Full paths in a file-information list keep the order of the listing.
bool SortsLines(const SearchOptions& options) {
  return !(options.showFileInfo && options.showFullPath);
}

// A hit on its way to its result line: what the line needs of its file (its directory entry,
// or its tag when the evaluation pass kept none) is read ahead by the pool while the lines
// before it are built.
struct PendingResult {
  std::string path;
  std::optional<DirEntry> entry;
  TagValues tags;
  std::string problem;  // why the file could not be read, in the system's words
};

// The line of result k: its file information, or its tag values as the evaluation pass kept
// them or as they were read for the line (and then also given to `read` when it is set).
std::string ResultLine(PendingResult& pending, std::int32_t k, const SearchOptions& options,
                       const SearchEnvironment& env, const SearchState& state, bool tagsKept,
                       std::vector<TagValues>* read) {
  std::string line;
  if (options.showFileInfo) {
    line = FileInfoLine(pending.path, pending.entry, options, env);
  } else if (tagsKept) {
    line = TagInfoLine(state.keptTags[static_cast<std::size_t>(k - 1)]);
  } else {
    line = TagInfoLine(pending.tags);
    if (read != nullptr) read->push_back(std::move(pending.tags));
  }
  ReplaceLineBreaks(line);
  return line;
}

// How the second pass ended when it did not build every line.
struct PassEnd {
  bool stopped = false;
  std::optional<std::string> failure;
};

// The second pass: the hits were numbered in increasing line order, so entry k of
// resultToFile is the line number of result k and the lines are reached in one forward pass.
// Ends with the failure's text when the list file cannot be opened or read, or has lost lines,
// and early at the window's request.
PassEnd BuildResultLines(const SearchOptions& options, const SearchEnvironment& env,
                         const SearchState& state, std::int32_t hitCount, bool tagsKept,
                         std::vector<TagValues>* read, ResultsHandOver& handOver, ReaderPool& pool,
                         SkipTally* tally) {
  handOver.lines.reserve(static_cast<std::size_t>(hitCount));
  handOver.paths.reserve(static_cast<std::size_t>(hitCount));
  ListFileHandle handle;
  if (!OpenListFile(handle, env.listFilePath, state.cache.listFile)) return {false, handle.error};
  const TagReading reading = TagReadingOf(options);
  std::optional<OrderedReadAhead<PendingResult>> ahead;
  if (options.showFileInfo || !tagsKept) {
    ahead.emplace(pool, [&](PendingResult& pending) {
      pending.problem.clear();
      if (env.StopRequested()) return;
      if (options.showFileInfo) {
        pending.entry = LookupEntry(pending.path, &pending.problem);
      } else {
        LazyTagValues tags(pending.path, reading, env.StopFlag());
        if (const int error = tags.ReadError(); error != 0) pending.problem = ReadErrorText(error);
        pending.tags = tags.TakeAll();
      }
    });
  }
  ListLines lines(handle);
  PendingResult unread;  // the hit being built when nothing is read for the lines
  PassEnd end;
  std::optional<std::string>& failure = end.failure;
  // The hits are put as their paths are read, up to a window ahead of the line being built.
  for (std::int32_t put = 0, k = 1; k <= hitCount; ++k) {
    if (env.StopRequested()) {
      end.stopped = true;
      break;
    }
    while (put < hitCount && (put < k || (ahead && !ahead->Full()))) {
      if (!lines.SkipTo(state.resultToFile[static_cast<std::size_t>(put + 1)])) {
        failure = handle.error.empty() ? "The list file \"" + env.listFilePath +
                                             "\" no longer holds the files of this search."
                                       : handle.error;
        break;
      }
      (ahead ? ahead->Put() : unread).path.swap(lines.line());
      ++put;
    }
    if (failure) break;
    PendingResult* pending = ahead ? ahead->Take() : &unread;
    // A read that a stop left unmade builds no line.
    if (pending == nullptr || env.StopRequested()) {
      end.stopped = env.StopRequested();
      break;
    }
    if (tally != nullptr && !pending->problem.empty())
      tally->CannotRead(pending->path, pending->problem);
    handOver.lines.push_back(ResultLine(*pending, k, options, env, state, tagsKept, read));
    handOver.paths.push_back(std::move(pending->path));
  }
  CloseListFile(handle);
  return end;
}

}  // namespace

std::string SizeText(std::uint64_t bytes, const std::string& decimalSeparator) {
  const double megabytes = Megabytes(bytes);
  const double cut = std::trunc(megabytes * 100.0) / 100.0;
  // to_chars ignores the C locale, which a Qt program sets from the environment.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, cut, std::chars_format::general,
                                    kSizeSignificantDigits);
  std::string text;
  for (const char* p = buffer; p != result.ptr; ++p) {
    if (*p == '.') {
      text += decimalSeparator;
    } else {
      text += *p;
    }
  }
  return text;
}

void SortResultLines(std::vector<std::string>& lines, ResultToFile& resultToFile,
                     std::vector<std::string>& paths, std::vector<TagValues>& tags,
                     std::int32_t hitCount) {
  if (hitCount < 1) return;
  SortRange range{
      lines, resultToFile, paths, tags, paths.size() >= lines.size(), tags.size() >= lines.size()};
  if (hitCount > kSortGuardAboveLines) {
    range.workLeft = kSortWorkFactor * hitCount * std::log2(static_cast<double>(hitCount));
  }
  range.Sort(1, hitCount);
  if (range.exhausted) range.HeapSort(hitCount);
}

SearchOutcome ShowResults(const std::string& searchDir, const SearchOptions& options,
                          const SearchEnvironment& env, SearchState& state, ResultsSink& sink,
                          ReaderPool* readers, SkipTally* tally) {
  // The run never hands over more hits than resultToFile holds.
  const auto entries = static_cast<std::int32_t>(state.resultToFile.size());
  const std::int32_t hitCount = std::clamp(state.hitCount, 0, std::max(entries - 1, 0));
  ResultsHandOver handOver = Captioned(searchDir, options);
  const bool tagsKept =
      !options.showFileInfo && state.keptTags.size() == static_cast<std::size_t>(hitCount);
  // File-information lines read no tag, so they have no values to give. Tags read for the lines
  // go to the hand-over as they are read, in the order of the results, as the kept ones are.
  const bool givesTags = sink.TakesTagValues() && !options.showFileInfo;
  std::vector<TagValues>* read = givesTags && !tagsKept ? &handOver.tags : nullptr;
  if (read != nullptr) read->reserve(static_cast<std::size_t>(hitCount));
  ReaderPool sequential(1, 1);
  PassEnd end = BuildResultLines(options, env, state, hitCount, tagsKept, read, handOver,
                                 readers != nullptr ? *readers : sequential, tally);
  if (end.stopped) return StoppedOutcome();
  if (end.failure) return ListFileFailure(std::move(*end.failure));
  if (givesTags && tagsKept) {
    // The kept values have served their lines; the sink takes them over.
    handOver.tags = std::move(state.keptTags);
    state.keptTags.clear();
  }
  if (SortsLines(options)) {
    SortResultLines(handOver.lines, state.resultToFile, handOver.paths, handOver.tags, hitCount);
  }
  handOver.hitCount = hitCount;
  sink.ShowResultLines(std::move(handOver));
  return SearchOutcome{};
}

}  // namespace quavora
