#pragma once

#include <QString>
#include <QWidget>

class QKeyEvent;
class QLabel;

namespace quavora {

// A popup notifier: a small borderless window with a title, a text and its own close
// control, on a pale yellow background.
class AboutPopup : public QWidget {
  Q_OBJECT

 public:
  explicit AboutPopup(QWidget* owner);

  void SetTitle(const QString& title);
  // The text as given; a carriage return starts a new line on display.
  void SetText(const QString& text);
  QString Title() const { return title_; }
  QString Text() const { return text_; }
  bool IsShowing() const { return isVisible(); }
  // The fonts at the owner's scale.
  void SetScale(double scale);
  // Shows the popup near the top right corner of its owner.
  void ShowPopup();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString title_;
  QString text_;
  QLabel* titleLabel_;
  QLabel* textLabel_;
};

}  // namespace quavora
