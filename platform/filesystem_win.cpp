// The file-system services on Windows, through the Win32 API. Paths arrive and leave as UTF-8
// and are converted to UTF-16 only at the calls.

#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <iterator>
#include <string_view>
#include <utility>

#include "base/paths.h"
#include "platform/descriptorbudget.h"
#include "platform/directoryentries.h"
#include "platform/filesystem.h"
#include "platform/handleinfo_win.h"
#include "platform/utf16_win.h"

namespace quavora {

namespace {

constexpr WORD kDosFirstYear = 1980;
constexpr WORD kDosLastYear = 2107;

FileTime ToFileTime(const FILETIME& time) {
  return static_cast<FileTime>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                               time.dwLowDateTime);
}

// Whether the system takes the path for a device: before Windows 11, a file name such as
// "CON.mp3", "nul.txt" or "COM1.mp3" in a path of the short form names the device, not the
// file (a file of that name can only be made through the "\\?\" form). The system's own
// path resolution decides, so each Windows version gives its own answer; only names that begin
// like a device's are asked about.
bool NamesADevice(const std::wstring& path) {
  if (path.starts_with(L"\\\\?\\")) return false;
  const std::size_t slash = path.find_last_of(L"\\/");
  const std::wstring_view name =
      std::wstring_view(path).substr(slash == std::wstring::npos ? 0 : slash + 1);
  if (name.size() < 3) return false;
  std::wstring start(name.substr(0, 3));
  for (wchar_t& c : start) c = static_cast<wchar_t>(std::towupper(c));
  static constexpr std::wstring_view kDeviceStarts[] = {L"CON", L"PRN", L"AUX",
                                                        L"NUL", L"COM", L"LPT"};
  if (std::find(std::begin(kDeviceStarts), std::end(kDeviceStarts), start) ==
      std::end(kDeviceStarts))
    return false;
  wchar_t full[MAX_PATH];
  const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
  return length > 0 && length < MAX_PATH && std::wstring_view(full, length).starts_with(L"\\\\.\\");
}

// What an entry is, or the Win32 error of the status call that was to tell it.
struct KindOrFailure {
  EntryKind kind = EntryKind::Other;
  DWORD error = ERROR_SUCCESS;
};

// A file link counts as the file it points to, a link to a directory as none; where a link
// leads nowhere, the error says why.
KindOrFailure WhereLinkLeads(const std::string& path) {
  const auto wide = WidePath(path);
  if (!wide) return {EntryKind::Other, ERROR_NO_UNICODE_TRANSLATION};
  const auto info = HandleInformation(*wide, true);
  if (!info) {
    const DWORD error = GetLastError();
    return {EntryKind::Other, error != ERROR_SUCCESS ? error : ERROR_FILE_NOT_FOUND};
  }
  return {info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? EntryKind::Other : EntryKind::File,
          ERROR_SUCCESS};
}

// What an entry is by the attributes that its directory gives with it. Symbolic links and
// junctions to directories are not followed, so a loop cannot form; where a file link leads is
// asked, at the cost of an open, only for a name of the mask.
KindOrFailure KindOf(const WIN32_FIND_DATAW& data, const std::string& name,
                     const std::string& prefix, ListedFormats formats) {
  const bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    return {link ? EntryKind::Other : EntryKind::Directory, ERROR_SUCCESS};
  if (!link) return {EntryKind::File, ERROR_SUCCESS};
  return IsListedName(name, formats) ? WhereLinkLeads(prefix + name) : KindOrFailure{};
}

// The path a directory prefix is opened by: without its final separator, except at a drive
// root, where "C:" alone would name the drive's current directory.
std::string OpenPath(const std::string& prefix) {
  if (prefix.size() <= 1 || prefix.back() != '\\') return prefix;
  if (prefix.size() == 3 && prefix[1] == ':') return prefix;
  return prefix.substr(0, prefix.size() - 1);
}

// The stamp from an open handle of the directory; a link in its place is opened itself
// unless `followLink`. None, with GetLastError telling why, when there is no directory.
std::optional<DirStamp> StampByHandle(const std::wstring& path, bool followLink) {
  const auto info = HandleInformation(path, followLink);
  if (!info) return std::nullopt;
  if (!(info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (!followLink && (info->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
    SetLastError(ERROR_DIRECTORY);
    return std::nullopt;
  }
  return DirStamp{info->dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info->nFileIndexHigh) << 32) | info->nFileIndexLow,
                  ToFileTime(info->ftLastWriteTime)};
}

// The names in one directory. The mask is applied here, on the long name only: the system's
// own "*.mp3" would also match 8.3 short names such as "SONG~1.MP3" of "song.mp3x".
DWORD ReadNames(DirectoryRead& read, GiveUp abandoned) {
  // Taken before the entries are read, so a change made while reading shows at the next check.
  const std::string path = OpenPath(read.prefix);
  const auto widePath = WidePath(path);
  const std::optional<DirStamp> stamp =
      widePath ? StampByHandle(*widePath, read.top) : std::nullopt;
  // Without its identity a directory could be neither checked for a loop nor stamped for the
  // stale-tree check, nor its files read through it: it counts as unreadable, for the reason
  // of its listing when that fails too. A reparse point that took a subdirectory's place is
  // none.
  DWORD stampError = ERROR_SUCCESS;
  if (!stamp) {
    stampError = widePath ? GetLastError() : ERROR_NO_UNICODE_TRANSLATION;
    if (stampError == ERROR_SUCCESS) stampError = ERROR_DIRECTORY;
  }
  const auto pattern = WidePath(read.prefix + "*");
  if (!pattern) return ERROR_NO_UNICODE_TRANSLATION;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                 nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // An empty drive root has no "." entry and reports that nothing matched.
    if (error != ERROR_FILE_NOT_FOUND) return error;
    if (stamp) read.listed = ListedDirectory{path, read.prefix, read.top, *stamp};
    return stampError;
  }
  if (!stamp) {
    FindClose(find);
    return stampError;
  }
  do {
    const std::wstring_view wide(data.cFileName);
    if (wide == L"." || wide == L"..") continue;
    // A name with an unpaired surrogate has no UTF-8 path that could open it later.
    auto name = WideToUtf8(wide);
    if (!name || !KindMatters(*name, read.recursive, read.formats)) continue;
    // Made through the "\\?\" form, a name can hold a line break (left out), or be one that the
    // short form of its path gives to a device.
    const KindOrFailure kind = KindOf(data, *name, read.prefix, read.formats);
    if (kind.error != ERROR_SUCCESS) {
      AddUnknownEntry(read, *name, SystemErrorText(kind.error));
      continue;
    }
    const EntryPlace place = PlaceOf(*name, kind.kind, read.recursive, read.formats);
    const auto full = place == EntryPlace::File ? WidePath(read.prefix + *name) : std::nullopt;
    if (full && NamesADevice(*full)) {
      read.leftOut.push_back({std::move(*name), true, SkipReason::DeviceName, {}});
    } else {
      AddEntry(read, *name, place);
    }
  } while (!abandoned.Now() && FindNextFileW(find, &data));
  FindClose(find);
  read.listed = ListedDirectory{path, read.prefix, read.top, *stamp};
  // Reported as the walk of one thread reported them: files with a line break or unreadable,
  // files named like a device, then subdirectories, each by name.
  const auto group = [](const DirectoryRead::LeftOut& out) {
    return out.reason == SkipReason::DeviceName ? 1 : out.isFile ? 0 : 2;
  };
  std::sort(read.leftOut.begin(), read.leftOut.end(),
            [&group](const DirectoryRead::LeftOut& a, const DirectoryRead::LeftOut& b) {
              return std::pair(group(a), std::string_view(a.name)) <
                     std::pair(group(b), std::string_view(b.name));
            });
  return ERROR_SUCCESS;
}

}  // namespace

