/*
 * Checks which Windows paths gain the long-path prefix and which come back unchanged.
 */
#include "base/longpath.h"

#include <gtest/gtest.h>

#include <string>

namespace quavora {
namespace {

TEST(WithLongPathPrefix, OnlyLongAbsolutePathsTakeTheLongForm) {
  const std::wstring deep(300, L'd');
  struct Row {
    const char* name;
    std::wstring path;
    std::wstring expected;
  };
  // The limit counts the whole path: "C:\" plus 256 units is 259 and stays, plus 257 is 260 and
  // takes the prefix. A network path trades its two leading backslashes for the UNC form. Relative
  // paths and paths with dot parts stay even when long, since the prefix turns off the system's
  // own resolving.
  const Row rows[] = {
      {"short drive path stays", L"C:\\Music\\a.mp3", L"C:\\Music\\a.mp3"},
      {"one unit below the limit stays", L"C:\\" + std::wstring(256, L'x'),
       L"C:\\" + std::wstring(256, L'x')},
      {"at the limit takes the form", L"C:\\" + std::wstring(257, L'x'),
       L"\\\\?\\C:\\" + std::wstring(257, L'x')},
      {"long drive path, slashes turned", L"C:/Music/" + deep + L"/a.mp3",
       L"\\\\?\\C:\\Music\\" + deep + L"\\a.mp3"},
      {"long network path", L"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + deep},
      {"already in the long form", L"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + deep},
      {"relative path stays", L"Music\\" + deep, L"Music\\" + deep},
      {"dot parts stay for the system to resolve", L"C:\\Music\\..\\" + deep,
       L"C:\\Music\\..\\" + deep},
  };
  for (const Row& row : rows) EXPECT_EQ(WithLongPathPrefix(row.path), row.expected) << row.name;
}

}  // namespace
}  // namespace quavora
