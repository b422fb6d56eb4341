#include "ui/qt/folderpicture.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace quavora {

FolderPicture::FolderPicture(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

void FolderPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn on a 36 x 36 grid and scaled, so the picture fills whatever size it is given; a
  // pressed button moves it by one pixel, as a pressed push button moves its face.
  if (isDown()) p.translate(1, 1);
  p.scale(width() / 36.0, height() / 36.0);

  // The window frame: a light body under a blue title bar.
  const QRectF frame(1.5, 2.5, 33, 31);
  p.setPen(QPen(QColor(70, 80, 100), 1));
  p.setBrush(QColor(246, 246, 246));
  p.drawRoundedRect(frame, 2, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 90, 180));
  p.drawRect(QRectF(2, 3, 32, 6));
  p.setBrush(QColor(235, 235, 235));
  p.drawRect(QRectF(28.5, 4.5, 3, 3));

  // The folder: a back with its tab, a front leaf that is a shade lighter.
  const QColor edge(150, 110, 0);
  QPainterPath back;
  back.moveTo(5.5, 13.5);
  back.lineTo(12.5, 13.5);
  back.lineTo(14.5, 15.5);
  back.lineTo(28.5, 15.5);
  back.lineTo(28.5, 29.5);
  back.lineTo(5.5, 29.5);
  back.closeSubpath();
  p.setPen(QPen(edge, 1));
  p.setBrush(QColor(230, 180, 20));
  p.drawPath(back);

  QPainterPath front;
  front.moveTo(5.5, 29.5);
  front.lineTo(8.5, 18.5);
  front.lineTo(31.5, 18.5);
  front.lineTo(28.5, 29.5);
  front.closeSubpath();
  p.setBrush(QColor(255, 215, 60));
  p.drawPath(front);

  if (hasFocus()) {
    // The focus, over the picture's edge, in the highlight colour of the palette.
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(1, 1, -1, -1));
  }
}

void FolderPicture::keyPressEvent(QKeyEvent* event) {
  // Return presses a focused push button, as Space does.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !(event->modifiers() & ~Qt::KeypadModifier)) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

}  // namespace quavora
