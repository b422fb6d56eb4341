#pragma once

class QPlainTextEdit;
class QString;
class QWidget;

namespace quavora {

// The read-only help text of a window on a cream background at a character height of 15.
QPlainTextEdit* MakeHelpMemo(QWidget* parent, const QString& text);

}  // namespace quavora
