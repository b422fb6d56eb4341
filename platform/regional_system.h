#pragma once

#include <string>

#include "base/regional.h"

namespace quavora {

// The regional settings of the system's locale, or of the named one ("de_DE"). The C/POSIX
// locale gives dd.mm.yyyy with "." and the decimal point ".".
RegionalSettings SystemRegionalSettings();
RegionalSettings RegionalSettingsForLocale(const std::string& name);
// Whether Qt knows the locale name; an unknown name would silently give the C/POSIX settings.
bool IsKnownLocaleName(const std::string& name);

}  // namespace quavora
