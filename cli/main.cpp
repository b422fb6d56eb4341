#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "base/nativepath.h"
#include "cli/arguments.h"
#include "cli/jsonlines.h"
#include "cli/options.h"
#include "cli/privatedir.h"
#include "cli/regionalsource.h"
#include "cli/terminaltext.h"
#include "platform/filebytesource.h"
#include "platform/filesystem.h"
#include "platform/lineend.h"
#include "platform/listedfile.h"
#include "platform/localdatetime.h"
#include "search/keepingsink.h"
#include "search/listinfo.h"
#include "search/outcome.h"
#include "search/playlist.h"
#include "search/searchrun.h"
#include "search/searchstate.h"
#include "search/skiptally.h"
#include "tags/filevalues.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quavora::cli {
namespace {

enum ExitCode : int {
  kExitHits = 0,
  kExitNoHits = 1,
  kExitInvalid = 2,
  kExitLimit = 3,
  kExitUnusable = 4,
  // Not an exit status: standard output's reader went away, so the program ends by SIGPIPE
  // once the list file is cleaned up, as find and grep do.
  kEndByBrokenPipe = -1,
};

constexpr std::size_t kOutputBufferBytes = 1 << 16;
constexpr const char* kMusicDirName = "Music";

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
  return _isatty(_fileno(stream)) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

void PrintError(const std::string& text) {
  if (IsTerminal(stderr)) {
    // Line by line, so that the line ends stay and a name's control characters do not.
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      std::fputs(TerminalSafe(std::string_view(text).substr(start, end - start)).c_str(), stderr);
      std::fputc('\n', stderr);
      start = end + 1;
    }
    if (text.empty()) std::fputc('\n', stderr);
    return;
  }
  std::fputs(text.c_str(), stderr);
  if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
}

// One line that names a file or a directory: on a terminal a control character in the name,
// a line break too, is shown as "?", so the line stays one line.
void PrintNamed(const std::string& text) {
  const std::string shown = IsTerminal(stderr) ? TerminalSafe(text) : text;
  std::fputs(shown.c_str(), stderr);
  std::fputc('\n', stderr);
}

// As find does: one line on standard error for each directory that the listing could not read
// or left out, and for each file that it left out or the program could not read, a file at
// most once per run, also when the output looks it up again.
class SkipReports {
 public:
  void Directory(const std::string& dir, SkipReason reason, const std::string& text) {
    PrintNamed(Complaint(SkipText({dir, reason, text, false})));
  }
  void File(const std::string& path, SkipReason reason, const std::string& text) {
    if (files_.insert(path).second) PrintNamed(Complaint(SkipText({path, reason, text, true})));
  }

 private:
  std::set<std::string> files_;
};

// As the window starts: the home directory's "Music", or the home directory itself.
std::string DefaultDirectory() {
  const std::string home = HomeDirectory();
  const std::string music = home + kMusicDirName;
  return DirectoryExists(music) ? music : home;
}

// The system's description when `dir` is not a directory that can be searched.
std::string DirectoryProblem(const std::string& dir) {
  const std::filesystem::path path = PathFromUtf8(dir);
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec) return dir + ": " + ec.message();
  if (!std::filesystem::is_directory(status)) {
    return dir + ": " + std::make_error_code(std::errc::not_a_directory).message();
  }
  return {};
}

int ExitCodeOf(OutcomeKind kind) {
  switch (kind) {
    case OutcomeKind::Hits:
      return kExitHits;
    case OutcomeKind::NoHits:
      return kExitNoHits;
    case OutcomeKind::CriteriaInvalid:
    case OutcomeKind::ConversionFailure:
      return kExitInvalid;
    case OutcomeKind::TooManyFiles:
    case OutcomeKind::TooManyHits:
    case OutcomeKind::OutOfMemory:
      return kExitLimit;
    case OutcomeKind::ListFileError:
    case OutcomeKind::DirectoryRefused:
    case OutcomeKind::Stopped:  // only a window stops a run
      return kExitUnusable;
  }
  return kExitUnusable;
}

