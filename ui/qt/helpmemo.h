#pragma once

#include <QPlainTextEdit>

class QFont;
class QString;
class QWidget;

namespace quavora {

// The read-only help text of a window on a cream background. It shows its whole text: its
// character height is the one it is given (15 at the window's scale), or the largest below
// that at which every line of the text, as it wraps at the memo's width, fits its height,
// chosen anew whenever the text or the memo's size changes.
class HelpMemo final : public QPlainTextEdit {
 public:
  HelpMemo(QWidget* parent, const QString& text);

  // The face and character height the text is given where it fits.
  void SetWantedFont(const QFont& font);
  // Chooses the height for the memo's size now; the layout calls it once it has placed the
  // memo, since a hidden window's controls hear of their new size only once it is shown.
  void FitText();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int wantedPixels_;
};

QPlainTextEdit* MakeHelpMemo(QWidget* parent, const QString& text);

}  // namespace quavora
