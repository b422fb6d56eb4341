#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant is a finding: say which one and stop, so libFuzzer keeps the input.
#define QUAVORA_FUZZ_CHECK(condition)                                                        \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)
