#pragma once

#include <functional>

#include "search/resultssink.h"
#include "ui/form/filesmp3form.h"
#include "ui/form/quavoraform.h"
#include "ui/win32/win32formview.h"
#include "ui/win32/winapi.h"

namespace quavora {

class DesktopServices;

// The results window TfFilesMP3: the Win32 controls of its table, its buttons routed to the
// logic of FilesMP3Form. A top-level window of its own, never modal; closing it hides it.
class Win32FilesMP3 final : public ResultsSink {
 public:
  explicit Win32FilesMP3(DesktopServices& services);
  ~Win32FilesMP3() override;
  Win32FilesMP3(const Win32FilesMP3&) = delete;
  Win32FilesMP3& operator=(const Win32FilesMP3&) = delete;

  void ShowResultLines(ResultsHandOver handOver) override {
    form_.ShowResultLines(std::move(handOver));
  }
  bool TakesTagValues() const override { return form_.TakesTagValues(); }

  HWND Window() const { return hwnd_; }
  Win32FormView& View() { return view_; }
  FilesMP3Form& Form() { return form_; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void LayOut();
  void Fit(int dpi);

  HWND hwnd_ = nullptr;
  Win32FormView view_;
  FilesMP3Form form_;
};

// The main window TfQuavora: the Win32 controls and menus of its table, each user change
// routed to the rules of QuavoraForm. Closing it runs FormClose and then `closed`.
class Win32Quavora {
 public:
  Win32Quavora(DesktopServices& services, RegionalSource regional, std::function<void()> closed);
  ~Win32Quavora();
  Win32Quavora(const Win32Quavora&) = delete;
  Win32Quavora& operator=(const Win32Quavora&) = delete;

  void SetResultsSink(ResultsSink* sink) { form_.SetResultsSink(sink); }
  // The results window of the program, whose buttons are off while a search runs.
  void SetResultsWindow(FilesMP3Form& window) { form_.SetResultsWindow(&window); }
  void Show();
  // Places the controls at the view's scale in the client area, each text fitted to its
  // control, as a fit does once it has given the window its size.
  void LayOut();

  HWND Window() const { return hwnd_; }
  Win32FormView& View() { return view_; }
  QuavoraForm& Form() { return form_; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Fit(int dpi);

  HWND hwnd_ = nullptr;
  Win32FormView view_;
  QuavoraForm form_;
  RegionalSource regional_;
  std::function<void()> closed_;
};

// The keys that a message loop hands to the program's windows before it dispatches a
// message: Esc, the access keys, and the dialog keys (Tab, Enter, the arrows) of each window;
// true when the message is done with.
bool DialogKeys(HWND mainWindow, HWND filesWindow, MSG& msg);

// Runs the messages of the program's windows until the main window has closed, with the
// dialog keys (DialogKeys) for each window.
int RunMessageLoop(HWND mainWindow, HWND filesWindow);

}  // namespace quavora
