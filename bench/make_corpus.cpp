// Writes a deterministic tree of MP3-like files for the benchmarks: a mix of ID3v2.2, 2.3 and
// 2.4 tags in ISO-8859-1 and UTF-16 with byte order mark, a tenth with a 100-300 KB picture
// frame, some files without a tag, non-ASCII names, audio-like filler behind every tag, and a
// manifest (manifest.tsv) of what each file holds. Known texts sit in known fractions of the
// files, so the benchmark queries have known hit counts:
//   artist "Benchmark Artist"  file i with i % 5 == 1
//   album  "Benchmark Album"   file i with i % 3 == 0  (2500 of 7500)
//   name   "Live Session"      file i with i % 8 == 5
//   no tag                     file i with i % 15 == 2 (never one of the two above)
//   picture frame              file i with i % 10 == 4
//   audio: a Xing frame        file i with i % 4 == 1 (frame and byte counts)
//          an Info frame       file i with i % 4 == 3 (the same, and a LAME tag's gap)
//          CBR frames only     the others, measured by their bytes
// Every file's audio filler is a stream of 128 kbit/s frames at 44.1 kHz, the Xing or Info
// header written over the first frame's data; its play time is in the manifest, and the files
// that a play time "longer than 0:01" (2 s and more) finds are counted. With --full-length
// the filler lasts 3 to 5 minutes, as a track does, and only its first and last 64 KiB are
// written: the frames between are a hole of the same length.
// The same seed and options give the same bytes, names and modification times.

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/id3writer.h"

namespace {

using quavora::bench::EncodeComment;
using quavora::bench::EncodePicture;
using quavora::bench::EncodeText;
using quavora::bench::Id3Writer;
using quavora::bench::TextEncoding;

constexpr int kGeneratorVersion = 2;
constexpr std::size_t kMinPicture = 100 * 1024;
constexpr std::size_t kMaxPicture = 300 * 1024;
constexpr std::size_t kMinFiller = 8 * 1024;
constexpr std::size_t kMaxFiller = 40 * 1024;
constexpr std::size_t kMaxPadding = 2048;
constexpr std::size_t kMpegFrameBytes = 417;  // 128 kbit/s at 44.1 kHz
constexpr double kSamplesPerFrame = 1152;
constexpr double kSampleRate = 44100;
constexpr double kBytesPerSecond = 128000 / 8.0;
constexpr std::size_t kXingAt = 36;  // MPEG-1 joint stereo: behind 32 bytes of side information
constexpr int kLameDelay = 576;
constexpr int kLamePadding = 1000;
constexpr double kLengthHitSeconds = 2;  // "longer than 0:01"
constexpr std::uint64_t kMinTrackSeconds = 180;
constexpr std::uint64_t kMaxTrackSeconds = 300;
constexpr std::size_t kWrittenAudioEnds = 64 * 1024;  // of a full-length filler, at each end

// splitmix64: the same sequence on every platform and standard library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    // The state moves on before it is mixed, so a seed of 0 works like the others. Unsigned
    // overflow wraps and is part of the algorithm.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number from 0 to n - 1.
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  // Below(100) gives 0 to 99, so 0 is never true and 100 is always true. Each call uses up one
  // number, so adding, removing or moving a call changes everything drawn after it for that file.
  bool Percent(int p) { return Below(100) < static_cast<std::uint64_t>(p); }
  template <class T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[Below(N)];
  }

 private:
  std::uint64_t state_;
};

using Words = std::array<std::string_view, 12>;

// Artists, albums and words never contain the known texts, in any case.
constexpr Words kArtistsLatin1{"Mötley Crew",   "Café Tacuba",    "Señor Coconut", "Die Ärzte",
                               "Hélène Ségara", "Ørsted Quartet", "The Wanderers", "Night Owls",
                               "Silver Lining", "Paper Moons",    "Echo Valley",   "Amber Road"};
