/*
 * Rewrites long absolute Windows paths by their text alone; a path that fails one of the tests
 * comes back as an unchanged copy.
 */
#include "base/longpath.h"

namespace quavora {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A part "." or ".." anywhere in the path.
bool HoldsDotPart(std::wstring_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::wstring_view part = path.substr(start, end - start);
    if (part == L"." || part == L"..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::wstring WithLongPathPrefix(std::wstring_view path) {
  std::wstring result(path);
  if (path.size() < kWindowsShortPathLimit || path.starts_with(L"\\\\?\\")) return result;
  const bool drive = path.size() >= 3 && path[1] == L':' && IsSeparator(path[2]) &&
                     ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
  // The length test above makes the fixed indexes valid here; "?" or "." as the third character
  // marks a device path, not a server.
  const bool network = IsSeparator(path[0]) && IsSeparator(path[1]) && path.size() > 2 &&
                       !IsSeparator(path[2]) && path[2] != L'?' && path[2] != L'.';
  if ((!drive && !network) || HoldsDotPart(path)) return result;
  for (wchar_t& c : result) {
    if (c == L'/') c = L'\\';
  }
  // The network prefix ends in its own separator, so the path's two leading ones are cut:
  // "\\srv\a..." gives "\\?\UNC\srv\a...".
  return drive ? L"\\\\?\\" + result : L"\\\\?\\UNC\\" + result.substr(2);
}

}  // namespace quavora
