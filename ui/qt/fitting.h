#pragma once

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QRect>
#include <QTimer>
#include <functional>
#include <optional>
#include <span>

#include "ui/form/controls.h"
#include "ui/form/placement.h"

class QScreen;
class QWidget;

namespace quavora {

class QtFormView;

// Fonts and drop-down item heights of a window's controls at the window's own scale.
void ScaleControls(std::span<const ControlDef> controls, const QtFormView& view, double scale);

// Places the controls of a window at the scale, each caption widened to what its text needs
// in the font it has now, and each pick-only drop-down box given a font in which its items
// fit its field.
void PlaceControls(std::span<const ControlDef> controls, const QtFormView& view, double scale,
                   int clientWidth);

// The frame the window manager has given the window, with `fixedTop` more at the top (a menu
// bar, which does not scale), and the available area of its screen; all in Qt's logical
// pixels, in which the system's scale is already applied.
struct ScreenRoom {
  FrameMargins frame;
  Place available;
};
std::optional<ScreenRoom> RoomOnScreen(const QWidget& window, int fixedTop);

// The frame's margins as the window manager has drawn them, nothing before it has. Under X11
// they are read from the window's _NET_FRAME_EXTENTS: Qt's own margins, which it looks up once
// and then only when told of a change, now and then keep the nothing it found before the
// window manager framed the window, and the frame then seems not to be there.
FrameMargins FrameOf(const QWidget& window);

// The window's frame: its client area with the frame around it, in logical pixels.
QRect FrameRect(const QWidget& window);

// Keeps a window fitted into its screen's available area by the fit rule: each time it is
// shown, again once the window manager has framed it (or framed it anew) and its frame has held
// still, until the window lies where the fit put it, and whenever it moves to a screen of
// another scale or work area. A window that the window manager has not framed yet is fitted
// with the frame it gave another window of the program, so that it is shown at its fitted size
// from the start. A new factor goes to `rescale` before the client area gets its new size
// through `resizeClient`; a factor that stays keeps the size the window has, which the user
// may have changed, where the window may shrink.
class WindowFitter final : public QObject {
 public:
  struct Natural {
    int clientWidth = 0;
    int clientHeight = 0;
    bool mayShrink = false;
  };
  WindowFitter(QWidget& window, Natural natural, std::function<int()> fixedTop,
               std::function<void(double)> rescale, std::function<void(int, int)> resizeClient);

  double Factor() const { return factor_; }
  void Fit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Follow(QScreen* screen);
  void Shown();
  // Fits again once the frame has held still, when it changed since the last fit or, until a
  // fit has held after the show, when the window does not lie where that fit put it.
  void Look();

  QWidget& window_;
  Natural natural_;
  std::function<int()> fixedTop_;
  std::function<void(double)> rescale_;
  std::function<void(int, int)> resizeClient_;
  double factor_ = 1;
  FrameMargins fittedFrame_{};
  QRect asked_;       // the frame that the last fit asked for
  bool held_ = true;  // the last fit lay where it put the window, and held still there
  FrameMargins lookedFrame_{};
  QRect lookedRect_;
  QElapsedTimer stillSince_;  // since the frame last moved
  int fitsSinceShow_ = 0;
  bool fitting_ = false;
  bool screenWatched_ = false;
  QMetaObject::Connection screenWatch_;
  QTimer settle_;  // fits once the window manager's frame has held still
  QTimer watch_;   // looks at the frame for a while after each show
  QElapsedTimer shownFor_;
};

}  // namespace quavora
