// The application the services test associates with its own file type: writes the path it
// was started with, as UTF-8, to the file that QUAVORA_OPEN_RECORD names, whole or not at all.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
  wchar_t record[32768];
  if (argc < 2 || GetEnvironmentVariableW(L"QUAVORA_OPEN_RECORD", record, 32768) == 0) return 2;
  const std::wstring path = argv[1];
  const int size = WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), utf8.data(), size,
                      nullptr, nullptr);
  const std::wstring partial = std::wstring(record) + L".part";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  CloseHandle(file);
  return MoveFileExW(partial.c_str(), record, MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}
