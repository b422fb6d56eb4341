#include "ui/qt/mainwindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>

#include "platform/regional_system.h"
#include "ui/form/layout.h"
#include "ui/form/mainform.h"
#include "ui/qt/aboutpopup.h"
#include "ui/qt/fitting.h"
#include "ui/qt/formbuilder.h"
#include "ui/qt/keyboard.h"
#include "ui/qt/qttext.h"

namespace quavora {

TfQuavora::TfQuavora(DesktopServices& services, QWidget* parent)
    : QMainWindow(parent, WindowFlags(kQuavoraWindow)),
      view_(*this),
      form_(view_, services, &SystemRegionalSettings) {
  setObjectName(Q(kQuavoraWindow.name));
  setWindowTitle(Q(kQuavoraWindow.caption));
  view_.Add(kQuavoraWindow.name, this);

  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  client_->setFixedSize(kQuavoraWindow.clientWidth, kQuavoraWindow.clientHeight);
  QFont controlFont = client_->font();
  controlFont.setPixelSize(kControlFontPixels);
  client_->setFont(controlFont);
  setCentralWidget(client_);
  BuildControls(*client_, QuavoraControls(), view_);

  menuBar()->setObjectName(Q(kMainMenu));
  BuildMenus(*menuBar(), QuavoraMenus(), QuavoraMenuItems(), view_);
  RouteUserChanges(QuavoraControls(), QuavoraMenuItems(), view_, *this,
                   [this](std::string_view control) { form_.UserChanged(control); });
  RouteLabelKeys(QuavoraControls(), view_,
                 [this](std::string_view label) { form_.LabelAccessKey(label); });
  MakeDefaultButton(*this, view_, kQuavoraDefaultButton, [this] { form_.EnterKey(); });
  OnEscape(*this, [this] { form_.EscapeKey(); });
  FitEditsToTexts(view_, kDateEdits, ShortDateSamples(SystemRegionalSettings()));

  pnAbout = new AboutPopup(this);
  pnAbout->SetTitle(Q(kAboutTitle));
  pnAbout->hide();
  view_.Add(kAboutPopup, pnAbout);
  // The window, frame included, stands at its place; the client area has its own size.
  resize(kQuavoraWindow.clientWidth, kQuavoraWindow.clientHeight + menuBar()->sizeHint().height());
  move(kQuavoraWindow.left, kQuavoraWindow.top);
  // The menu bar keeps the system's size; the client area below it scales.
  fitter_ = new WindowFitter(
      *this, {kQuavoraWindow.clientWidth, kQuavoraWindow.clientHeight, false},
      [this] { return menuBar()->sizeHint().height(); },
      [this](double factor) { ApplyFactor(factor); },
      [this](int width, int height) {
        client_->setFixedSize(width, height);
        // The window's smallest size follows the client area's only once its layout has.
        layout()->activate();
        resize(width, height + menuBar()->sizeHint().height());
      });
  form_.FormCreate();
}

double TfQuavora::Factor() const { return fitter_ != nullptr ? fitter_->Factor() : 1; }

TfQuavora::~TfQuavora() = default;

void TfQuavora::ApplyFactor(double factor) {
  QFont controlFont = client_->font();
  controlFont.setPixelSize(ScaledFontPixels(kControlFontPixels, factor));
  client_->setFont(controlFont);
  ScaleControls(QuavoraControls(), view_, factor);
  const int width = ScaledLength(kQuavoraWindow.clientWidth, factor);
  PlaceControls(QuavoraControls(), view_, factor, width);
  // The date edits have their new size now, which their face is chosen for.
  FitEditsToTexts(view_, kDateEdits, ShortDateSamples(SystemRegionalSettings()));
  pnAbout->SetScale(factor);
}

void TfQuavora::closeEvent(QCloseEvent* event) {
  if (form_.Searching()) {
    // The window goes at once, while the close waits for the run it stops.
    hide();
    QGuiApplication::sync();
  }
  form_.FormClose();
  event->accept();
  emit Closed();
}

}  // namespace quavora
