#include "platform/uniquename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <vector>

namespace quavora {
namespace {

bool IsTail(const std::string& tail) {
  if (tail.size() != static_cast<std::size_t>(kUniqueTailLength)) return false;
  for (const char c : tail) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

// The names that CreateUnderUniqueName tries while `create` answers from `answers` in turn
// (the last answer again once they are used up).
struct Attempts {
  std::vector<std::string> names;
  std::string name;
  int result = -1;
};

Attempts Try(const std::vector<int>& answers) {
  Attempts attempts;
  attempts.result = CreateUnderUniqueName(
      "dir/file.",
      [&](const std::string& name) {
        attempts.names.push_back(name);
        return answers[std::min(attempts.names.size(), answers.size()) - 1];
      },
      attempts.name);
  return attempts;
}

TEST(UniqueNameTest, TriesAnotherNameOnlyWhileTheNameIsTaken) {
  struct Row {
    const char* name;
    std::vector<int> answers;
    std::size_t tries;
    int result;
  };
  const Row rows[] = {
      {"made at the first name", {0}, 1, 0},
      {"made after three taken names", {EEXIST, EEXIST, EEXIST, 0}, 4, 0},
      {"another failure ends the tries at once", {EEXIST, EACCES}, 2, EACCES},
      {"every name taken gives up",
       {EEXIST},
       static_cast<std::size_t>(kUniqueNameAttempts),
       EEXIST},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Attempts attempts = Try(row.answers);
    EXPECT_EQ(attempts.result, row.result);
    ASSERT_EQ(attempts.names.size(), row.tries);
    EXPECT_EQ(attempts.name, attempts.names.back());
    for (const std::string& name : attempts.names) {
      ASSERT_EQ(name.rfind("dir/file.", 0), 0u) << name;
      EXPECT_TRUE(IsTail(name.substr(9))) << name;
    }
  }
}

TEST(UniqueNameTest, EachTryHasANameOfItsOwn) {
  const Attempts attempts = Try({EEXIST});
  const std::set<std::string> distinct(attempts.names.begin(), attempts.names.end());
  EXPECT_EQ(distinct.size(), attempts.names.size());
}

}  // namespace
}  // namespace quavora
