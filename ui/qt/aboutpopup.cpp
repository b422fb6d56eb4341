#include "ui/qt/aboutpopup.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace quavora {

namespace {

const QColor kPopupColor(255, 255, 220);

}  // namespace

AboutPopup::AboutPopup(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      titleLabel_(new QLabel(this)),
      textLabel_(new QLabel(this)) {
  setObjectName(QStringLiteral("pnAbout"));
  // A notifier: the keyboard stays in its owner, where Esc hides it.
  setAttribute(Qt::WA_ShowWithoutActivating);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kPopupColor);
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);

  QFont titleFont = font();
  titleFont.setBold(true);
  titleLabel_->setFont(titleFont);
  titleLabel_->setObjectName(QStringLiteral("pnAboutTitle"));
  textLabel_->setObjectName(QStringLiteral("pnAboutText"));
  textLabel_->setTextFormat(Qt::PlainText);

  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("pnAboutClose"));
  close->setText(QStringLiteral("\u00D7"));
  close->setAutoRaise(true);
  close->setToolTip(QStringLiteral("Close"));
  connect(close, &QToolButton::clicked, this, &QWidget::hide);

  auto* head = new QHBoxLayout;
  head->addWidget(titleLabel_, 1);
  head->addWidget(close, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 6, 6, 8);
  layout->addLayout(head);
  layout->addWidget(textLabel_);
  // A thin frame, since the window has no border of its own.
  setStyleSheet(QStringLiteral("quavora--AboutPopup { border: 1px solid #a0a080; }"));
}

void AboutPopup::SetScale(double scale) {
  QFont text = QApplication::font(this);
  if (text.pixelSize() > 0)
    text.setPixelSize(std::max(1, qRound(text.pixelSize() * scale)));
  else
    text.setPointSizeF(text.pointSizeF() * scale);
  textLabel_->setFont(text);
  text.setBold(true);
  titleLabel_->setFont(text);
}

void AboutPopup::SetTitle(const QString& title) {
  title_ = title;
  titleLabel_->setText(title);
}

void AboutPopup::SetText(const QString& text) {
  text_ = text;
  QString shown = text;
  shown.replace(u'\r', u'\n');
  while (shown.endsWith(u'\n')) shown.chop(1);
  textLabel_->setText(shown);
}

void AboutPopup::ShowPopup() {
  adjustSize();
  if (QWidget* owner = parentWidget()) {
    const QRect frame = owner->frameGeometry();
    // width() is the size just fitted by adjustSize. With an owner frame whose right() is 899 and
    // a popup 200 wide, the left edge is 899 - 200 - 16 = 683.
    move(frame.right() - width() - 16, frame.top() + 48);
  }
  show();
  raise();
}

void AboutPopup::keyPressEvent(QKeyEvent* event) {
  // Where the system makes the popup active all the same, Esc hides it there too.
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace quavora
