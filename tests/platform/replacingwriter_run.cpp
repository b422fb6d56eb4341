// Saves a text through ReplacingWriter as whichever user starts it, so that the tests can
// save as another user (through setpriv): `replacingwriter_run FILE TEXT [TIMES]` writes TEXT
// TIMES times (once by default) and prints the writer's failure. Status 0 when saved, 1 when
// refused or failed, 2 on wrong arguments.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/replacingwriter.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  const long times = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 1;
  quavora::ReplacingWriter writer(argv[1]);
  for (long i = 0; i < times; ++i) writer.Write(argv[2]);
  const std::string failure = writer.Commit();
  std::fputs(failure.c_str(), stdout);
  return failure.empty() ? 0 : 1;
}
