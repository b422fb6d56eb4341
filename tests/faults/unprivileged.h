#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quavora::testing {

// File permissions do not stop root. When the tests run as root, `work` runs in a child
// process that has become the user "nobody", so permission faults are real; otherwise it runs
// here, as the user the tests run as. What `work` returns comes back as its report. None when
// the child could not give up root (no right to change user): the caller skips its test then.
std::optional<std::string> RunUnprivileged(const std::function<std::string()>& work);

}  // namespace quavora::testing
