#pragma once

#include <functional>
#include <span>
#include <vector>

#include "ui/form/controls.h"

namespace quavora {

// Lengths of the tables at a scale: device pixels per table unit.
int ScaledLength(int length, double scale);

// A place at a scale. Its edges are scaled, not its size, so places that touch or keep apart
// in the table still do after rounding.
Place ScaledPlace(const Place& place, double scale);

// A character height at a scale; 0 keeps the toolkit's default.
int ScaledFontPixels(int pixels, double scale);

// A text drawn in a smaller font than this is no longer read; a text that does not fit at it
// is cut rather than shrunk further.
inline constexpr int kSmallestTextPixels = 6;

// The largest character height, from `wanted` down to kSmallestTextPixels, at which `fits`
// says the text fits its room; kSmallestTextPixels when none does. The font of a help memo is
// chosen so, since its lines wrap and its room is fixed, and a font that rounds up while the
// memo shrinks would cut its last line.
int LargestFittingPixels(int wanted, const std::function<bool(int pixels)>& fits);

// Whether a control shows a caption whose width the text decides: static texts, labels, check
// boxes and radio buttons.
bool HasMeasuredCaption(ControlKind kind);

// The places of a window's controls at a scale, each caption widened to the width its text
// needs at the face in use (`needed`, one per control, 0 where nothing is measured) as far as
// the free room to its right goes: up to the next control beside it, or the client area's
// edge. Nothing moves, so no two controls overlap that did not in the table.
std::vector<Place> LaidOutPlaces(std::span<const ControlDef> controls, double scale,
                                 std::span<const int> needed, int clientWidth);

}  // namespace quavora
