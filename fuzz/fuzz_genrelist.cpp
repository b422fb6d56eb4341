// LoadGenres on an arbitrary "genres.txt": no crash, at most 50 lines, none empty and none
// holding a line end or a Ctrl-Z; and the stored lines appear in the file in their order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzzcheck.h"
#include "fuzz/fuzztempdir.h"
#include "ui/form/genrelist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = quavora::fuzzing::WriteFuzzFile(quavora::kGenreFileName, bytes);

  const quavora::GenreTable table = quavora::LoadGenres(path);

  QUAVORA_FUZZ_CHECK(table.genreCount >= 0 && table.genreCount <= quavora::kMaxGenres);
  QUAVORA_FUZZ_CHECK(table.genres[0].empty());
  std::size_t from = 0;
  for (std::int32_t k = 1; k <= quavora::kMaxGenres; ++k) {
    const std::string& line = table.genres[static_cast<std::size_t>(k)];
    if (k > table.genreCount) {
      QUAVORA_FUZZ_CHECK(line.empty());
      continue;
    }
    QUAVORA_FUZZ_CHECK(!line.empty());
    QUAVORA_FUZZ_CHECK(line.find_first_of("\r\n\x1a") == std::string::npos);
    const std::size_t at = bytes.find(line, from);
    QUAVORA_FUZZ_CHECK(at != std::string_view::npos);
    from = at + line.size();
    quavora::GenreLineListed(line, true, true);
  }
  return 0;
}
