// Reading the tag of one file, for the kinds of tag a music library holds. The files are
// written once into a private temporary directory, so the figures are warm-cache reads.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/id3writer.h"
#include "platform/filebytesource.h"
#include "tags/id3v2.h"
#include "tags/memorybytesource.h"
#include "tags/searchtags.h"

namespace {

using quavora::bench::EncodeComment;
using quavora::bench::EncodePicture;
using quavora::bench::EncodeText;
using quavora::bench::Id3Writer;
using quavora::bench::TextEncoding;

// The values serve as benchmark argument, index into kKindNames and file name, and the loops run
// from kV23Latin1 to kNoTag. A new kind belongs between these two, with its name at the same place
// below.
enum TagKind { kV23Latin1, kV24Utf16, kV22Latin1, kV23PictureFirst, kV24PictureLast, kNoTag };
constexpr const char* kKindNames[] = {"2.3 Latin-1",       "2.4 UTF-16",       "2.2 Latin-1",
                                      "2.3 picture first", "2.4 picture last", "no tag"};

std::string TagBytes(TagKind kind) {
  if (kind == kNoTag) return {};
  const int version = kind == kV22Latin1                               ? 2
                      : kind == kV23Latin1 || kind == kV23PictureFirst ? 3
                                                                       : 4;
  // Only one kind is in UTF-16; the 2.4 tag with a picture is in Latin-1.
  const TextEncoding enc = kind == kV24Utf16 ? TextEncoding::Utf16Bom : TextEncoding::Latin1;
  const bool v2 = version == 2;
  Id3Writer tag(version);
  // Made for each tagged kind but added for two of them. The fixed noise gives the same bytes in
  // every run.
  const std::string picture = EncodePicture(version, 200 * 1024, 12345);
  // The text frames then start some 200 KB into the tag, while kV24PictureLast has them before the
  // picture.
  if (kind == kV23PictureFirst) tag.AddFrame("APIC", picture);
  tag.AddFrame(v2 ? "TT2" : "TIT2", EncodeText(enc, "Golden Morning"));
  // UTF-8 input: EncodeText turns the two bytes C3 B6 into the single byte F6 for Latin-1.
  tag.AddFrame(v2 ? "TP1" : "TPE1", EncodeText(enc, "M\xC3\xB6tley Crew"));
  tag.AddFrame(v2 ? "TAL" : "TALB", EncodeText(enc, "Benchmark Album 7"));
  tag.AddFrame(v2 ? "TRK" : "TRCK", EncodeText(enc, "3/12"));
  tag.AddFrame(v2 ? "TYE" : version == 4 ? "TDRC" : "TYER", EncodeText(enc, "1999"));
  tag.AddFrame(v2 ? "TCO" : "TCON", EncodeText(enc, "(17)"));
  tag.AddFrame(v2 ? "COM" : "COMM", EncodeComment(enc, "eng", "", "Ripped for testing"));
  tag.AddFrame(v2 ? "TEN" : "TENC", EncodeText(TextEncoding::Latin1, "LAME 3.100"));
  if (kind == kV24PictureLast) tag.AddFrame("APIC", picture);
  return tag.Finish(1024);
}

// The sample files, written at first use and removed at exit.
class SampleFiles {
 public:
  SampleFiles() {
    char pattern[] = "/tmp/quavora-micro-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal. The string keeps a copy after the array is gone.
    dir_ = mkdtemp(pattern);
    for (int kind = kV23Latin1; kind <= kNoTag; ++kind) {
      std::ofstream out(Path(kind), std::ios::binary);
      const std::string bytes =
          TagBytes(static_cast<TagKind>(kind)) + std::string(32 * 1024, '\x55');
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }
  ~SampleFiles() {
    std::error_code ec;
    // The form with an error code doesn't report a failed removal by an exception, which would end
    // the program if it left a destructor.
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(int kind) const { return dir_ + "/" + std::to_string(kind) + ".mp3"; }

 private:
  std::string dir_;
};

const SampleFiles& Samples() {
  // Built on the first call, so a run of only the in-memory benchmark writes no files, and
  // destroyed at normal exit, which removes the directory.
  static const SampleFiles files;
  return files;
}

// The parse alone: the tag's bytes from memory, no system call.
void BM_ReadTagFromMemory(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const std::string bytes = TagBytes(static_cast<TagKind>(kind)) + std::string(32 * 1024, '\x55');
  quavora::TID3v2 tag;
  for (auto _ : state) {
    quavora::MemoryByteSource source(bytes);
    benchmark::DoNotOptimize(tag.ReadTag(source));
    benchmark::DoNotOptimize(tag.Artist.data());
  }
  state.SetLabel(kKindNames[kind]);
}
BENCHMARK(BM_ReadTagFromMemory)->DenseRange(kV23Latin1, kNoTag)->Unit(benchmark::kMicrosecond);

// A whole read of one file: open, read, walk, close.
void BM_ReadTag(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const std::string path = Samples().Path(kind);
  quavora::TID3v2 tag;
  for (auto _ : state) {
    quavora::FileByteSource file(path);
    benchmark::DoNotOptimize(tag.ReadTag(file));
    benchmark::DoNotOptimize(tag.Artist.data());
  }
  state.SetLabel(kKindNames[kind]);
}
BENCHMARK(BM_ReadTag)->DenseRange(kV23Latin1, kNoTag)->Unit(benchmark::kMicrosecond);

// What a tag search asks for each file: the read and the six prepared values.
void BM_SearchTags(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const std::string path = Samples().Path(kind);
  for (auto _ : state) {
    quavora::FileByteSource file(path);
    quavora::TagValues values = quavora::SearchTags(file);
    benchmark::DoNotOptimize(values.artist.data());
  }
  state.SetLabel(kKindNames[kind]);
}
BENCHMARK(BM_SearchTags)->DenseRange(kV23Latin1, kNoTag)->Unit(benchmark::kMicrosecond);

}  // namespace
