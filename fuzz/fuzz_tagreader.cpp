// The ID3v2 reader on an arbitrary file body, through its in-memory byte source and through
// a real file: no crash, no read out of bounds, and both roads give the same fields. The
// search view of the same file is built too, and a tag search decides the file with criteria
// cut from its own values (chosen by the input's last bytes): the decision must be the one the
// rules give from the file's full search view, and the values it hands back must be that view.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/intread.h"
#include "fuzz/fuzzcheck.h"
#include "fuzz/fuzztempdir.h"
#include "search/criteria.h"
#include "search/rangematch.h"
#include "search/tagmatch.h"
#include "search/textmatch.h"
#include "tags/bytesource.h"
#include "tags/id3v2.h"
#include "tags/searchtags.h"

namespace {

// Each field comes from at most one stored frame of MaxFrameData bytes: 249 units of at most
// three UTF-8 bytes, or a genre name with its number around it.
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

void Criterion(quavora::TextCriterionInput& input, std::string& text, const std::string& value,
               Control& control) {
  const std::uint8_t c = control.Next();
  input.on = (c & 1) != 0;
  input.mode = static_cast<int>(c >> 1) % 8 - 1;
  input.text = Piece(value, control);
  text = input.text;
}

// The decision the rules give, from the full search view of the file.
bool Decide(const quavora::TagValues& v, const quavora::TagCriteria& c,
            const quavora::TagCriteriaInput& in, bool titleOr, bool ic) {
  bool match = true;
  if (in.artist.on) match = quavora::MatchText(in.artist.mode, v.artist, c.artist, ic);
  if (in.album.on || in.title.on) {
    const auto album = [&] { return quavora::MatchText(in.album.mode, v.album, c.album, ic); };
    const auto title = [&] {
      return v.track != "0" && quavora::MatchText(in.title.mode, v.title, c.title, ic);
    };
    if (titleOr) {
      const bool albumHit = in.album.on && match && album();
      const bool titleHit = in.title.on && match && title();
      match = albumHit || titleHit;
    } else {
      if (in.album.on && match) match = album();
      if (in.title.on && match) match = title();
    }
  }
  if (in.genreOn && match) match = FoldAscii(v.genre) == FoldAscii(c.genre);
  if (in.year.on && match) {
    const auto year = quavora::ReadInteger(v.year);
    match = year && quavora::MatchRange(in.year.mode, *year, c.yearLow, c.yearHigh);
  }
  return match;
}

void CheckTagSearch(const std::string& path, const quavora::TagValues& view, Control control) {
  quavora::TagCriteriaInput input;
  quavora::TagCriteria criteria;
  Criterion(input.artist, criteria.artist, view.artist, control);
  Criterion(input.album, criteria.album, view.album, control);
  Criterion(input.title, criteria.title, view.title, control);
  const std::uint8_t g = control.Next();
  input.genreOn = (g & 1) != 0;
  criteria.genre = Piece(view.genre, control);
  if (g & 2) {
    for (char& ch : criteria.genre)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  const std::uint8_t y = control.Next();
  input.year.on = (y & 1) != 0;
  input.year.mode = static_cast<int>(y >> 1) % 5 - 1;
  const std::int32_t year = quavora::ReadInteger(view.year).value_or(2000);
  criteria.yearLow = year - static_cast<std::int32_t>(control.Next() % 3);
  criteria.yearHigh = year + static_cast<std::int32_t>(control.Next() % 3);
  const std::uint8_t flags = control.Next();
  const bool titleOr = (flags & 1) != 0;
  const bool ignoreCase = (flags & 2) != 0;

  quavora::LazyTagValues tags(path);
  const bool hit = quavora::MatchTagCriteria(tags, criteria, input, titleOr, ignoreCase);
  const quavora::TagValues kept = tags.TakeAll();
  QUAVORA_FUZZ_CHECK(hit == Decide(view, criteria, input, titleOr, ignoreCase));
  QUAVORA_FUZZ_CHECK(kept.artist == view.artist && kept.album == view.album &&
                     kept.title == view.title && kept.track == view.track &&
                     kept.genre == view.genre && kept.year == view.year);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);

  quavora::MemoryByteSource memory(body);
  quavora::TID3v2 fromMemory;
  const bool readMemory = fromMemory.ReadTagFrom(memory);
  QUAVORA_FUZZ_CHECK(readMemory == (size >= 10));
  QUAVORA_FUZZ_CHECK(fromMemory.HasTag == (size >= 10 && body.substr(0, 3) == "ID3"));
  QUAVORA_FUZZ_CHECK(fromMemory.TagSize >= 0);
  QUAVORA_FUZZ_CHECK(static_cast<std::size_t>(fromMemory.TagSize) <= size);
  if (!fromMemory.HasTag) QUAVORA_FUZZ_CHECK(Fields(fromMemory) == Fields(quavora::TID3v2()));
  const std::string memoryFields = Fields(fromMemory);

  // Reading again into the same object clears what the first read left.
  QUAVORA_FUZZ_CHECK(fromMemory.ReadTagFrom(memory) == readMemory);
  QUAVORA_FUZZ_CHECK(Fields(fromMemory) == memoryFields);

  const std::string path = quavora::fuzzing::WriteFuzzFile("fuzz.mp3", body);
  quavora::TID3v2 fromFile;
  QUAVORA_FUZZ_CHECK(fromFile.ReadTag(path) == readMemory);
  QUAVORA_FUZZ_CHECK(Fields(fromFile) == memoryFields);

  const quavora::TagValues values = quavora::SearchTags(path);
  QUAVORA_FUZZ_CHECK(!values.track.empty());
  if (!fromMemory.HasTag) {
    QUAVORA_FUZZ_CHECK(values.artist.empty() && values.album.empty() && values.title.empty());
    QUAVORA_FUZZ_CHECK(values.track == "0");
  }
  CheckTagSearch(path, values, Control(data, size));
  return 0;
}
