// Writes the manual page and the shells' completions of quavora-search into the directory
// given, at build time. Usage: quavora-search-docs DIRECTORY
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/options.h"
#include "cli/shelldocs.h"

namespace {

const std::string kGenerator = std::string(quavora::cli::kProgramName) + "-docs";

bool Write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  out.close();
  if (!out)
    std::fprintf(stderr, "%s: cannot write %s\n", kGenerator.c_str(), file.string().c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", kGenerator.c_str());
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const quavora::cli::DocFile& file : quavora::cli::DocFiles(QUAVORA_VERSION)) {
    if (!Write(dir / file.name, file.text)) return 1;
  }
  return 0;
}