// Used for UTF-16 tags only, since several of these names have characters above 255 that a Latin-1
// frame would turn into "?".
constexpr Words kArtistsWide{"東京事変",      "Кино",         "Σωκράτης Trio", "Björk Ensemble",
                             "Ñandú",         "Zoë Keating",  "The Wanderers", "Crimson Tide",
                             "Nordic Lights", "Łukasz Nowak", "Amber Road",    "Paper Moons"};
constexpr Words kAlbums{"Greatest Hits",  "Night Drive",  "Blue Hours",  "Über den Wolken",
                        "Chansons d'été", "Live at Home", "First Light", "Second Nature",
                        "Océan",          "Winter Tales", "Roads",       "Salt and Honey"};
constexpr Words kAdjectives{"Golden", "Quiet",  "Electric", "Lonely", "Broken", "Midnight",
                            "Silver", "Frozen", "Burning",  "Gentle", "Hollow", "Distant"};
constexpr Words kNouns{"Morning", "River", "Heart",  "Highway", "Garden", "Ocean",
                       "Dreams",  "City",  "Letter", "Mirror",  "Storm",  "Shadow"};
constexpr Words kForeignTitles{
    "Café du Soir", "Straße der Nacht", "Niño del Mar", "Ça ira", "Für Elise", "Señorita",
    "Été indien",   "Öl und Wein",      "夜の歌",       "Песня",  "Χορός",     "Ærø Blues"};
constexpr Words kGenreNames{"Rock",    "Jazz", "Pop",  "Electronic", "Classical", "Hip-Hop",
                            "Ambient", "Folk", "Soul", "Chanson",    "Metal",     "Reggae"};
constexpr std::array<std::string_view, 10> kLevel1{
    "Rock",    "Jazz", "Klassik",      "Musique Française", "日本の音楽",
    "Ambient", "Folk", "Électronique", "Soundtracks",       "Misc"};
constexpr std::array<std::string_view, 4> kLevel2{"Artist", "Künstler", "Artiste", "Band"};
constexpr std::array<std::string_view, 4> kLevel3{"Album", "Sessions", "Año", "Disc"};

struct Options {
  std::uint64_t seed = 42;
  int count = 7500;
  int folders = -1;  // default: one folder per ten files
  int depth = 3;
  std::string output;
  bool stampOnly = false;
  // The audio filler left as a hole of the same length, so a large corpus stays small on disk.
  bool sparse = false;
  // Fillers of 3 to 5 minutes whose middle is a hole.
  bool fullLength = false;
};

struct FileRecord {
  std::string relPath;
  std::string tag = "none";  // "2.2", "2.3", "2.4" or "none"
  std::string encoding;      // "latin1", "utf16" or empty
  std::size_t pictureBytes = 0;
  std::string picturePlace;  // "before", "after" or empty
  std::string artist, album, title, track, genre, year;
  std::size_t fileBytes = 0;
  std::string audioHeader = "none";  // "xing", "info" or "none"
  double seconds = 0;
};

std::string Stamp(const Options& o) {
  return "quavora-bench-corpus v" + std::to_string(kGeneratorVersion) +
         " seed=" + std::to_string(o.seed) + " count=" + std::to_string(o.count) +
         " folders=" + std::to_string(o.folders) + " depth=" + std::to_string(o.depth) +
         (o.sparse ? " sparse" : "") + (o.fullLength ? " full-length" : "") + "\n";
}

std::string SecondsText(double seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", seconds);
  return buf;
}

// Keeps the last two digits: 7 gives "07" and 112 gives "12".
std::string TwoDigits(std::uint64_t n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02u", static_cast<unsigned>(n % 100));
  return buf;
}

