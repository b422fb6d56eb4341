#include "ui/form/placement.h"

#include <algorithm>
#include <cmath>

#include "ui/form/layout.h"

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

FittedWindow FitWindow(const FitRequest& request) {
  const FrameMargins& frame = request.frame;
  const double width = request.naturalWidth * request.systemScale;
  const double height = request.naturalHeight * request.systemScale;
  const int roomWidth = request.available.width - frame.left - frame.right;
  const int roomHeight = request.available.height - frame.top - frame.bottom;
  double factor = 1;
  if (width > 0 && roomWidth < width) factor = std::min(factor, roomWidth / width);
  if (height > 0 && roomHeight < height) factor = std::min(factor, roomHeight / height);
  factor = std::max(factor, kMinimumFitFactor);
  const double scale = request.systemScale * factor;
  // A factor that makes a length fit exactly never rounds it past the room.
  int clientWidth = ScaledLength(request.naturalWidth, scale);
  int clientHeight = ScaledLength(request.naturalHeight, scale);
  if (factor < 1 && factor > kMinimumFitFactor) {
    clientWidth = std::min(clientWidth, std::max(roomWidth, 0));
    clientHeight = std::min(clientHeight, std::max(roomHeight, 0));
  }
  const WindowPlacement wanted{request.left, request.top, clientWidth, clientHeight};
  return {factor, FitPlacement(wanted, frame, request.available, request.mayShrink)};
}

}  // namespace quavora
