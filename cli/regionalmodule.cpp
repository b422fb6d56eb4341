// The regional module: the Qt side of RegionalSource, loaded by quavora-search only when a
// search needs regional settings.

#include "cli/regionalsource.h"
#include "platform/regional_system.h"

#define QUAVORA_EXPORT __attribute__((visibility("default")))

extern "C" {

QUAVORA_EXPORT void quavora_system_regional_settings(quavora::RegionalSettings* out) {
  *out = quavora::SystemRegionalSettings();
}

QUAVORA_EXPORT void quavora_locale_regional_settings(const char* name,
                                                     quavora::RegionalSettings* out) {
  *out = quavora::RegionalSettingsForLocale(name);
}

QUAVORA_EXPORT bool quavora_is_known_locale_name(const char* name) {
  return quavora::IsKnownLocaleName(name);
}

}  // extern "C"
