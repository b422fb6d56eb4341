#include "ui/qt/helpmemo.h"

#include <QPlainTextEdit>

namespace quavora {

namespace {

constexpr int kHelpFontPixels = 15;
const QColor kCream(255, 251, 240);

}  // namespace

QPlainTextEdit* MakeHelpMemo(QWidget* parent, const QString& text) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setPlainText(text);
  memo->setReadOnly(true);
  // Reached by the mouse only, never by the tab key; given the focus while a search runs, it
  // lets Tab and Shift+Tab move on.
  memo->setFocusPolicy(Qt::ClickFocus);
  memo->setTabChangesFocus(true);
  QFont font = memo->font();
  font.setPixelSize(kHelpFontPixels);
  memo->setFont(font);
  QPalette cream = memo->palette();
  cream.setColor(QPalette::Base, kCream);
  cream.setColor(QPalette::Text, Qt::black);
  memo->setPalette(cream);
  // The few lines of help fill the small box without a scroll bar.
  memo->document()->setDocumentMargin(2);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return memo;
}

}  // namespace quavora