// Writes each text followed by `end`; false with errno set when standard output fails. A
// terminal is shown no control characters; a pipe or a file gets the bytes unchanged.
bool PrintLines(const std::vector<std::string>& texts, char end = '\n') {
  const bool terminal = IsTerminal(stdout);
  std::string safe;
  for (const std::string& text : texts) {
    const std::string& shown = terminal ? (safe = TerminalSafe(text)) : text;
    if (std::fwrite(shown.data(), 1, shown.size(), stdout) != shown.size()) return false;
    if (std::fputc(end, stdout) == EOF) return false;
  }
  return std::fflush(stdout) == 0;
}

// Writes one JSON object per hit, in the order of the result lines; false with errno set when
// standard output fails. The search hands over the tag values it read for the lines (a file
// search reads each hit's tag once for them), with each hit's audio stream; the size and the
// date are looked up here.
bool PrintJson(const ResultsHandOver& handOver, bool creationDate, SkipReports& reports) {
  const std::size_t count =
      std::min(static_cast<std::size_t>(std::max(handOver.hitCount, 0)), handOver.paths.size());
  const std::string workingDir = WorkingDirectory();
  ListedTree tree(&handOver.folders);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& listed = handOver.paths[i];
    const std::shared_ptr<ListedFolder> folder = tree.FolderOf(listed);
    JsonHit hit;
    // The full path, as the playlist writes it, whether the directory was given relative or not.
    hit.path = AbsolutePath(listed, workingDir, NativePathStyle());
    if (i < handOver.tags.size()) {
      hit.tags = handOver.tags[i];
    } else {
      FileByteSource file(folder.get(), listed);
      hit.tags = ReadFileValues(file, ReaderFormatOf(listed, handOver.formats), handOver.tagReading,
                                AudioStream::kRead, TagFields::kAll);
    }
    std::string problem;
    if (const std::optional<DirEntry> entry = LookupEntry(folder.get(), listed, &problem)) {
      hit.size = entry->size;
      hit.date = LocalDateTimeOf(creationDate ? entry->creation : entry->lastWrite);
    } else {
      reports.File(listed, SkipReason::Unreadable, problem);
    }
    std::string line = JsonLine(hit, NativePathStyle());
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) return false;
  }
  return std::fflush(stdout) == 0;
}

// Writes the playlist of the hits with the system's line ends; false with errno set when
// standard output fails. Windows' standard output in text mode would turn each "\n" into
// CR LF by itself, so it is switched to binary and the line ends are written as they are.
bool PrintPlaylist(const ResultsHandOver& handOver) {
#ifdef _WIN32
  if (_setmode(_fileno(stdout), _O_BINARY) == -1) return false;
#endif
  const std::string text = JoinLines(
      HitsPlaylist(handOver.paths, handOver.tags, handOver.folders, handOver.hitCount,
                   WorkingDirectory(), NativePathStyle(), handOver.tagReading, handOver.formats),
      NativeLineEnd());
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return false;
  return std::fflush(stdout) == 0;
}

// Only a date criterion (read in the regional date order) and file-information lines (the
// short date form and the decimal separator) use the regional settings.
bool NeedsRegionalSettings(const SearchRequest& request) {
  return request.options.showFileInfo || (request.SearchesFileData() && request.file.date.on);
}

