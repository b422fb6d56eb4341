#include "platform/localdatetime.h"

#include <cstdint>
#include <limits>

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

namespace quavora {
namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kSecondsPerMinute = 60;

}  // namespace

#ifdef _WIN32

std::optional<LocalDateTime> LocalDateTimeOf(FileTime time) {
  if (time < 0) return std::nullopt;
  FILETIME utc;
  utc.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(time) & 0xFFFFFFFFu);
  utc.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(time) >> 32);
  FILETIME local;
  SYSTEMTIME parts;
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &parts))
    return std::nullopt;
  const auto localTicks = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime);
  LocalDateTime moment;
  moment.date = CivilDate{parts.wYear, parts.wMonth, parts.wDay};
  moment.hour = parts.wHour;
  moment.minute = parts.wMinute;
  moment.second = parts.wSecond;
  moment.offsetMinutes =
      static_cast<int>((localTicks - time) / kTicksPerSecond / kSecondsPerMinute);
  return moment;
}

#else

std::optional<LocalDateTime> LocalDateTimeOf(FileTime time) {
  constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
  // Long before 1601 the difference below could not be counted either.
  if (time < std::numeric_limits<FileTime>::min() + kSecondsFrom1601To1970 * kTicksPerSecond)
    return std::nullopt;
  const std::int64_t ticks = time - kSecondsFrom1601To1970 * kTicksPerSecond;
  std::int64_t seconds = ticks / kTicksPerSecond;
  if (ticks % kTicksPerSecond < 0) --seconds;
  const auto when = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return std::nullopt;
  LocalDateTime moment;
  moment.date = CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  moment.hour = local.tm_hour;
  moment.minute = local.tm_min;
  moment.second = local.tm_sec;
  moment.offsetMinutes = static_cast<int>(local.tm_gmtoff / kSecondsPerMinute);
  return moment;
}

#endif

}  // namespace quavora
