// The ID3v2 reader on an arbitrary file body, through its in-memory byte source and through
// a real file: no crash, no read out of bounds, and both roads give the same fields. The
// search view of the same file is built too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzzcheck.h"
#include "fuzz/fuzztempdir.h"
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
  return 0;
}
