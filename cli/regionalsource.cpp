/*
 * Answers regional-settings queries either straight from the platform functions (Windows) or
 * through three C functions in a module opened at run time. On the second road each public call
 * goes through Load first, which opens the module once and fills the function pointers that the
 * calls then use. Load's outcome stays in the object, so a failure leaves default settings and a
 * text in error_.
 */
#include "cli/regionalsource.h"

#ifdef _WIN32
#include "platform/regional_system.h"
#else
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>
#endif

namespace quavora::cli {

#ifdef _WIN32

// The Windows settings come from the system's own locale database; no Qt to load.
bool RegionalSource::Load() { return true; }
RegionalSettings RegionalSource::System() { return SystemRegionalSettings(); }
RegionalSettings RegionalSource::ForLocale(const std::string& name) {
  return RegionalSettingsForLocale(name);
}
bool RegionalSource::IsKnownLocaleName(const std::string& name) {
  // The qualifier matters: the bare name would find this member and recurse without end.
  return quavora::IsKnownLocaleName(name);
}

#else

namespace {

// The program's real directory, links resolved, ending in "/".
std::string ProgramDirectory() {
  char self[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
  const std::size_t slash = dir.rfind('/');
  return slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
}

// Beside the program (the build tree), then in the installed tree's lib/quavora.
std::vector<std::string> ModulePaths() {
  const std::string dir = ProgramDirectory();
  // From "/opt/q/bin/" the second path becomes "/opt/q/bin/../lib/quavora/" plus the module name.
  return {dir + QUAVORA_REGIONAL_MODULE, dir + "../lib/quavora/" QUAVORA_REGIONAL_MODULE};
}

template <class Function>
Function Lookup(void* module, const char* name) {
  return reinterpret_cast<Function>(dlsym(module, name));
}

}  // namespace

bool RegionalSource::Load() {
  // loaded_ records the attempt, not its success: a failed load is not retried, and error_ alone
  // tells the outcome.
  if (loaded_) return error_.empty();
  loaded_ = true;
  // The module stays loaded until the program ends: Qt is not made to unload mid-run.
  void* module = nullptr;
  std::string path;
  std::string why;
  for (const std::string& candidate : ModulePaths()) {
    path = candidate;
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) break;
    const char* text = dlerror();
    why += "\n  " + (text != nullptr ? std::string(text) : path);
  }
  if (module == nullptr) {
    error_ = "Cannot load the regional settings, looked for the module in:" + why;
    return false;
  }
  system_ = Lookup<decltype(system_)>(module, "quavora_system_regional_settings");
  forLocale_ = Lookup<decltype(forLocale_)>(module, "quavora_locale_regional_settings");
  isKnown_ = Lookup<decltype(isKnown_)>(module, "quavora_is_known_locale_name");
  // One missing function fails the load, so callers may use all three pointers unchecked after
  // true.
  if (system_ == nullptr || forLocale_ == nullptr || isKnown_ == nullptr) {
    error_ = "Cannot load the regional settings: " + path + " lacks its functions";
    return false;
  }
  return true;
}

RegionalSettings RegionalSource::System() {
  RegionalSettings settings;
  if (Load()) system_(&settings);
  return settings;
}

RegionalSettings RegionalSource::ForLocale(const std::string& name) {
  RegionalSettings settings;
  if (Load()) forLocale_(name.c_str(), &settings);
  return settings;
}

bool RegionalSource::IsKnownLocaleName(const std::string& name) {
  // False also covers a failed load; error() tells the two apart.
  return Load() && isKnown_(name.c_str());
}

#endif

}  // namespace quavora::cli
