// The regional settings on Windows, from the locale database of the system (no Qt there).

#include <windows.h>

#include <optional>
#include <string>

#include "platform/regional_system.h"
#include "platform/utf16_win.h"
#include "platform/windows_date_format.h"

namespace quavora {

namespace {

// The locale value in UTF-8; empty when the locale does not have it.
std::string LocaleValue(const wchar_t* locale, LCTYPE type) {
  const int needed = GetLocaleInfoEx(locale, type, nullptr, 0);
  if (needed <= 1) return {};
  std::wstring value(static_cast<std::size_t>(needed), L'\0');
  const int length = GetLocaleInfoEx(locale, type, value.data(), needed);
  if (length <= 1) return {};
  value.resize(static_cast<std::size_t>(length - 1));
  return WideToUtf8(value).value_or(std::string());
}

RegionalSettings SettingsOf(const wchar_t* locale) {
  const std::string shortDate = LocaleValue(locale, LOCALE_SSHORTDATE);
  if (shortDate.empty()) return RegionalSettings{};
  RegionalSettings settings = RegionalSettingsFromWindowsLocale(
      shortDate, LocaleValue(locale, LOCALE_SDATE), LocaleValue(locale, LOCALE_SDECIMAL));
  // A locale may group digits with no separator at all: the count then stands ungrouped.
  settings.thousandSeparator = LocaleValue(locale, LOCALE_STHOUSAND);
  return settings;
}

// "de_DE", "de_DE.UTF-8" and "de_DE@euro" name the Windows locale "de-DE".
std::string WindowsLocaleName(const std::string& name) {
  std::string windows = name.substr(0, name.find_first_of(".@"));
  for (char& c : windows) {
    if (c == '_') c = '-';
  }
  return windows;
}

}  // namespace

RegionalSettings SystemRegionalSettings() { return SettingsOf(LOCALE_NAME_USER_DEFAULT); }

RegionalSettings RegionalSettingsForLocale(const std::string& name) {
  const std::string windows = WindowsLocaleName(name);
  if (windows.empty() || windows == "C" || windows == "POSIX") return RegionalSettings{};
  const std::optional<std::wstring> wide = Utf8ToWide(windows);
  // An unknown name gives the plain settings, as the C locale does.
  if (!wide || !IsValidLocaleName(wide->c_str())) return RegionalSettings{};
  return SettingsOf(wide->c_str());
}

bool IsKnownLocaleName(const std::string& name) {
  const std::string windows = WindowsLocaleName(name);
  if (windows == "C" || windows == "POSIX") return true;
  const std::optional<std::wstring> wide = Utf8ToWide(windows);
  return !windows.empty() && wide && IsValidLocaleName(wide->c_str());
}

}  // namespace quavora
