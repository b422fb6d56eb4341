// The reader of MP4 files on an arbitrary file body: no crash, no read out of bounds, values
// and properties within their bounds, the same result from memory and from a file.
#include <cstddef>
#include <cstdint>

#include "fuzz/formatcheck.h"
#include "tags/mp4file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quavora::fuzzing::CheckFormatReader(data, size, "fuzz.m4a", quavora::ReadMp4File);
  return 0;
}
