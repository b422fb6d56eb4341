#pragma once

#ifndef _WIN32
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace quavora::testing {

#ifdef _WIN32
// Windows has no POSIX permission bits (chmod only sets the read-only attribute): they never
// bind there, so the tests that rely on them are skipped.
class PermissionsApply {
 public:
  bool active() const { return false; }
};
#else

// While alive, file permissions bind this process even when it runs as root: the two
// capabilities that override them are dropped from the effective set and given back at the
// end. Without them (an ordinary user) permissions bind anyway.
class PermissionsApply {
 public:
  PermissionsApply() {
    if (syscall(SYS_capget, &header_, saved_) != 0) {
      active_ = geteuid() != 0;
      return;
    }
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    if (syscall(SYS_capset, &header_, reduced) == 0) {
      changed_ = true;
      active_ = true;
    } else {
      active_ = geteuid() != 0;
    }
  }
  ~PermissionsApply() {
    if (changed_) syscall(SYS_capset, &header_, saved_);
  }
  PermissionsApply(const PermissionsApply&) = delete;
  PermissionsApply& operator=(const PermissionsApply&) = delete;

  // Whether permissions now bind; a test that relies on them is skipped otherwise.
  bool active() const { return active_; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool changed_ = false;
  bool active_ = false;
};
#endif

}  // namespace quavora::testing
