#pragma once

#include <QWidget>

namespace quavora {

// The clickable picture beside the search directory: a yellow folder in a small window frame.
class FolderPicture : public QWidget {
  Q_OBJECT

 public:
  explicit FolderPicture(QWidget* parent);

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace quavora
