// Writes the manual page and the shells' completions of quavora-search into the directory
// given, at build time. Usage: quavora-search-docs DIRECTORY
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/options.h"
#include "cli/shelldocs.h"

namespace {

bool Write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "quavora-search-docs: cannot write %s\n", file.string().c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: quavora-search-docs DIRECTORY\n", stderr);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  using namespace quavora::cli;
  const std::string name(kProgramName);
  const bool written = Write(dir / (name + ".1"), ManPage(QUAVORA_VERSION)) &&
                       Write(dir / (name + ".bash"), BashCompletion()) &&
                       Write(dir / ("_" + name), ZshCompletion()) &&
                       Write(dir / (name + ".fish"), FishCompletion());
  return written ? 0 : 1;
}
