#pragma once

#include <string>

#include "base/regional.h"

// What the regional module exports: platform/regional_system.h behind a C interface, so the
// program can look the functions up by name. The module and the program are built together,
// so the settings pass as the program's own type.
extern "C" {
void quavora_system_regional_settings(quavora::RegionalSettings* out);
void quavora_locale_regional_settings(const char* name, quavora::RegionalSettings* out);
bool quavora_is_known_locale_name(const char* name);
}

namespace quavora::cli {

// The regional settings of the system, or of a named locale, as platform/regional_system.h
// gives them. Where they come from Qt, the first call loads the module that links Qt, so a
// search that needs no regional settings starts without loading Qt. When the module cannot
// be loaded, `error` tells why and the settings stay at the C/POSIX form.
class RegionalSource {
 public:
  RegionalSettings System();
  RegionalSettings ForLocale(const std::string& name);
  bool IsKnownLocaleName(const std::string& name);
  const std::string& error() const { return error_; }

 private:
  bool Load();

  bool loaded_ = false;
  void (*system_)(RegionalSettings*) = nullptr;
  void (*forLocale_)(const char*, RegionalSettings*) = nullptr;
  bool (*isKnown_)(const char*) = nullptr;
  std::string error_;
};

}  // namespace quavora::cli
