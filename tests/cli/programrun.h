#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quavora::testing {

// The test's own environment with `changes` (name to value) put in, as NAME=VALUE texts.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes);

// Starts args[0] with `args` and `env`, standard output and error on the descriptors given
// (-1: /dev/null), in `workDir` unless it is empty. POSIX: fork and execve.
pid_t StartProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   int out, int err, const std::filesystem::path& workDir = {});

struct ProgramRun {
  int exitCode = -1;  // -1 unless it exited
  std::string out;
  std::string err;
};

// Runs the program to its end, its output caught in two files in `scratch`.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const std::filesystem::path& scratch,
                      const std::filesystem::path& workDir = {});

}  // namespace quavora::testing
