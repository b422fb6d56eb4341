#include "search/resultlines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "base/fileformat.h"
#include "search/megabytes.h"

namespace quavora {
namespace {

constexpr int kSizeSignificantDigits = 15;
// Up to the windows' hit limit the quicksort always finishes, so equal lines keep the order
// it gives them. Above it, which only raised limits reach, a quicksort whose partitions have
// passed kSortWorkFactor * n * log2 n lines in all hands over to a heap sort, which bounds
// the time of input that rises and then falls; equal lines may then come in another order.
constexpr std::int32_t kSortGuardAboveLines = kMaxHits;
constexpr double kSortWorkFactor = 2.0;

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

void ReplaceLineBreaks(std::string& line) {
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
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

std::string FileInfoLine(const std::string& path, const std::optional<DirEntry>& entry,
                         const SearchOptions& options, const RegionalSettings& regional,
                         PathStyle style) {
  std::string line = options.showFullPath ? path : NameWithoutExtension(FileNamePart(path, style));
  // A file gone since the evaluation pass, or one that cannot be looked up, still gets its
  // line, so that the lines stay in step with resultToFile; its size and date are unknown
  // (a size of 0 and 30.12.1899 would be taken for the file's own).
  line += " (";
  line += entry ? SizeText(entry->size, regional.decimalSeparator) : kUnknownValue;
  line += " MB, ";
  line += options.useCreationDate ? kCreatedWord : kModifiedWord;
  line +=
      entry ? FormatShortDate(
                  DosDateOf(options.useCreationDate ? entry->creation : entry->lastWrite), regional)
            : kUnknownValue;
  line += ")";
  ReplaceLineBreaks(line);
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
  ReplaceLineBreaks(line);
  return line;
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

}  // namespace quavora
