#pragma once

#include <QAbstractButton>

namespace quavora {

// The push button beside the search directory that shows a yellow folder in a small window
// frame: the mouse clicks it, Space and Return press it once it has the focus.
class FolderPicture : public QAbstractButton {
  Q_OBJECT

 public:
  explicit FolderPicture(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quavora
