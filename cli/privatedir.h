#pragma once

#include <string>

namespace quavora::cli {

// A directory of this process's own under the system's temporary directory, for the list
// file. It is removed with its content when the object goes, and also when the process is
// ended by a signal that ends it without a fault (kEndingSignals in base/signalmask.h: SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ; on
// Windows Ctrl+C and the console window being closed), the list file being written included.
// Such a signal that comes while the directory is made or removed waits until that is done,
// and then ends the process as it would have. One at a time per process.
class PrivateDirectory {
 public:
  PrivateDirectory();
  ~PrivateDirectory();
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;

  bool ok() const { return error_.empty(); }
  // The system's description when the directory could not be made.
  const std::string& error() const { return error_; }
  // The full path of `name` inside the directory.
  std::string File(const std::string& name) const;
  // Registers a file whose removal a signal must not miss (two at most: the list file and its
  // companion).
  void Track(const std::string& name);

 private:
  std::string path_;
  std::string error_;
};

}  // namespace quavora::cli
