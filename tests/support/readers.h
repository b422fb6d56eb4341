#pragma once

#include <cstdlib>
#include <string>

#include "base/readerpool.h"
#include "platform/processors.h"
#include "search/readercount.h"
#include "search/searchstate.h"

namespace quavora::testing {

// The readers a search under test uses: the count in QUAVORA_TEST_READERS, which CTest sets
// to run the search tests with 1, 2 and 16 readers; 0 (the engine's own count) when unset.
inline int ReadersUnderTest() {
  const char* text = std::getenv("QUAVORA_TEST_READERS");
  return text != nullptr ? std::atoi(text) : 0;
}

// A search environment whose runs use the readers under test.
inline SearchEnvironment EnvironmentUnderTest() {
  SearchEnvironment env;
  env.readers = ReadersUnderTest();
  return env;
}

// The readers of a pool under test, for the passes that take one: those under test, else as
// many as a search starts here.
inline int PoolReadersUnderTest() {
  const int readers = ReadersUnderTest();
  return readers > 0 ? readers : ReaderCountFor(ProcessorsInAffinityMask());
}

}  // namespace quavora::testing
