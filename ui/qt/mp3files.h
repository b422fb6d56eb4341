#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

#include "search/resultssink.h"
#include "ui/form/filesmp3form.h"
#include "ui/qt/qtformview.h"

namespace quavora {

class DesktopServices;
class WindowFitter;

// The results window TfFilesMP3: the widgets of its table, its buttons routed to the logic of
// FilesMP3Form.
class TfFilesMP3 : public QWidget, public ResultsSink {
  Q_OBJECT

 public:
  explicit TfFilesMP3(DesktopServices& services, QWidget* parent = nullptr);

  void ShowResultLines(ResultsHandOver handOver) override {
    form_.ShowResultLines(std::move(handOver));
  }
  bool TakesTagValues() const override { return form_.TakesTagValues(); }

  // The number (1 to hitCount) of the first line that contains the highlighted text, or -1.
  int FindSelectedLine(std::int32_t hitCount) const { return form_.FindSelectedLine(hitCount); }

  FilesMP3Form& Form() { return form_; }

  QString SaveTitle() const { return QString::fromStdString(form_.SaveTitle()); }
  std::int32_t HitCount() const { return form_.HitCount(); }
  // The window's own scale on top of the system's, as for the main window.
  double Factor() const;

 protected:
  // The controls follow the window's size: the memo takes the change, the buttons stay at
  // the bottom.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOut();

  QtFormView view_;
  FilesMP3Form form_;
  // Fits the window as the main window's fitter does, and shrinks it when that is not enough.
  WindowFitter* fitter_ = nullptr;
};

}  // namespace quavora
