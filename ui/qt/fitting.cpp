#include "ui/qt/fitting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#ifdef QUAVORA_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include "ui/form/layout.h"
#include "ui/form/mainform.h"
#include "ui/qt/formbuilder.h"
#include "ui/qt/helpmemo.h"
#include "ui/qt/qtformview.h"

namespace quavora {

namespace {

// A window manager that frames a window sets its frame more than once within a few
// milliseconds, and a size asked for meanwhile may be lost to its own: the fit waits until the
// frame has held still this long.
constexpr int kFrameSettleMs = 250;
// Qt reports no event for a frame alone, and a window manager on a busy machine frames a window
// in its own time: after each show the frame is looked at this often, for this long.
constexpr int kFrameLookMs = 100;
constexpr int kFrameWatchMs = 10000;
// A fit that the window manager does not carry out is asked for again, this many times a show.
constexpr int kMostFitsPerShow = 6;

// The frame that the window manager gave a window of the program last; a window it has not
// framed yet will most likely get the same.
FrameMargins& LastFrameSeen() {
  static FrameMargins frame;
  return frame;
}

bool NoFrame(const FrameMargins& frame) { return frame == FrameMargins{}; }

#ifdef QUAVORA_HAVE_XCB
// The window's _NET_FRAME_EXTENTS in device pixels (left, right, top, bottom), when the window
// manager has set it.
std::optional<FrameMargins> FrameExtents(const QWidget& window) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  const QWindow* handle = window.windowHandle();
  if (x11 == nullptr || handle == nullptr || x11->connection() == nullptr) return std::nullopt;
  xcb_connection_t* connection = x11->connection();
  static const xcb_atom_t extents = [connection] {
    constexpr char kName[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof(kName) - 1, kName), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }();
  if (extents == XCB_ATOM_NONE) return std::nullopt;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, static_cast<xcb_window_t>(handle->winId()), extents,
                       XCB_ATOM_CARDINAL, 0, 4),
      nullptr);
  std::optional<FrameMargins> frame;
  if (reply != nullptr && reply->format == 32 && reply->value_len == 4) {
    const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    frame = FrameMargins{static_cast<int>(value[0]), static_cast<int>(value[2]),
                         static_cast<int>(value[1]), static_cast<int>(value[3])};
  }
  std::free(reply);
  return frame;
}
#endif

// Font stretches tried in turn for a drop-down box whose items do not fit its field, before a
// smaller character height.
constexpr int kNarrowerStretches[] = {QFont::SemiCondensed, QFont::Condensed};

// The room a pick-only box has for the text it shows: its field, less the pixel it leaves on
// either side.
int ListTextRoom(const QComboBox& box) {
  QStyleOptionComboBox option;
  option.initFrom(&box);
  option.editable = box.isEditable();
  option.frame = box.hasFrame();
  return box.style()
             ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box)
             .width() -
         2;
}

bool ItemsFit(const QComboBox& box, const QFont& font, int room) {
  const QFontMetrics metrics(font);
  for (int i = 0; i < box.count(); ++i)
    if (metrics.horizontalAdvance(box.itemText(i)) > room) return false;
  return true;
}

// A pick-only box shows each of its items whole at its size: in a narrower face when its own is
// too wide, and at a smaller height when that is not enough either. Its items are the
// comparisons, fixed by the table; the genre box, which the user types in, keeps its font.
void FitListToItems(QComboBox& box) {
  if (box.isEditable()) return;
  const int room = ListTextRoom(box);
  QFont font = box.font();
  if (ItemsFit(box, font, room)) return;
  for (const int stretch : kNarrowerStretches) {
    font.setStretch(stretch);
    if (ItemsFit(box, font, room)) {
      box.setFont(font);
      return;
    }
  }
  font.setPixelSize(LargestFittingPixels(font.pixelSize(), [&](int pixels) {
    QFont smaller = font;
    smaller.setPixelSize(pixels);
    return ItemsFit(box, smaller, room);
  }));
  box.setFont(font);
}

// Device pixels as logical ones, rounded up so that the frame is never taken smaller.
int Logical(int pixels, double ratio) { return static_cast<int>(std::ceil(pixels / ratio - 1e-9)); }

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
    if (auto* memo = dynamic_cast<HelpMemo*>(widget)) {
      memo->SetWantedFont(font);
    } else {
      widget->setFont(font);
    }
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
    if (auto* box = qobject_cast<QComboBox*>(widget)) FitListToItems(*box);
    if (auto* memo = dynamic_cast<HelpMemo*>(widget)) memo->FitText();
  }
}

