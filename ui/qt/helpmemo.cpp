#include "ui/qt/helpmemo.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include "ui/form/layout.h"

namespace quavora {

namespace {

constexpr int kHelpFontPixels = 15;
const QColor kCream(255, 251, 240);
// Room beside the text; above and below it none, so that the lines have the memo's height.
constexpr int kSideMargin = 2;

// The lines that the text takes at the width, wrapped as the memo wraps it.
int LinesAt(const QFont& font, const QString& text, const QTextOption& option, int width) {
  int lines = 0;
  for (const QString& paragraph : text.split(u'\n')) {
    QTextLayout layout(paragraph, font);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      ++lines;
    }
    layout.endLayout();
  }
  return lines;
}

}  // namespace

HelpMemo::HelpMemo(QWidget* parent, const QString& text)
    : QPlainTextEdit(parent), wantedPixels_(kHelpFontPixels) {
  setPlainText(text);
  setReadOnly(true);
  // Reached by the mouse only, never by the tab key; given the focus while a search runs, it
  // lets Tab and Shift+Tab move on.
  setFocusPolicy(Qt::ClickFocus);
  setTabChangesFocus(true);
  QFont font = this->font();
  font.setPixelSize(kHelpFontPixels);
  setFont(font);
  QPalette cream = palette();
  cream.setColor(QPalette::Base, kCream);
  cream.setColor(QPalette::Text, Qt::black);
  // The room beside the text, outside the viewport, is cream too.
  cream.setColor(QPalette::Window, kCream);
  setPalette(cream);
  setAutoFillBackground(true);
  // The few lines of help fill the small box without a scroll bar.
  document()->setDocumentMargin(0);
  setViewportMargins(kSideMargin, 0, kSideMargin, 0);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { FitText(); });
}

void HelpMemo::SetWantedFont(const QFont& font) {
  wantedPixels_ = font.pixelSize() > 0 ? font.pixelSize() : kHelpFontPixels;
  setFont(font);
  FitText();
}

void HelpMemo::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  FitText();
}

void HelpMemo::FitText() {
  const QString text = toPlainText();
  const QTextOption option = document()->defaultTextOption();
  // The room inside the frame, from the memo's own size: a hidden memo's viewport follows its
  // size only once it is shown.
  const QRect room = contentsRect();
  const int width = room.width() - 2 * kSideMargin;
  const int height = room.height();
  QFont font = this->font();
  const int pixels = LargestFittingPixels(wantedPixels_, [&](int candidate) {
    font.setPixelSize(candidate);
    return LinesAt(font, text, option, width) * QFontMetrics(font).lineSpacing() <= height;
  });
  if (this->font().pixelSize() == pixels) return;
  font.setPixelSize(pixels);
  setFont(font);
}

QPlainTextEdit* MakeHelpMemo(QWidget* parent, const QString& text) {
  return new HelpMemo(parent, text);
}

}  // namespace quavora
