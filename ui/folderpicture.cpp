#include "ui/folderpicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quavora {

FolderPicture::FolderPicture(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
}

void FolderPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn on a 36 x 36 grid and scaled, so the picture fills whatever size it is given.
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
  back.moveTo(6, 14);
  back.lineTo(13, 14);
  back.lineTo(15, 16);
  back.lineTo(30, 16);
  back.lineTo(30, 30);
  back.lineTo(6, 30);
  back.closeSubpath();
  p.setPen(QPen(edge, 1));
  p.setBrush(QColor(230, 180, 20));
  p.drawPath(back);

  QPainterPath front;
  front.moveTo(6, 30);
  front.lineTo(9, 19);
  front.lineTo(33, 19);
  front.lineTo(30, 30);
  front.closeSubpath();
  p.setBrush(QColor(255, 215, 60));
  p.drawPath(front);
}

void FolderPicture::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}

}  // namespace quavora