EntriesFailure NoDirectoryFailure() {
  return EntriesFailure{SystemErrorText(ERROR_PATH_NOT_FOUND), false};
}

std::optional<EntriesFailure> ReadDirectoryEntries(DirectoryRead& read, GiveUp abandoned) {
  read.parent.reset();  // opened by its path: FindFirstFileW takes no directory to start from
  const DWORD error = ReadNames(read, abandoned);
  if (error == ERROR_SUCCESS) return std::nullopt;
  return EntriesFailure{SystemErrorText(error), error == ERROR_FILENAME_EXCED_RANGE};
}

std::optional<DirStamp> StampDirectory(const std::string& path, bool followLink) {
  const auto wide = WidePath(path);
  if (!wide || wide->empty()) return std::nullopt;
  return StampByHandle(*wide, followLink);
}

std::optional<DirEntry> LookupEntry(const std::string& path, std::string* problem) {
  const auto fail = [problem](const std::string& text) -> std::optional<DirEntry> {
    if (problem != nullptr) *problem = text;
    return std::nullopt;
  };
  const auto wide = WidePath(path);
  if (!wide || wide->empty()) return fail(SystemErrorText(ERROR_INVALID_NAME));
  // The attributes of a device would give a size of 0 and a time before 1980.
  if (NamesADevice(*wide)) return fail(std::string(kNotAFileText));
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data))
    return fail(SystemErrorText(GetLastError()));
  // A directory that took a listed file's name is no file to compare.
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    return fail(SystemErrorText(ERROR_DIRECTORY));
  DirEntry entry;
  entry.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  entry.lastWrite = ToFileTime(data.ftLastWriteTime);
  entry.creation = ToFileTime(data.ftCreationTime);
  if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // A symbolic link to a file: report the file it points to, as opening it would.
    const auto info = HandleInformation(*wide, true);
    if (!info) return fail(SystemErrorText(GetLastError()));
    if (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      return fail(SystemErrorText(ERROR_DIRECTORY));
    entry.size = (static_cast<std::uint64_t>(info->nFileSizeHigh) << 32) | info->nFileSizeLow;
    entry.lastWrite = ToFileTime(info->ftLastWriteTime);
    entry.creation = ToFileTime(info->ftCreationTime);
  }
  return entry;
}

