/*
 * Builds the main window from the form tables and registers its controls in view_ by name. User
 * changes travel through RouteUserChanges to form_.UserChanged, and form_ was given the same view_
 * to work on those controls. Showing the window fits it to the screen, and closing it runs form_'s
 * close step before Closed is emitted.
 */
#include "ui/qt/mainwindow.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QTimer>

#include "platform/regional_system.h"
#include "ui/form/mainform.h"
#include "ui/qt/aboutpopup.h"
#include "ui/qt/formbuilder.h"
#include "ui/qt/qttext.h"

namespace quavora {

// view_ is declared before form_, so it is already constructed when form_ receives it.
TfQuavora::TfQuavora(DesktopServices& services, QWidget* parent)
    : QMainWindow(parent, WindowFlags(kQuavoraWindow)),
      form_(view_, services, &SystemRegionalSettings) {
  setObjectName(Q(kQuavoraWindow.name));
  setWindowTitle(Q(kQuavoraWindow.caption));
  view_.Add(kQuavoraWindow.name, this);

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(kQuavoraWindow.clientWidth, kQuavoraWindow.clientHeight);
  QFont controlFont = client->font();
  controlFont.setPixelSize(kControlFontPixels);
  client->setFont(controlFont);
  setCentralWidget(client);
  BuildControls(*client, QuavoraControls(), view_);

  menuBar()->setObjectName(Q(kMainMenu));
  BuildMenus(*menuBar(), QuavoraMenus(), QuavoraMenuItems(), view_);
  RouteUserChanges(QuavoraControls(), QuavoraMenuItems(), view_, *this,
                   [this](std::string_view control) { form_.UserChanged(control); });
  MakeDefaultButton(*this, view_, kQuavoraDefaultButton);
  FitEditsToTexts(view_, kDateEdits, ShortDateSamples(SystemRegionalSettings()));

  pnAbout = new AboutPopup(this);
  pnAbout->SetTitle(Q(kAboutTitle));
  pnAbout->hide();
  view_.Add(kAboutPopup, pnAbout);
  // The window, frame included, stands at its place; the client area has its own size.
  resize(kQuavoraWindow.clientWidth, kQuavoraWindow.clientHeight + menuBar()->sizeHint().height());
  move(kQuavoraWindow.left, kQuavoraWindow.top);
  // Comes last because QtFormView throws std::logic_error for a name not yet added, so the
  // controls, menus and popup must be registered first.
  form_.FormCreate();
}

TfQuavora::~TfQuavora() = default;

void TfQuavora::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  FitToScreen(*this, false);
  // A zero timer fires once control is back in the event loop; with this as its context it is
  // dropped if the window is destroyed first.
  QTimer::singleShot(0, this, [this] { FitToScreen(*this, false); });
}

void TfQuavora::closeEvent(QCloseEvent* event) {
  form_.FormClose();
  event->accept();
  emit Closed();
}

}  // namespace quavora