// The folder of index f: `depth` levels, the digits of f in the smallest base whose
// depth-th power holds all folders.
std::string FolderPath(int f, int folders, int depth) {
  // For 750 folders and depth 3 the base becomes 10, as 9 * 9 * 9 is 729 and too small. Folder 123
  // then has the digits 1, 2, 3 and the path "Jazz 01/Artiste 02/Disc 03/".
  int base = 2;
  while (std::pow(base, depth) < folders) ++base;
  std::vector<int> digits(depth);
  // Filled from the last level up, so the lowest digit is the deepest folder and folders with
  // neighbouring indices mostly share their parents.
  for (int level = depth - 1, rest = f; level >= 0; --level, rest /= base)
    digits[level] = rest % base;
  std::string path;
  for (int level = 0; level < depth; ++level) {
    const int d = digits[level];
    std::string name;
    // Levels beyond the third start again with the first list of names.
    switch (level % 3) {
      case 0:
        name = std::string(kLevel1[d % kLevel1.size()]);
        break;
      case 1:
        name = std::string(kLevel2[d % kLevel2.size()]);
        break;
      default:
        name = std::string(kLevel3[d % kLevel3.size()]);
        break;
    }
    // The digit is needed beside the name because the lists can be shorter than the base: with
    // base 10 the digits 1, 5 and 9 all give "Künstler" on the second level, as "Künstler 01",
    // "Künstler 05" and "Künstler 09".
    path += name + " " + TwoDigits(d) + "/";
  }
  return path;
}

// The filler's bytes from offset `from` to `to` of the stream: a frame header at every frame's
// start, noise between.
std::string AudioFiller(Rng& rng, std::size_t to, std::size_t from = 0) {
  std::string out;
  out.reserve(to - from);
  for (std::size_t at = from; at < to;) {
    if (at % kMpegFrameBytes == 0) {
      out += "\xFF\xFB\x90\x64";
      at += 4;
    } else {
      out.push_back(static_cast<char>(rng.Next() >> 56));
      ++at;
    }
  }
  out.resize(to - from);
  return out;
}

std::string BigEndian32(std::uint32_t value) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
  return out;
}

// Writes a Xing or Info header over the first frame's data, as an encoder does, and gives the
// stream's play time as the standard readers measure it. The filler keeps its length and its
// other bytes, so everything but the play time reads as before.
// `filler` holds the stream's first bytes at least, `streamBytes` its length.
double WriteVbrHeader(std::string& filler, std::size_t streamBytes, const std::string& kind) {
  const std::size_t frames = streamBytes / kMpegFrameBytes - 1;  // whole frames behind it
  if (kind == "none") return static_cast<double>(streamBytes) / kBytesPerSecond;
  std::string header(kXingAt - 4, '\0');
  header += kind == "info" ? "Info" : "Xing";
  header += BigEndian32(0x3);  // frames and bytes
  header += BigEndian32(static_cast<std::uint32_t>(frames));
  header += BigEndian32(static_cast<std::uint32_t>(streamBytes));
  double samples = static_cast<double>(frames) * kSamplesPerFrame;
  if (kind == "info") {
    std::string lame = "LAME3.100";
    lame.push_back('\x01');  // revision 0, CBR
    lame += std::string(11, '\0');
    lame.push_back(static_cast<char>(kLameDelay >> 4));
    lame.push_back(static_cast<char>(((kLameDelay & 0xF) << 4) | (kLamePadding >> 8)));
    lame.push_back(static_cast<char>(kLamePadding & 0xFF));
    lame += std::string(12, '\0');
    header += lame;
    samples -= kLameDelay + kLamePadding;
  }
  filler.replace(4, header.size(), header);
  return samples / kSampleRate;
}

// An ID3v1 tag at the end of the file, as many old rippers wrote one beside the ID3v2 tag.
std::string Id3v1(std::string_view title, std::string_view artist) {
  std::string out = "TAG";
  // Cuts or zero-fills the text to exactly n bytes, counted in bytes and not in characters. The
  // fixed widths add up to 3 + 4 * 30 + 4 + 1 = 128 bytes, the size by which readers find this tag
  // at the end of a file.
  auto field = [&](std::string_view text, std::size_t n) {
    std::string f(text.substr(0, n));
    f.resize(n, '\0');
    out += f;
  };
  field(title, 30);
  field(artist, 30);
  field("", 30);
  field("2001", 4);
  field("", 30);
  out.push_back('\x0C');
  return out;
}

