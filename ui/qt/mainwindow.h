#pragma once

#include <QMainWindow>
#include <string>

#include "ui/form/quavoraform.h"
#include "ui/qt/qtformview.h"

namespace quavora {

class AboutPopup;
class DesktopServices;

// The main window TfQuavora: the widgets of its table, each user change routed to the rules
// of QuavoraForm, which own everything that lives for the run of the program.
class TfQuavora : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfQuavora(DesktopServices& services, QWidget* parent = nullptr);
  ~TfQuavora() override;

  // The window that shows the hits of a search (the results window of the program).
  void SetResultsSink(ResultsSink* sink) { form_.SetResultsSink(sink); }

  const std::string& SearchDirectory() const { return form_.SearchDirectory(); }
  const std::string& ParentDirectory() const { return form_.ParentDirectory(); }
  const SearchOptions& Options() const { return form_.Options(); }
  const GenreTable& Genres() const { return form_.Genres(); }
  const SearchState& State() const { return form_.State(); }
  SearchRequest RequestFromControls() const { return form_.RequestFromControls(); }
  std::string ListFileProblem() const { return form_.ListFileProblem(); }

 signals:
  // The window has closed; the program ends.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Each time the window is shown it is fitted into its screen's available area, keeping its
  // size, and again once the window manager has framed it.
  void showEvent(QShowEvent* event) override;

 private:
  QtFormView view_;
  QuavoraForm form_;
  AboutPopup* pnAbout;
};

}  // namespace quavora
