#include "cli/regionalsource.h"

#ifdef _WIN32
#include "platform/regional_system.h"
#else
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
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
  return quavora::IsKnownLocaleName(name);
}

#else

namespace {

// The module lies beside the program.
std::string ModulePath() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
  const std::size_t slash = dir.rfind('/');
  dir = slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
  return dir + QUAVORA_REGIONAL_MODULE;
}

template <class Function>
Function Lookup(void* module, const char* name) {
  return reinterpret_cast<Function>(dlsym(module, name));
}

}  // namespace

bool RegionalSource::Load() {
  if (loaded_) return error_.empty();
  loaded_ = true;
  const std::string path = ModulePath();
  // The module stays loaded until the program ends: Qt is not made to unload mid-run.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = dlerror();
    error_ = "Cannot load the regional settings: " + std::string(why != nullptr ? why : path);
    return false;
  }
  system_ = Lookup<decltype(system_)>(module, "quavora_system_regional_settings");
  forLocale_ = Lookup<decltype(forLocale_)>(module, "quavora_locale_regional_settings");
  isKnown_ = Lookup<decltype(isKnown_)>(module, "quavora_is_known_locale_name");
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
  return Load() && isKnown_(name.c_str());
}

#endif

}  // namespace quavora::cli