// The three tables below are filled by position, so a new member needs a value at the same place
// in each of them.
struct FrameIds {
  const char *title, *artist, *album, *track, *year, *genre, *comment, *encoder, *picture;
};
// Three characters each, because AddFrame writes the id as it stands and a 2.2 frame header has
// room for three.
constexpr FrameIds kIds22{"TT2", "TP1", "TAL", "TRK", "TYE", "TCO", "COM", "TEN", "PIC"};
constexpr FrameIds kIds23{"TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON", "COMM", "TENC", "APIC"};
// Differs from the 2.3 set only in the year frame, TDRC in place of TYER.
constexpr FrameIds kIds24{"TIT2", "TPE1", "TALB", "TRCK", "TDRC", "TCON", "COMM", "TENC", "APIC"};

// Works in two steps: it first draws the values into `rec`, then writes the frames from `rec`, so
// the manifest and the tag can't disagree. Which frames exist depends on which fields are left
// empty. The path and the file size in `rec` are left to main.
std::string BuildTag(int index, int folder, int perFolder, Rng& rng, FileRecord& rec,
                     const std::string& title) {
  const int versionRoll = static_cast<int>(rng.Below(100));
  // Rolls 0 to 19 give version 2.2, 20 to 64 give 2.3 and 65 to 99 give 2.4, so 20, 45 and 35
  // percent.
  const int version = versionRoll < 20 ? 2 : versionRoll < 65 ? 3 : 4;
  const FrameIds& ids = version == 2 ? kIds22 : version == 3 ? kIds23 : kIds24;
  const TextEncoding enc = rng.Percent(60) ? TextEncoding::Latin1 : TextEncoding::Utf16Bom;
  rec.tag = "2." + std::to_string(version);
  rec.encoding = enc == TextEncoding::Latin1 ? "latin1" : "utf16";

  // Chosen by index and not by chance, so the number of hits is exact. Both forms contain
  // "Benchmark Artist", so the draw doesn't change the count.
  if (index % 5 == 1) {
    rec.artist = rng.Percent(25) ? "Benchmark Artist & Friends" : "Benchmark Artist";
  } else {
    rec.artist = enc == TextEncoding::Latin1 ? rng.Pick(kArtistsLatin1) : rng.Pick(kArtistsWide);
  }
  // The number follows the folder, so the known albums within one folder share it; the other
  // albums are drawn anew for each file.
  rec.album = index % 3 == 0 ? "Benchmark Album " + std::to_string(folder % 50 + 1)
                             : std::string(rng.Pick(kAlbums));
  rec.title = title;
  // The same formula gives the number at the start of the file name in main.
  const int position = index % perFolder + 1;
  // Position 3 of 10 becomes "3/10" or "03"; 15 percent of the tags get no track frame.
  if (rng.Percent(85)) {
    rec.track = rng.Percent(50) ? std::to_string(position) + "/" + std::to_string(perFolder)
                                : TwoDigits(position);
  }
  // 35 percent get a numeric reference from "(0)" to "(147)", 45 percent a name and the remaining
  // 20 percent no genre frame.
  const int genreRoll = static_cast<int>(rng.Below(100));
  if (genreRoll < 35) {
    rec.genre = "(" + std::to_string(rng.Below(148)) + ")";
  } else if (genreRoll < 80) {
    rec.genre = std::string(rng.Pick(kGenreNames));
  }
  if (rng.Percent(90)) {
    // Gives 1960 to 2024.
    const int year = 1960 + static_cast<int>(rng.Below(65));
    rec.year = std::to_string(year);
    if (version == 4 && rng.Percent(50)) {
      // Days stop at 28, so the date exists in every month.
      rec.year += "-" + TwoDigits(1 + rng.Below(12)) + "-" + TwoDigits(1 + rng.Below(28));
    }
  }

  Id3Writer tag(version);
  std::string picture;
  // An index ending in 4 leaves 4 when divided by 5, while files without a tag leave 2, so no
  // picture is lost to an untagged file.
  if (index % 10 == 4) {
    // The + 1 makes the upper limit itself possible.
    rec.pictureBytes = kMinPicture + rng.Below(kMaxPicture - kMinPicture + 1);
    // The | 1 keeps the noise from being zero: the xorshift in EncodePicture would stay at zero
    // for good and fill the picture with zero bytes.
    picture = EncodePicture(version, rec.pictureBytes, rng.Next() | 1);
    // A 2.4 picture's syncsafe size reads differently as a plain number, so 2.4 tags keep it
    // behind their text frames, as most taggers do.
    rec.picturePlace = version != 4 && rng.Percent(50) ? "before" : "after";
  }
  // Placed here, the picture lies between the tag header and all the text frames, so a reader has
  // to get past it first.
  if (rec.picturePlace == "before") tag.AddFrame(ids.picture, picture);
  tag.AddFrame(ids.title, EncodeText(enc, rec.title));
  tag.AddFrame(ids.artist, EncodeText(enc, rec.artist));
  tag.AddFrame(ids.album, EncodeText(enc, rec.album));
  if (!rec.track.empty()) tag.AddFrame(ids.track, EncodeText(enc, rec.track));
  if (!rec.year.empty()) tag.AddFrame(ids.year, EncodeText(enc, rec.year));
  if (!rec.genre.empty()) tag.AddFrame(ids.genre, EncodeText(enc, rec.genre));
  if (rng.Percent(50))
    tag.AddFrame(ids.comment, EncodeComment(enc, "eng", "", "Ripped for testing"));
  // Latin-1 even in a UTF-16 tag, so one tag can mix both encodings.
  if (rng.Percent(30)) tag.AddFrame(ids.encoder, EncodeText(TextEncoding::Latin1, "LAME 3.100"));
  if (rec.picturePlace == "after") tag.AddFrame(ids.picture, picture);
  // One tag in five has no padding, so its audio starts right behind the last frame; the others
  // get 0 to 2048 zero bytes.
  const std::size_t padding = rng.Percent(20) ? 0 : rng.Below(kMaxPadding + 1);
  return tag.Finish(padding);
}

