#include "ui/qt/mp3files.h"

#include <cmath>

#include "ui/form/filesform.h"
#include "ui/form/layout.h"
#include "ui/qt/fitting.h"
#include "ui/qt/formbuilder.h"
#include "ui/qt/helpmemo.h"
#include "ui/qt/keyboard.h"
#include "ui/qt/qttext.h"

namespace quavora {

TfFilesMP3::TfFilesMP3(DesktopServices& services, QWidget* parent)
    : QWidget(parent, WindowFlags(kFilesWindow)), view_(*this), form_(view_, services) {
  setObjectName(Q(kFilesWindow.name));
  setWindowTitle(Q(kFilesWindow.caption));
  view_.Add(kFilesWindow.name, this);
  resize(kFilesWindow.clientWidth, kFilesWindow.clientHeight);
  move(kFilesWindow.left, kFilesWindow.top);
  BuildControls(*this, FilesMP3Controls(), view_);
  RouteUserChanges(FilesMP3Controls(), {}, view_, *this,
                   [this](std::string_view control) { form_.UserChanged(control); });
  MakeCancelButton(*this, view_, kFilesCancelButton);
  fitter_ = new WindowFitter(
      *this, {kFilesWindow.clientWidth, kFilesWindow.clientHeight, kFilesWindowMayShrink},
      [] { return 0; },
      [this](double factor) {
        ScaleControls(FilesMP3Controls(), view_, factor);
        LayOut();
      },
      [this](int width, int height) { resize(width, height); });
  form_.SetLayOut([this] { LayOut(); });
  form_.FormCreate();
}

double TfFilesMP3::Factor() const { return fitter_ != nullptr ? fitter_->Factor() : 1; }

void TfFilesMP3::LayOut() {
  // The rule places the controls in the table's units.
  const double factor = Factor();
  const int width = static_cast<int>(std::lround(this->width() / factor));
  const int height = static_cast<int>(std::lround(this->height() / factor));
  for (const ControlDef& def : FilesMP3Controls()) {
    auto* widget = qobject_cast<QWidget*>(view_.Find(def.name));
    if (widget == nullptr) continue;
    const Place place =
        ScaledPlace(FilesMP3ControlPlace(def, width, height, form_.ShowsLeftOut()), factor);
    widget->setGeometry(place.left, place.top, place.width, place.height);
    if (auto* memo = dynamic_cast<HelpMemo*>(widget)) memo->FitText();
  }
}

void TfFilesMP3::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

}  // namespace quavora
