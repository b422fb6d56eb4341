#include "ui/form/layout.h"

#include <algorithm>
#include <cmath>

namespace quavora {

int ScaledLength(int length, double scale) { return static_cast<int>(std::lround(length * scale)); }

Place ScaledPlace(const Place& place, double scale) {
  const int left = ScaledLength(place.left, scale);
  const int top = ScaledLength(place.top, scale);
  return {left, top, ScaledLength(place.left + place.width, scale) - left,
          ScaledLength(place.top + place.height, scale) - top};
}

int ScaledFontPixels(int pixels, double scale) {
  return pixels == 0 ? 0 : std::max(1, ScaledLength(pixels, scale));
}

int LargestFittingPixels(int wanted, const std::function<bool(int pixels)>& fits) {
  for (int pixels = wanted; pixels > kSmallestTextPixels; --pixels)
    if (fits(pixels)) return pixels;
  return std::min(wanted, kSmallestTextPixels);
}

bool HasMeasuredCaption(ControlKind kind) {
  return kind == ControlKind::StaticText || kind == ControlKind::Label ||
         kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
}

std::vector<Place> LaidOutPlaces(std::span<const ControlDef> controls, double scale,
                                 std::span<const int> needed, int clientWidth) {
  std::vector<Place> places;
  places.reserve(controls.size());
  for (const ControlDef& def : controls) places.push_back(ScaledPlace(def.place, scale));
  std::vector<Place> laidOut = places;
  for (std::size_t i = 0; i < places.size() && i < needed.size(); ++i) {
    const Place& own = places[i];
    if (needed[i] <= own.width) continue;
    int edge = clientWidth;
    for (std::size_t j = 0; j < places.size(); ++j) {
      const Place& other = places[j];
      const bool beside = other.top < own.top + own.height && own.top < other.top + other.height;
      if (j != i && beside && other.left >= own.left + own.width) edge = std::min(edge, other.left);
    }
    laidOut[i].width = std::max(own.width, std::min(needed[i], edge - own.left));
  }
  return laidOut;
}

}  // namespace quavora
