// The ID3v2 reader on an arbitrary file body, in each of its two readings, through its
// in-memory byte source and through a real file: no crash, no read out of bounds, and both
// roads give the same fields. Then a tag search decides the file with criteria cut from its
// own search values (chosen by the input's last bytes): the lazy decision, which derives only
// the values its criteria ask for, must be the one a plain reading of the rules gives from all
// six values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/intread.h"
#include "fuzz/fuzzcheck.h"
#include "fuzz/fuzztempdir.h"
#include "platform/filebytesource.h"
#include "search/criteria.h"
#include "search/rangematch.h"
#include "search/tagmatch.h"
#include "search/textmatch.h"
#include "tags/id3v2.h"
#include "tags/memorybytesource.h"
#include "tags/searchtags.h"

namespace {

// Each field comes from at most one stored frame of MaxFrameData bytes: at most three UTF-8
// bytes for each stored byte (a Latin-1 or a replaced byte, half a 16-bit unit), or a genre
// name with its number around it. The standard reading's text frames give their joined values,
// cut at MaxFrameData bytes.
constexpr std::size_t kMaxFieldBytes = 3 * quavora::MaxFrameData;

std::string Fields(const quavora::TID3v2& tag) {
  std::string all;
  for (const std::string* field :
       {&tag.Title, &tag.Artist, &tag.Album, &tag.TrackText, &tag.Year, &tag.Genre, &tag.Comment,
        &tag.Composer, &tag.EncodedBy, &tag.RightsNotice, &tag.Languages, &tag.UserUrl}) {
    QUAVORA_FUZZ_CHECK(field->size() <= kMaxFieldBytes);
    all += *field;
    all += '\x1f';
  }
  all += std::to_string(tag.HasTag) + "/" + std::to_string(tag.TagVersion) + "/" +
         std::to_string(tag.TagSize) + "/" + std::to_string(tag.Track);
  return all;
}

std::string FoldAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Control bytes taken from the end of the input, round and round.
class Control {
 public:
  Control(const std::uint8_t* data, std::size_t size)
      : data_(data + (size > 8 ? size - 8 : 0)), size_(size > 8 ? 8 : size) {}
  std::uint8_t Next() { return size_ == 0 ? 0 : data_[next_++ % size_]; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

// A criterion text cut from a value (never empty: validation lets no empty text through).
std::string Piece(const std::string& value, Control& control) {
  const std::uint8_t a = control.Next(), b = control.Next();
  if (value.empty()) return "x";
  if (a & 0x80) return value;
  const std::size_t start = a % value.size();
  return value.substr(start, 1 + b % (value.size() - start));
}

quavora::TextCriterion Criterion(const std::string& value, Control& control) {
  const std::uint8_t c = control.Next();
  const bool on = (c & 1) != 0;
  const int mode = static_cast<int>(c >> 1) % 10 - 1;
  return {on, mode, Piece(value, control)};
}

// The decision the rules give, from all the values of the file.
bool Decide(const quavora::TagValues& v, const quavora::TagCriteria& c, bool titleOr, bool ic) {
  const auto holds = [ic](const quavora::TextCriterion& t, const std::string& field) {
    return quavora::MatchText(t.mode, field, t.text, {.ignoreCase = ic});
  };
  // A file without a track number has no track title.
  const std::string trackTitle = v.track != "0" ? v.title : std::string();
  bool match = true;
  if (c.artist.on) match = holds(c.artist, v.artist);
  if (c.album.on || c.title.on) {
    const auto album = [&] { return holds(c.album, v.album); };
    const auto title = [&] { return holds(c.title, trackTitle); };
    if (titleOr) {
      const bool albumHit = c.album.on && match && album();
      const bool titleHit = c.title.on && match && title();
      match = albumHit || titleHit;
    } else {
      if (c.album.on && match) match = album();
      if (c.title.on && match) match = title();
    }
  }
  if (c.genre.on && match) match = FoldAscii(v.genre) == FoldAscii(c.genre.text);
  if (c.year.on && match && c.year.mode == quavora::kRangeEmpty) {
    match = v.year.empty();
  } else if (c.year.on && match) {
    const auto year = quavora::ReadInteger(v.year);
    match = year && quavora::MatchRange(c.year.mode, *year, c.year.low, c.year.high);
  }
  if (c.albumArtist.on && match) match = holds(c.albumArtist, v.albumArtist);
  if (c.composer.on && match) match = holds(c.composer, v.composer);
  if (c.comment.on && match) match = holds(c.comment, v.comment);
  if (c.any.on && match) {
    match = holds(c.any, v.artist) || holds(c.any, v.album) || holds(c.any, trackTitle) ||
            holds(c.any, v.albumArtist) || holds(c.any, v.composer);
  }
  return match;
}

void CheckTagSearch(const std::string& path, quavora::TagReading reading,
                    const quavora::TagValues& all, Control control) {
  quavora::TagCriteria criteria;
  criteria.artist = Criterion(all.artist, control);
  criteria.album = Criterion(all.album, control);
  criteria.title = Criterion(all.title, control);
  const std::uint8_t g = control.Next();
  criteria.genre.on = (g & 1) != 0;
  criteria.genre.text = Piece(all.genre, control);
  if (g & 2) {
    for (char& ch : criteria.genre.text)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  const std::uint8_t y = control.Next();
  criteria.year.on = (y & 1) != 0;
  criteria.year.mode = static_cast<int>(y >> 1) % 6 - 1;
  const std::int32_t year = quavora::ReadInteger(all.year).value_or(2000);
  criteria.year.low = year - static_cast<std::int32_t>(control.Next() % 3);
  criteria.year.high = year + static_cast<std::int32_t>(control.Next() % 3);
  criteria.albumArtist = Criterion(all.albumArtist, control);
  criteria.composer = Criterion(all.composer, control);
  criteria.comment = Criterion(all.comment, control);
  criteria.any = Criterion(all.title, control);
  const std::uint8_t flags = control.Next();
  const bool titleOr = (flags & 1) != 0;
  const bool ignoreCase = (flags & 2) != 0;

  quavora::FileByteSource file(path);
  quavora::LazyTagValues tags(file, reading);
  const bool hit = quavora::MatchTagCriteria(tags, criteria, titleOr, {.ignoreCase = ignoreCase});
  QUAVORA_FUZZ_CHECK(hit == Decide(all, criteria, titleOr, ignoreCase));
}

// One reading of the input, from memory and from the file at `path`.
void CheckReading(std::string_view body, const std::string& path, quavora::TagReading reading,
                  const std::uint8_t* data) {
  const std::size_t size = body.size();
  const bool standard = reading == quavora::TagReading::kStandard;
  quavora::MemoryByteSource memory(body);
  quavora::TID3v2 fromMemory;
  const bool readMemory = fromMemory.ReadTag(memory, reading);
  QUAVORA_FUZZ_CHECK(readMemory == (size >= 10));
  QUAVORA_FUZZ_CHECK(fromMemory.HasTag == (size >= 10 && body.substr(0, 3) == "ID3"));
  QUAVORA_FUZZ_CHECK(fromMemory.TagSize >= 0);
  QUAVORA_FUZZ_CHECK(static_cast<std::size_t>(fromMemory.TagSize) <= size);
  // Without an ID3v2 tag only the standard reading's ID3v1 tag at the end gives fields.
  const bool id3v1 = standard && size >= 128 && body.substr(size - 128, 3) == "TAG";
  if (!fromMemory.HasTag && !id3v1) {
    QUAVORA_FUZZ_CHECK(Fields(fromMemory) == Fields(quavora::TID3v2()));
  }
  const std::string memoryFields = Fields(fromMemory);
  if (standard) {
    for (const std::string* field : {&fromMemory.Title, &fromMemory.Artist, &fromMemory.Album,
                                     &fromMemory.TrackText, &fromMemory.Composer}) {
      QUAVORA_FUZZ_CHECK(field->size() <= quavora::MaxFrameData);
    }
  }

  // Reading again into the same object clears what the first read left.
  QUAVORA_FUZZ_CHECK(fromMemory.ReadTag(memory, reading) == readMemory);
  QUAVORA_FUZZ_CHECK(Fields(fromMemory) == memoryFields);

  quavora::TID3v2 fromFile;
  quavora::FileByteSource file(path);
  QUAVORA_FUZZ_CHECK(fromFile.ReadTag(file, reading) == readMemory);
  QUAVORA_FUZZ_CHECK(Fields(fromFile) == memoryFields);

  quavora::FileByteSource again(path);
  const quavora::TagValues values = quavora::SearchTags(again, reading, quavora::TagFields::kAll);
  QUAVORA_FUZZ_CHECK(!values.track.empty());
  if (!fromMemory.HasTag && !id3v1) {
    QUAVORA_FUZZ_CHECK(values.artist.empty() && values.album.empty() && values.title.empty());
    QUAVORA_FUZZ_CHECK(values.track == "0");
  }
  CheckTagSearch(path, reading, values, Control(data, size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const std::string path = quavora::fuzzing::WriteFuzzFile("fuzz.mp3", body);
  CheckReading(body, path, quavora::TagReading::kClassic, data);
  CheckReading(body, path, quavora::TagReading::kStandard, data);
  return 0;
}
