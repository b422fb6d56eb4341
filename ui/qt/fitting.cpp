#include "ui/qt/fitting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <vector>

#include "ui/form/layout.h"
#include "ui/form/mainform.h"
#include "ui/qt/formbuilder.h"
#include "ui/qt/qtformview.h"

namespace quavora {

namespace {

constexpr int kFrameLooks[] = {50, 200, 500, 1000, 2000};
// A window manager that frames a window sets its frame more than once within a few
// milliseconds, and a size asked for meanwhile may be lost to its own: the fit waits until the
// frame has held still this long.
constexpr int kFrameSettleMs = 250;

}  // namespace

void ScaleControls(std::span<const ControlDef> controls, const QtFormView& view, double scale) {
  for (const ControlDef& def : controls) {
    auto* widget = qobject_cast<QWidget*>(view.Find(def.name));
    if (widget == nullptr) continue;
    // A control without a character height of its own scales the toolkit's default font.
    QFont font = QApplication::font(widget);
    font.setBold(def.font.bold);
    if (def.font.pixels != 0) {
      font.setPixelSize(ScaledFontPixels(def.font.pixels, scale));
    } else if (scale != 1) {
      if (font.pixelSize() > 0)
        font.setPixelSize(ScaledFontPixels(font.pixelSize(), scale));
      else
        font.setPointSizeF(font.pointSizeF() * scale);
    }
    widget->setFont(font);
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
      box->setProperty(kItemHeightProperty, ScaledLength(kDropDownItemHeight, scale));
      box->view()->doItemsLayout();
    }
  }
}

void PlaceControls(std::span<const ControlDef> controls, const QtFormView& view, double scale,
                   int clientWidth) {
  std::vector<int> needed;
  needed.reserve(controls.size());
  for (const ControlDef& def : controls) {
    auto* widget = qobject_cast<QWidget*>(view.Find(def.name));
    needed.push_back(widget != nullptr && HasMeasuredCaption(def.kind) ? widget->sizeHint().width()
                                                                       : 0);
  }
  const std::vector<Place> places = LaidOutPlaces(controls, scale, needed, clientWidth);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    auto* widget = qobject_cast<QWidget*>(view.Find(controls[i].name));
    if (widget == nullptr) continue;
    widget->setGeometry(places[i].left, places[i].top, places[i].width, places[i].height);
  }
}

FrameMargins FrameOf(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

std::optional<ScreenRoom> RoomOnScreen(const QWidget& window, int fixedTop) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return std::nullopt;
  const QRect area = screen->availableGeometry();
  FrameMargins frame = FrameOf(window);
  frame.top += fixedTop;
  // At a scale such as 1.5 the frame's device pixels and the client's size round to logical
  // ones; one logical pixel more on the far sides keeps the frame inside all the same.
  const double ratio = screen->devicePixelRatio();
  if (ratio != std::floor(ratio)) {
    frame.right += 1;
    frame.bottom += 1;
  }
  return ScreenRoom{frame, {area.x(), area.y(), area.width(), area.height()}};
}

WindowFitter::WindowFitter(QWidget& window, Natural natural, std::function<int()> fixedTop,
                           std::function<void(double)> rescale,
                           std::function<void(int, int)> resizeClient)
    : QObject(&window),
      window_(window),
      natural_(natural),
      fixedTop_(std::move(fixedTop)),
      rescale_(std::move(rescale)),
      resizeClient_(std::move(resizeClient)) {
  window.installEventFilter(this);
  settle_.setSingleShot(true);
  settle_.setInterval(kFrameSettleMs);
  connect(&settle_, &QTimer::timeout, this, [this] { Fit(); });
}

void WindowFitter::Fit() {
  if (fitting_ || !window_.isVisible()) return;
  const int fixedTop = fixedTop_();
  const std::optional<ScreenRoom> room = RoomOnScreen(window_, fixedTop);
  if (!room) return;
  fitting_ = true;
  const QRect frame = window_.frameGeometry();
  const FittedWindow fitted =
      FitWindow({frame.left(), frame.top(), natural_.clientWidth, natural_.clientHeight, 1.0,
                 room->frame, room->available, natural_.mayShrink});
  WindowPlacement placement = fitted.placement;
  if (fitted.factor != factor_) {
    factor_ = fitted.factor;
    rescale_(factor_);
  } else {
    placement =
        FitPlacement({frame.left(), frame.top(), window_.width(), window_.height() - fixedTop},
                     room->frame, room->available, natural_.mayShrink);
  }
  if (window_.width() != placement.clientWidth ||
      window_.height() != placement.clientHeight + fixedTop)
    resizeClient_(placement.clientWidth, placement.clientHeight);
  if (frame.topLeft() != QPoint(placement.left, placement.top))
    window_.move(placement.left, placement.top);
  fittedFrame_ = FrameOf(window_);
  fitting_ = false;
}

void WindowFitter::Follow(QScreen* screen) {
  disconnect(screenWatch_);
  if (screen != nullptr)
    screenWatch_ = connect(screen, &QScreen::availableGeometryChanged, this, [this] { Fit(); });
}

bool WindowFitter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  if (event->type() == QEvent::Show) {
    QWindow* handle = window_.windowHandle();
    if (handle != nullptr && !screenWatched_) {
      connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
        Follow(screen);
        Fit();
      });
      Follow(handle->screen());
      screenWatched_ = true;
    }
    Fit();
    QTimer::singleShot(0, this, [this] { Fit(); });
    // The window manager frames the window in its own time, and Qt reports no event for that
    // alone: a look now and then while it settles.
    for (const int ms : kFrameLooks) QTimer::singleShot(ms, this, [this] { FitIfFramedAnew(); });
  } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
             event->type() == QEvent::WindowActivate) {
    FitIfFramedAnew();
  }
  return false;
}

void WindowFitter::FitIfFramedAnew() {
  const FrameMargins frame = FrameOf(window_);
  if (frame.left != fittedFrame_.left || frame.top != fittedFrame_.top ||
      frame.right != fittedFrame_.right || frame.bottom != fittedFrame_.bottom)
    settle_.start();
}

}  // namespace quavora