int Search(Command& command) {
  SearchEnvironment env;
  RegionalSource regional;
  if (!command.localeName.empty()) {
    if (!regional.IsKnownLocaleName(command.localeName)) {
      if (!regional.error().empty()) {
        PrintError(regional.error());
        return kExitUnusable;
      }
      std::fputs(UsageMessage("unknown locale '" + command.localeName + "'").c_str(), stderr);
      return kExitInvalid;
    }
    env.regional = regional.ForLocale(command.localeName);
  } else if (NeedsRegionalSettings(command.request)) {
    env.regional = regional.System();
  }
  if (!regional.error().empty()) {
    PrintError(regional.error());
    return kExitUnusable;
  }
  if (!command.directoryGiven) command.request.directory = DefaultDirectory();
  if (const std::string problem = DirectoryProblem(command.request.directory); !problem.empty()) {
    PrintError(problem);
    return kExitUnusable;
  }

  PrivateDirectory privateDir;
  if (!privateDir.ok()) {
    PrintError(privateDir.error());
    return kExitUnusable;
  }
  env.listFilePath = privateDir.File(kListFileName);
  privateDir.Track(kListFileName);
  privateDir.Track(ListInfoPath(kListFileName));
  env.today = Today();
  SkipReports reports;
  env.onSkipped = [&reports](const std::string& dir, SkipReason reason, const std::string& text) {
    reports.Directory(dir, reason, text);
  };
  env.onFileSkipped = [&reports](const std::string& path, SkipReason reason,
                                 const std::string& text) { reports.File(path, reason, text); };

  auto state = std::make_unique<SearchState>();
  // The lines are printed only once the run has ended with hits.
  KeepingSink sink(command.printPlaylist || command.printJson, command.printJson);
  const SearchOutcome outcome = SearchRun(command.request, env, *state, sink);
  if (outcome.kind == OutcomeKind::DirectoryRefused) {
    PrintNamed(outcome.text);
    return ExitCodeOf(outcome.kind);
  }
  if (outcome.kind != OutcomeKind::Hits) {
    PrintError(outcome.text);
    return ExitCodeOf(outcome.kind);
  }
  const std::optional<ResultsHandOver> kept = sink.Take();
  if (!kept) {
    PrintError("The search ended with hits but gave no result lines.");
    return kExitUnusable;
  }
  const ResultsHandOver& handOver = *kept;
  bool printed = false;
  if (command.printPlaylist) {
    printed = PrintPlaylist(handOver);
  } else if (command.printJson) {
    printed = PrintJson(handOver, command.request.options.useCreationDate, reports);
  } else if (command.printPaths) {
    printed = PrintLines(handOver.paths, command.endWithNul ? '\0' : '\n');
  } else {
    printed = PrintLines(handOver.lines);
  }
  if (!printed) {
    // A reader that stopped early (a pipe into head) is no failure worth a message.
    if (errno == EPIPE) return kEndByBrokenPipe;
    PrintError(std::string("standard output: ") + std::strerror(errno));
    return kExitUnusable;
  }
  return kExitHits;
}

// Memory that runs out after the run (the lines printed as JSON, a playlist) ends the program
// as it ends the run: with the memory message and status 3, once the private directory and
// the list file in it are gone.
int SearchWithinMemory(Command& command) {
  try {
    return Search(command);
  } catch (const std::bad_alloc&) {
    PrintError(NotEnoughMemoryText(command.request.directory));
    return kExitLimit;
  }
}

int Run(const std::vector<std::string>& args) {
  Command command = ParseArguments(args);
  switch (command.kind) {
    case CommandKind::UsageError:
      std::fputs(UsageMessage(command.problem).c_str(), stderr);
      return kExitInvalid;
    case CommandKind::Help:
      std::fputs(HelpText().c_str(), stdout);
      return kExitHits;
    case CommandKind::Version:
      std::fputs((std::string(kProgramName) + " " QUAVORA_VERSION "\n").c_str(), stdout);
      return kExitHits;
    case CommandKind::Search:
      break;
  }
  return SearchWithinMemory(command);
}

}  // namespace
}  // namespace quavora::cli

int main(int argc, char** argv) {
  static char outputBuffer[quavora::cli::kOutputBufferBytes];
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  // A closed pipe shows as a write error, so the list file is still removed.
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
  try {
    const int status = quavora::cli::Run(quavora::cli::ProgramArguments(argc, argv));
#ifdef SIGPIPE
    if (status == quavora::cli::kEndByBrokenPipe) {
      std::signal(SIGPIPE, SIG_DFL);
      std::raise(SIGPIPE);
    }
#endif
    return status == quavora::cli::kEndByBrokenPipe ? quavora::cli::kExitUnusable : status;
  } catch (const std::exception& e) {
    quavora::cli::PrintError(quavora::cli::Complaint(e.what()));
    return quavora::cli::kExitUnusable;
  }
}
