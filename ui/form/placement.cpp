#include "ui/form/placement.h"

#include <algorithm>

namespace quavora {

namespace {

// One axis: the frame's start and outer length along it, fitted into [areaStart, areaEnd).
struct Span {
  int start = 0;
  int length = 0;
};

Span FitSpan(Span wanted, int areaStart, int areaLength, int margins, bool mayShrink) {
  Span fitted = wanted;
  const int areaEnd = areaStart + areaLength;
  if (fitted.start + fitted.length > areaEnd) fitted.start = areaEnd - fitted.length;
  if (fitted.start < areaStart) fitted.start = areaStart;
  // A frame larger than the area leaves a client area of nothing, never less.
  if (mayShrink && fitted.length > areaLength) fitted.length = std::max(areaLength, margins);
  return fitted;
}

}  // namespace

WindowPlacement FitPlacement(const WindowPlacement& wanted, const FrameMargins& frame,
                             const Place& available, bool mayShrink) {
  const int across = frame.left + frame.right;
  const int down = frame.top + frame.bottom;
  const Span x = FitSpan({wanted.left, wanted.clientWidth + across}, available.left,
                         available.width, across, mayShrink);
  const Span y = FitSpan({wanted.top, wanted.clientHeight + down}, available.top, available.height,
                         down, mayShrink);
  return {x.start, y.start, x.length - across, y.length - down};
}

}  // namespace quavora
