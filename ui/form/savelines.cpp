#include "ui/form/savelines.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/nativepath.h"
#include "base/paths.h"

namespace quavora {

namespace {

constexpr std::string_view kTemporarySuffix = ".save~";

std::string Reason(int error) {
  if (error == 0) return "the file cannot be written";
  return std::error_code(error, std::generic_category()).message();
}

}  // namespace

std::string WithDefaultSuffix(const std::string& path, std::string_view suffix) {
  if (FileNamePart(path, NativePathStyle()).find('.') != std::string_view::npos) return path;
  return path + std::string(suffix);
}

std::string SaveLines(const std::string& path, const std::vector<std::string>& lines,
                      std::string_view lineEnd) {
  const std::filesystem::path target = PathFromUtf8(path);
  const std::filesystem::path temporary = PathFromUtf8(path + std::string(kTemporarySuffix));
  errno = 0;
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  if (!out) return Reason(errno);
  for (const std::string& line : lines) {
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.write(lineEnd.data(), static_cast<std::streamsize>(lineEnd.size()));
  }
  out.close();
  std::error_code ec;
  if (!out) {
    const int error = errno;
    std::filesystem::remove(temporary, ec);
    return Reason(error);
  }
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return ec.message();
  }
  return {};
}

}  // namespace quavora
