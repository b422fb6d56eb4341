#pragma once

namespace quavora {

// The eight flags of the Options menu and the subdirectories check box, with their defaults.
struct SearchOptions {
  bool includeSubdirs = true;
  bool titleOr = true;  // OR instead of AND between album-title and track-title criteria
  bool ignoreCase = true;
  bool useCreationDate = false;
  bool showFileInfo = false;
  bool showFullPath = true;
  bool excludeMainGenres = false;
  bool excludePersonalGenres = false;
};

}  // namespace quavora
