#pragma once

#include <QMainWindow>
#include <functional>
#include <string>
#include <utility>

#include "ui/form/quavoraform.h"
#include "ui/qt/qtformview.h"

namespace quavora {

class AboutPopup;
class DesktopServices;
class FilesMP3Form;
class WindowFitter;

// The main window TfQuavora: the widgets of its table, each user change routed to the rules
// of QuavoraForm, which own everything that lives for the run of the program.
class TfQuavora : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfQuavora(DesktopServices& services, QWidget* parent = nullptr);
  ~TfQuavora() override;

  // Where the hits of a search go.
  void SetResultsSink(ResultsSink* sink) { form_.SetResultsSink(sink); }
  // The results window of the program, whose buttons are off while a search runs.
  void SetResultsWindow(FilesMP3Form& window) { form_.SetResultsWindow(&window); }

  // A search runs, from Search until its end event.
  bool Searching() const { return form_.Searching(); }
  // The window closed while a read of its run did not return: the program ends without
  // waiting for it (QuavoraForm::RunLeftBehind).
  bool RunLeftBehind() const { return form_.RunLeftBehind(); }
  // Test hooks: a stage at which the searches wait, and a clock of the test's for the
  // progress timer.
  void SetSearchHold(std::function<void(RunStage, const RunControl*)> onStage) {
    form_.SetSearchHold(std::move(onStage));
  }
  DrivenTimer& DriveClock() { return view_.DriveClock(); }

  const std::string& SearchDirectory() const { return form_.SearchDirectory(); }
  const std::string& ParentDirectory() const { return form_.ParentDirectory(); }
  const SearchOptions& Options() const { return form_.Options(); }
  const GenreTable& Genres() const { return form_.Genres(); }
  const SearchState& State() const { return form_.State(); }
  SearchRequest RequestFromControls() const { return form_.RequestFromControls(); }

  // The window's own scale, on top of the system's: below 1 when the window had to shrink to
  // fit its screen's available area.
  double Factor() const;

 signals:
  // The window has closed; the program ends.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The controls, fonts and popup at the window's own scale.
  void ApplyFactor(double factor);

  QtFormView view_;
  QuavoraForm form_;
  AboutPopup* pnAbout;
  QWidget* client_;
  // Fits the window into its screen's available area each time it is shown, once more when
  // the window manager has framed it, and on a screen of another scale or work area.
  WindowFitter* fitter_ = nullptr;
};

}  // namespace quavora
