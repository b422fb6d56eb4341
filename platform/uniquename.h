#pragma once

#include <functional>
#include <string>

namespace quavora {

// How many names are tried before the making of a file under a name of its own gives up.
inline constexpr int kUniqueNameAttempts = 100;
// The random letters and digits after the stem of a unique name.
inline constexpr int kUniqueTailLength = 8;

// Makes a file under a name that no file has yet: `stem` followed by kUniqueTailLength random
// letters and digits. `create` makes the file exclusively at the name it is given and answers 0,
// or the errno code of its failure; another name is tried only while the answer is EEXIST, at
// most kUniqueNameAttempts times. `name` receives the name of the last attempt; the answer of
// that attempt is returned.
int CreateUnderUniqueName(const std::string& stem,
                          const std::function<int(const std::string& name)>& create,
                          std::string& name);

}  // namespace quavora
