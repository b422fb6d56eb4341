#include "platform/uniquename.h"

#include <cerrno>
#include <random>

namespace quavora {

int CreateUnderUniqueName(const std::string& stem,
                          const std::function<int(const std::string& name)>& create,
                          std::string& name) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  int error = EEXIST;
  for (int attempt = 0; attempt < kUniqueNameAttempts && error == EEXIST; ++attempt) {
    name = stem;
    for (int i = 0; i < kUniqueTailLength; ++i)
      name.push_back(kDigits[random() % (sizeof kDigits - 1)]);
    error = create(name);
  }
  return error;
}

}  // namespace quavora
