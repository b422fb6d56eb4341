#include "ui/qt/accessiblewindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace quavora {

namespace {

constexpr char kWindowProperty[] = "quavoraReadAsAWindow";

QAccessibleInterface* Windows(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || !widget->isWindow() || !widget->property(kWindowProperty).toBool())
    return nullptr;
  // A window's name is its title (QAccessibleWidget reads it so for a window).
  return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void ReadAsAWindow(QWidget& window) {
  // The factory installed last is asked first, before the one of Qt's own widgets.
  static const bool installed = [] {
    QAccessible::installFactory(&Windows);
    return true;
  }();
  (void)installed;
  window.setProperty(kWindowProperty, true);
}

}  // namespace quavora
