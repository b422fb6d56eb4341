// The manual page and the completions that the build wrote from the option table, tried in the
// programs that read them: groff and man-db's lexgrog, bash, zsh and fish. Every option of the
// table is in each of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/optiontable.h"
#include "programrun.h"
#include "support/tempdir.h"

namespace quavora::cli {
namespace {

const std::filesystem::path kDocs = QUAVORA_SEARCH_DOCS;

std::string Tool(const char* name) { return std::string("/usr/bin/") + name; }

bool Installed(const char* name) { return access(Tool(name).c_str(), X_OK) == 0; }

// Runs the tool with `args` in a home of its own, from the docs directory.
testing::ProgramRun RunTool(const char* name, const std::vector<std::string>& args) {
  const testing::TempDir home;
  std::vector<std::string> argv{Tool(name)};
  argv.insert(argv.end(), args.begin(), args.end());
  return testing::RunProgram(argv, {"HOME=" + home.Str(), "PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"},
                             home.path(), kDocs);
}

// Every option as a shell names it.
std::vector<std::string> EveryName() {
  std::vector<std::string> names;
  for (const OptionDef& def : OptionTable()) {
    if (def.shortName != '\0') names.push_back(std::string("-") + def.shortName);
    names.push_back("--" + std::string(def.longName));
  }
  return names;
}

bool HoldsLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(CliDocs, TheManualPageIsCleanRoffAndNamesEveryOption) {
  if (!Installed("groff") || !Installed("lexgrog")) GTEST_SKIP() << "groff or man-db is missing";
  const testing::ProgramRun check =
      RunTool("groff", {"-man", "-Tutf8", "-ww", "-z", "quavora-search.1"});
  EXPECT_EQ(check.exitCode, 0);
  EXPECT_EQ(check.err, "");
  // man-db's own reading of the NAME section, which whatis and apropos show.
  EXPECT_EQ(RunTool("lexgrog", {"quavora-search.1"}).out,
            "quavora-search.1: \"quavora-search - " + std::string(kSummary) + "\"\n");
  const testing::ProgramRun page =
      RunTool("groff", {"-man", "-Tutf8", "-P-cbou", "quavora-search.1"});
  for (const OptionDef& def : OptionTable()) {
    std::string shown = "--" + std::string(def.longName);
    if (def.shortName != '\0') shown = std::string("-") + def.shortName + ", " + shown;
    if (def.value != ValueKind::None) shown += " " + std::string(def.valueName);
    // A short tag gets its text on the same line.
    const std::string tag = "\n       " + shown;
    EXPECT_TRUE(page.out.find(tag + "\n") != std::string::npos ||
                page.out.find(tag + " ") != std::string::npos)
        << shown;
  }
  EXPECT_NE(page.out.find("EXIT STATUS"), std::string::npos);
}

TEST(CliDocs, BashCompletesOptionsComparisonsAndDirectories) {
  testing::TempDir tree;
  tree.MakeDir("music/jazz");
  tree.WriteBytes("music/notes.txt", "");
  auto complete = [&](const std::string& words) {
    return RunTool("bash", {"-c", "source ./quavora-search.bash; COMP_WORDS=(" + words +
                                      "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                                      "_quavora_search; printf '%s\\n' \"${COMPREPLY[@]}\""})
        .out;
  };
  EXPECT_EQ(complete("quavora-search --name-m"), "--name-mode\n");
  EXPECT_EQ(complete("quavora-search --size-mode b"), "bigger\nbefore\nbetween\n");
  EXPECT_EQ(complete("quavora-search --title-mode ends"), "ends\nends-word\n");
  // Each criterion completes the comparisons it takes.
  EXPECT_EQ(complete("quavora-search --artist-mode e"), "equal\nends\nends-word\nempty\n");
  EXPECT_EQ(complete("quavora-search --name-mode e"), "equal\nends\nends-word\n");
  EXPECT_EQ(complete("quavora-search --composer-mode not"), "not-contains\n");
  EXPECT_EQ(complete("quavora-search --year-mode e"), "equal\nempty\n");
  EXPECT_EQ(complete("quavora-search --size-mode e"), "equal\n");
  EXPECT_EQ(complete("quavora-search --artist ''"), "\n");
  EXPECT_EQ(complete("quavora-search " + tree.Str("music/")), tree.Str("music/jazz") + "\n");
  std::string all;
  for (const std::string& name : EveryName()) all += name + "\n";
  EXPECT_EQ(complete("quavora-search -"), all);
}

TEST(CliDocs, ZshCompletionCarriesEveryOption) {
  if (!Installed("zsh")) GTEST_SKIP() << "zsh is missing";
  EXPECT_EQ(RunTool("zsh", {"-n", "_quavora-search"}).exitCode, 0);
  // The function as zsh's completion system runs it, with _arguments showing what it is given.
  const testing::ProgramRun given = RunTool(
      "zsh", {"-f", "-c", "_arguments() { print -rl -- \"$@\" }; source ./_quavora-search"});
  EXPECT_EQ(given.err, "");
  EXPECT_TRUE(HoldsLine(given.out, "--name=[the file name without \".mp3\"]:TEXT: "));
  EXPECT_TRUE(HoldsLine(given.out,
                        "--size-mode=[how the size is compared]:M:(equal after bigger less before "
                        "smaller more between)"));
  EXPECT_TRUE(HoldsLine(given.out,
                        "(-0 --print0)-0[with --paths, end each path with a NUL byte instead of a "
                        "line break (for xargs -0)]"));
  EXPECT_TRUE(HoldsLine(given.out,
                        "--locale=[regional settings of the locale NAME (such as "
                        "de_DE)]:NAME:_locales"));
  EXPECT_TRUE(HoldsLine(given.out, ":directory:_files -/"));
  for (const OptionDef& def : OptionTable()) {
    const std::string name = "--" + std::string(def.longName);
    EXPECT_NE(given.out.find(name + (def.value == ValueKind::None ? "[" : "=[")), std::string::npos)
        << name;
  }
}

TEST(CliDocs, FishCompletesOptionsAndComparisons) {
  if (!Installed("fish")) GTEST_SKIP() << "fish is missing";
  auto complete = [&](const std::string& line) {
    return RunTool("fish",
                   {"--no-config", "-c", "source ./quavora-search.fish; complete -C'" + line + "'"})
        .out;
  };
  EXPECT_EQ(complete("quavora-search --name-m"), "--name-mode\thow the file name is compared\n");
  EXPECT_EQ(complete("quavora-search --year-mode bi"), "bigger\thow the year is compared\n");
  EXPECT_EQ(complete("quavora-search --pr"),
            "--print0\twith --paths, end each path with a NUL byte instead of a line break (for "
            "xargs -0)\n");
  const std::string every = complete("quavora-search -");
  for (const std::string& name : EveryName()) {
    EXPECT_NE(every.find(name + "\t"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace quavora::cli