// The text as the tag holds it, in UTF-8: Latin-1 frames keep "?" for what they cannot hold.
std::string Stored(const std::string& encoding, const std::string& utf8) {
  // UTF-16 frames hold the word lists unchanged, since these stay within the Basic Multilingual
  // Plane. Files without a tag have an empty encoding and pass here too.
  if (encoding != "latin1") return utf8;
  std::string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = quavora::bench::NextCodePoint(utf8, pos);
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp <= 0xFF) {
      // Code points from 0x80 to 0xFF take two bytes in UTF-8: é, 0xE9, becomes 0xC3 0xA9.
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back('?');
    }
  }
  return out;
}

bool SetModificationTime(const std::filesystem::path& path, std::time_t when) {
  // The first entry is the access time, the second the modification time, both in whole seconds.
  // This has to follow the writing, which would set the time to now.
  const timespec times[2] = {{when, 0}, {when, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The head's bytes, then `hole` bytes never written (read back as zeros), then the tail's.
bool WriteSparse(const std::filesystem::path& path, const std::string& head, std::size_t hole,
                 const std::string& tail) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    // With a tail, the seek past the end and the write behind it make the hole. Without one
    // nothing is written there, and the resize below gives the file its length.
    if (!tail.empty()) {
      out.seekp(static_cast<std::streamoff>(head.size() + hole));
      out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
    }
    if (!out) return false;
  }
  std::error_code ec;
  // The block above has closed the stream, so its buffer is out before the size is set. A head of
  // 1000 bytes with a hole of 20000 and no tail grows from 1000 to 21000 bytes here.
  std::filesystem::resize_file(path, head.size() + hole + tail.size(), ec);
  return !ec;
}

int Usage(const char* problem) {
  if (problem != nullptr) std::cerr << "make_corpus: " << problem << "\n";
  std::cerr << "usage: make_corpus --output DIR [--count N] [--folders N] [--depth N] "
               "[--seed N] [--sparse | --full-length] [--stamp]\n"
               "  --sparse leaves the audio filler as a hole in each file\n"
               "  --full-length makes it 3 to 5 minutes long, its middle a hole\n"
               "  --stamp prints the identity of the corpus these options give and exits\n";
  return 2;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg = argv[k];
    auto number = [&](auto& target) {
      if (k + 1 >= argc) return false;
      char* end = nullptr;
      const long long v = std::strtoll(argv[++k], &end, 10);
      if (*end != '\0' || v < 0) return false;
      target = static_cast<std::remove_reference_t<decltype(target)>>(v);
      return true;
    };
    if (arg == "--count") {
      if (!number(o.count)) return false;
    } else if (arg == "--folders") {
      if (!number(o.folders)) return false;
    } else if (arg == "--depth") {
      if (!number(o.depth)) return false;
    } else if (arg == "--seed") {
      if (!number(o.seed)) return false;
    } else if (arg == "--output" && k + 1 < argc) {
      o.output = argv[++k];
    } else if (arg == "--sparse") {
      o.sparse = true;
    } else if (arg == "--full-length") {
      o.fullLength = true;
    } else if (arg == "--stamp") {
      o.stampOnly = true;
    } else {
      return false;
    }
  }
  if (o.folders < 0) o.folders = std::max(1, o.count / 10);
  return o.count > 0 && o.folders > 0 && o.depth > 0 && !(o.sparse && o.fullLength);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) return Usage("invalid arguments");
  if (o.stampOnly) {
    std::cout << Stamp(o);
    return 0;
  }
  if (o.output.empty()) return Usage("--output is required");
  namespace fs = std::filesystem;
  const fs::path root = o.output;
  std::error_code ec;
  if (fs::exists(root, ec) && !fs::is_empty(root, ec)) {
    std::cerr << "make_corpus: " << root << " is not empty\n";
    return 1;
  }
  fs::create_directories(root, ec);

  const int perFolder = (o.count + o.folders - 1) / o.folders;
  std::vector<FileRecord> records;
  records.reserve(o.count);
  const std::time_t baseTime = 1262304000;  // 2010-01-01 00:00 UTC
  for (int i = 0; i < o.count; ++i) {
    Rng rng(o.seed * 0x100000001B3ull + static_cast<std::uint64_t>(i));
    const int folder = static_cast<int>(static_cast<long long>(i) * o.folders / o.count);
    const std::string dir = FolderPath(folder, o.folders, o.depth);
    fs::create_directories(root / dir, ec);
    if (i == 0 || folder != static_cast<int>(static_cast<long long>(i - 1) * o.folders / o.count)) {
      // Other files beside the music, as real folders hold them.
      if (folder % 4 == 0)
        WriteBytes(root / dir / "folder.jpg", EncodePicture(3, 4096, folder + 1));
      if (folder % 7 == 0) WriteBytes(root / dir / "notes.txt", "Liner notes\r\n");
    }

    const bool foreign = rng.Percent(17);
    std::string title =
        foreign ? std::string(rng.Pick(kForeignTitles))
                : std::string(rng.Pick(kAdjectives)) + " " + std::string(rng.Pick(kNouns));
    if (i % 8 == 5) title += " (Live Session)";
    const std::string extension = rng.Percent(4) ? ".MP3" : ".mp3";
    FileRecord rec;
    rec.relPath = dir + TwoDigits(i % perFolder + 1) + " - " + title + extension;

    std::string bytes;
    if (i % 15 != 2) bytes = BuildTag(i, folder, perFolder, rng, rec, title);
    const std::size_t streamBytes =
        o.fullLength ? static_cast<std::size_t>(kBytesPerSecond) *
                           (kMinTrackSeconds + rng.Below(kMaxTrackSeconds - kMinTrackSeconds + 1))
                     : kMinFiller + rng.Below(kMaxFiller - kMinFiller + 1);
    std::string filler = AudioFiller(rng, o.fullLength ? kWrittenAudioEnds : streamBytes);
    rec.audioHeader = i % 4 == 1 ? "xing" : i % 4 == 3 ? "info" : "none";
    rec.seconds = WriteVbrHeader(filler, streamBytes, rec.audioHeader);
    std::string tail = rng.Percent(30) ? Id3v1(title, rec.artist) : std::string();
    rec.fileBytes = bytes.size() + streamBytes + tail.size();

    const fs::path path = root / rec.relPath;
    bool written = false;
    if (o.fullLength) {
      tail = AudioFiller(rng, streamBytes, streamBytes - kWrittenAudioEnds) + tail;
      written = WriteSparse(path, bytes + filler, streamBytes - 2 * kWrittenAudioEnds, tail);
    } else {
      written = o.sparse ? WriteSparse(path, bytes, filler.size(), tail)
                         : WriteBytes(path, bytes + filler + tail);
    }
    if (!written || !SetModificationTime(
                        path, baseTime + static_cast<std::time_t>(rng.Below(5000 * 86400ull)))) {
      std::cerr << "make_corpus: cannot write " << path << ": " << std::strerror(errno) << "\n";
      return 1;
    }
    records.push_back(std::move(rec));
  }

  std::ofstream manifest(root / "manifest.tsv", std::ios::binary);
  manifest << "path\ttag\tencoding\tpicture_bytes\tpicture_place\tartist\talbum\ttitle\ttrack"
              "\tgenre\tyear\tfile_bytes\taudio_header\tseconds\n";
  int tagged = 0, pictures = 0, artistHits = 0, albumHits = 0, nameHits = 0, lengthHits = 0;
  std::array<int, 3> versions{};
  for (std::size_t i = 0; i < records.size(); ++i) {
    const FileRecord& r = records[i];
    auto stored = [&](const std::string& text) { return Stored(r.encoding, text); };
    manifest << r.relPath << '\t' << r.tag << '\t' << r.encoding << '\t' << r.pictureBytes << '\t'
             << r.picturePlace << '\t' << stored(r.artist) << '\t' << stored(r.album) << '\t'
             << stored(r.title) << '\t' << r.track << '\t' << r.genre << '\t' << r.year << '\t'
             << r.fileBytes << '\t' << r.audioHeader << '\t' << SecondsText(r.seconds) << '\n';
    if (r.tag != "none") {
      ++tagged;
      ++versions[r.tag.back() - '2'];
    }
    pictures += r.pictureBytes > 0;
    artistHits += r.artist.find("Benchmark Artist") != std::string::npos;
    albumHits += r.album.find("Benchmark Album") != std::string::npos;
    nameHits += r.relPath.find("Live Session") != std::string::npos;
    lengthHits += r.seconds >= kLengthHitSeconds;
  }
  // The hit counts the benchmark queries must give, read back by bench/run.sh.
  std::ofstream expected(root / "expected.txt", std::ios::binary);
  expected << "files " << records.size() << "\nartist " << artistHits << "\nalbum " << albumHits
           << "\nname " << nameHits << "\nlength " << lengthHits << "\n";
  std::cout << "corpus " << root.string() << ": " << records.size() << " files in " << o.folders
            << " folders, " << tagged << " tagged (2.2: " << versions[0] << ", 2.3: " << versions[1]
            << ", 2.4: " << versions[2] << "), " << pictures << " with a picture; hits: artist "
            << artistHits << ", album " << albumHits << ", name " << nameHits << ", length "
            << lengthHits << "\n";
  // Written last: a corpus with its stamp is complete.
  std::ofstream(root / "corpus.stamp", std::ios::binary) << Stamp(o);
  return manifest && expected ? 0 : 1;
}
