/*
 * Builds the results window from its control table and joins it to form_ through view_ and
 * RouteUserChanges. The same table serves again at each resize, when every control's place is
 * computed from the current width and height.
 */
#include "ui/qt/mp3files.h"

#include <QTimer>

#include "ui/form/filesform.h"
#include "ui/qt/formbuilder.h"
#include "ui/qt/qttext.h"

namespace quavora {

TfFilesMP3::TfFilesMP3(DesktopServices& services, QWidget* parent)
    : QWidget(parent, WindowFlags(kFilesWindow)), form_(view_, services) {
  setObjectName(Q(kFilesWindow.name));
  setWindowTitle(Q(kFilesWindow.caption));
  view_.Add(kFilesWindow.name, this);
  resize(kFilesWindow.clientWidth, kFilesWindow.clientHeight);
  move(kFilesWindow.left, kFilesWindow.top);
  BuildControls(*this, FilesMP3Controls(), view_);
  RouteUserChanges(FilesMP3Controls(), {}, view_, *this,
                   [this](std::string_view control) { form_.UserChanged(control); });
  MakeCancelButton(*this, view_, kFilesCancelButton);
}

void TfFilesMP3::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitToScreen(*this, kFilesWindowMayShrink);
  QTimer::singleShot(0, this, [this] { FitToScreen(*this, kFilesWindowMayShrink); });
}

void TfFilesMP3::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (const ControlDef& def : FilesMP3Controls()) {
    // Find returns null for an unregistered or destroyed control, where the view's other calls
    // would throw, so such an entry is skipped and the rest are still placed.
    auto* widget = qobject_cast<QWidget*>(view_.Find(def.name));
    if (widget == nullptr) continue;
    const Place place = FilesMP3ControlPlace(def, width(), height());
    widget->setGeometry(place.left, place.top, place.width, place.height);
  }
}

}  // namespace quavora