CivilDate DosDateOf(FileTime time) {
  if (time < 0) return kDosFallbackDate;
  FILETIME utc;
  utc.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(time) & 0xFFFFFFFFu);
  utc.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(time) >> 32);
  FILETIME local;
  SYSTEMTIME parts;
  WORD dosDate = 0;
  WORD dosTime = 0;
  // The system's own conversion: local time by the bias in force now, then the DOS form.
  // The DOS years are checked here too, since wine's conversion wraps years past 2107 round.
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &parts) ||
      parts.wYear < kDosFirstYear || parts.wYear > kDosLastYear ||
      !FileTimeToDosDateTime(&local, &dosDate, &dosTime))
    return kDosFallbackDate;
  return CivilDate{kDosFirstYear + (dosDate >> 9), (dosDate >> 5) & 0x0F, dosDate & 0x1F};
}

CivilDate Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return CivilDate{now.wYear, now.wMonth, now.wDay};
}

std::string HomeDirectory() {
  std::string home;
  const DWORD needed = GetEnvironmentVariableW(L"USERPROFILE", nullptr, 0);
  if (needed > 1) {
    std::wstring value(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(L"USERPROFILE", value.data(), needed);
    value.resize(length);
    if (auto utf8 = WideToUtf8(value)) home = *utf8;
  }
  if (home.empty()) {
    wchar_t* profile = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &profile))) {
      if (auto utf8 = WideToUtf8(profile)) home = *utf8;
    }
    CoTaskMemFree(profile);
  }
  if (home.empty()) home = "C:";
  return DirectoryPrefix(home, PathStyle::Windows);
}

bool DirectoryExists(const std::string& path) {
  const auto wide = WidePath(path);
  if (!wide || wide->empty()) return false;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

DescriptorLimit ProcessDescriptorLimit() {
  // The files are read through the C library's streams, which it counts.
  return DescriptorLimit{0, _getmaxstdio()};
}

bool RemoveFile(const std::string& path) {
  const auto wide = WidePath(path);
  if (!wide || wide->empty()) return false;
  return DeleteFileW(wide->c_str()) != 0;
}

}  // namespace quavora
