#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "form/memoryview.h"
#include "form/recordingservices.h"
#include "support/tempdir.h"
#include "ui/form/mainform.h"
#include "ui/form/quavoraform.h"

namespace quavora::testing {

inline constexpr char kGenreFile[] = "Rock\r\nKrautrock (M)\r\nMy mix (-)\r\n\r\nJazz\r\n";

// Points the user's home directory at `dir` for the program's HomeDirectory().
inline void SetHome(const std::string& dir) {
#ifdef _WIN32
  _putenv_s("USERPROFILE", dir.c_str());
#else
  setenv("HOME", dir.c_str(), 1);
#endif
}

inline RegionalSettings FixedRegional() { return RegionalSettings{}; }

// A working directory with "genres.txt" and a home directory with "Music", for the time of a
// test; the directories of before come back at its end.
class FormPlace {
 public:
  FormPlace() : before_(std::filesystem::current_path()) {
    home.MakeDir("Music");
    work.WriteBytes("genres.txt", kGenreFile);
    std::filesystem::current_path(work.path());
    SetHome(home.Str());
  }
  ~FormPlace() { std::filesystem::current_path(before_); }
  FormPlace(const FormPlace&) = delete;
  FormPlace& operator=(const FormPlace&) = delete;

  TempDir work;
  TempDir home;

 private:
  std::filesystem::path before_;
};

// The main window's rules on a view in memory, created as the program creates them.
struct MainForm {
  RecordingServices services;
  MemoryView view{kQuavoraWindow, QuavoraControls(), QuavoraMenuItems(), {kAboutPopup}};
  QuavoraForm form{view, services, &FixedRegional};

  MainForm() {
    view.changed = [this](std::string_view control) { form.UserChanged(control); };
    view.labelKey = [this](std::string_view control) { form.LabelAccessKey(control); };
    form.FormCreate();
    view.log.clear();
  }

  // Clicks Search and lets the event loop run until the search's end event has come.
  void Search() {
    view.Click("btSearch");
    AwaitEnd();
  }
  // Runs what the window is posted until the search that runs has ended.
  void AwaitEnd() {
    while (form.Searching()) {
      if (!view.AwaitPosted()) {
        ADD_FAILURE() << "the search sent no end event";
        return;
      }
    }
  }
};

}  // namespace quavora::testing