FrameMargins FrameOf(const QWidget& window) {
#ifdef QUAVORA_HAVE_XCB
  if (const std::optional<FrameMargins> extents = FrameExtents(window)) {
    const double ratio = window.devicePixelRatioF();
    return {Logical(extents->left, ratio), Logical(extents->top, ratio),
            Logical(extents->right, ratio), Logical(extents->bottom, ratio)};
  }
#endif
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

QRect FrameRect(const QWidget& window) {
  const FrameMargins frame = FrameOf(window);
  return window.geometry().adjusted(-frame.left, -frame.top, frame.right, frame.bottom);
}

std::optional<ScreenRoom> RoomOnScreen(const QWidget& window, int fixedTop) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return std::nullopt;
  const QRect area = screen->availableGeometry();
  FrameMargins frame = FrameOf(window);
  if (NoFrame(frame)) {
    frame = LastFrameSeen();
  } else {
    LastFrameSeen() = frame;
  }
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
  watch_.setInterval(kFrameLookMs);
  connect(&watch_, &QTimer::timeout, this, [this] {
    if (shownFor_.elapsed() > kFrameWatchMs || !window_.isVisible()) {
      watch_.stop();
      return;
    }
    Look();
  });
}

void WindowFitter::Fit() {
  if (fitting_ || !window_.isVisible()) return;
  const int fixedTop = fixedTop_();
  const std::optional<ScreenRoom> room = RoomOnScreen(window_, fixedTop);
  if (!room) return;
  fitting_ = true;
  ++fitsSinceShow_;
  const QRect frame = FrameRect(window_);
  const FittedWindow fitted =
      FitWindow({frame.left(), frame.top(), natural_.clientWidth, natural_.clientHeight, 1.0,
                 room->frame, room->available, natural_.mayShrink});
  WindowPlacement placement = fitted.placement;
  if (fitted.factor != factor_) {
    factor_ = fitted.factor;
    rescale_(factor_);
  } else if (natural_.mayShrink) {
    placement =
        FitPlacement({frame.left(), frame.top(), window_.width(), window_.height() - fixedTop},
                     room->frame, room->available, natural_.mayShrink);
  }
  if (window_.width() != placement.clientWidth ||
      window_.height() != placement.clientHeight + fixedTop)
    resizeClient_(placement.clientWidth, placement.clientHeight);
  // The frame's corner goes where the fit put it: Qt moves a window's frame, not its client.
  if (frame.topLeft() != QPoint(placement.left, placement.top))
    window_.move(placement.left, placement.top);
  fittedFrame_ = FrameOf(window_);
  const FrameMargins& margins = room->frame;
  asked_ =
      QRect(placement.left, placement.top, placement.clientWidth + margins.left + margins.right,
            placement.clientHeight + margins.top + margins.bottom);
  held_ = false;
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
    Shown();
  } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
             event->type() == QEvent::WindowActivate) {
    if (!fitting_) Look();
  }
  return false;
}

void WindowFitter::Shown() {
  QWindow* handle = window_.windowHandle();
  if (handle != nullptr && !screenWatched_) {
    connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
      Follow(screen);
      Fit();
    });
    Follow(handle->screen());
    screenWatched_ = true;
  }
  fitsSinceShow_ = 0;
  Fit();
  QTimer::singleShot(0, this, [this] { Fit(); });
  shownFor_.start();
  watch_.start();
}

void WindowFitter::Look() {
  const FrameMargins frame = FrameOf(window_);
  const QRect now = FrameRect(window_);
  if (!(frame == lookedFrame_) || now != lookedRect_) {
    lookedFrame_ = frame;
    lookedRect_ = now;
    stillSince_.start();
    // The frame still moves: the fit waits until it has held still.
    if (settle_.isActive()) settle_.start();
  }
  if (settle_.isActive()) return;
  if (!(frame == fittedFrame_)) {
    settle_.start();
    return;
  }
  // A window that the window manager is still to frame is left to the fit that its frame
  // brings.
  if (held_ || (NoFrame(frame) && !NoFrame(LastFrameSeen()))) return;
  if (!stillSince_.isValid() || stillSince_.elapsed() < kFrameSettleMs) return;
  // The window lies where the fit put it, and has held still there: the fit has held. One that
  // the window manager moved or sized otherwise is fitted again, a few times a show.
  if (now == asked_ || fitsSinceShow_ >= kMostFitsPerShow) {
    held_ = true;
    return;
  }
  Fit();
}

}  // namespace quavora
