#include "search/searchrun.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/orderedreadahead.h"
#include "base/paths.h"
#include "base/readerpool.h"
#include "platform/filesystem.h"
#include "platform/processors.h"
#include "search/evaluationpass.h"
#include "search/listfile.h"
#include "search/playlist.h"
#include "search/readahead.h"
#include "search/resultlines.h"
#include "search/searchscope.h"
#include "search/skiptally.h"

namespace quavora {

namespace {

template <class Criteria>
std::optional<SearchOutcome> Refusal(const Validation<Criteria>& validation) {
  switch (validation.status) {
    case ValidationStatus::Invalid:
      return MessageOutcome(OutcomeKind::CriteriaInvalid, DialogKind::Error, "Invalid input data",
                            validation.message);
    case ValidationStatus::ConversionFailure:
      return MessageOutcome(OutcomeKind::ConversionFailure, DialogKind::Error, "Error",
                            validation.message);
    case ValidationStatus::Valid:
      break;
  }
  return std::nullopt;
}

// Validation of the active group; a refusal leaves the state of the previous run as it was.
std::optional<SearchOutcome> ValidateRequest(const SearchRequest& request,
                                             const SearchEnvironment& env,
                                             ValidCriteria& criteria) {
  criteria.group = request.group;
  if (request.group == SearchGroup::FileData) {
    Validation<FileCriteria> validation =
        ValidateFileCriteria(request.file, env.regional, env.today);
    if (std::optional<SearchOutcome> refused = Refusal(validation)) return refused;
    criteria.file = std::move(validation.criteria);
  } else {
    Validation<TagCriteria> validation = ValidateTagCriteria(request.tags);
    if (std::optional<SearchOutcome> refused = Refusal(validation)) return refused;
    criteria.tags = std::move(validation.criteria);
  }
  return std::nullopt;
}

// Every line of the list file begins with the search directory's path, and a playlist or the
// JSON lines give it made absolute: a line break in that path would split each of them into
// pieces that name other files. Such a directory is refused before anything is listed; a
// subdirectory whose name holds one is left out by the listing.
std::optional<SearchOutcome> RefuseLineBreakInPath(const std::string& directory, PathStyle style) {
  std::string absolute = AbsolutePath(directory, WorkingDirectory(), style);
  if (!HoldsLineBreak(absolute)) return std::nullopt;
  // "." names the working directory itself.
  if (absolute.size() > 2 && absolute.ends_with('.') &&
      IsPathSeparator(absolute[absolute.size() - 2], style))
    absolute.resize(absolute.size() - 2);
  return MessageOutcome(
      OutcomeKind::DirectoryRefused, DialogKind::Error, "Error",
      "The directory \"" + absolute + "\" cannot be searched: its path holds a line break");
}

// The arrays start at the sizes the windows' limits need, so a search within them never grows
// them; a search with raised limits grows them as its lines and hits call for.
void ResetRunResults(SearchState& state) {
  state.fileToResult.assign(static_cast<std::size_t>(kMaxListedFiles) + 1, -1);
  state.resultToFile.assign(static_cast<std::size_t>(kMaxHits) + 1, -1);
  state.hitCount = 0;
  state.keptTags.clear();
}

// The list file can no longer be trusted: no hit is reported and the next run lists again.
SearchOutcome AbandonListFile(SearchState& state, std::string text) {
  ResetRunResults(state);
  state.cache.needsRescan = true;
  return ListFileFailure(std::move(text));
}

// A listed directory on its way to the stale-tree check: whether it has changed is told by
// a reader.
struct StampCheck {
  const ListedDirectory* dir = nullptr;
  bool changed = false;
};

// A directory in scope that has gone, been replaced or had an entry added, removed or renamed
// since the listing; one status call per directory, made by the readers ahead of the check,
// and no file read. The first change in listing order ends the check.
bool TreeChangedSinceListing(const FileListCache& cache, const SearchScope& scope,
                             const SearchEnvironment& env, ReaderPool& readers) {
  OrderedReadAhead<StampCheck> ahead(readers, [&env](StampCheck& check) {
    check.changed = false;
    if (env.StopRequested()) return;
    const std::optional<DirStamp> now = StampDirectory(check.dir->path, check.dir->followLink);
    check.changed = !now || *now != check.dir->stamp;
  });
  for (const ListedDirectory& dir : cache.listedDirs) {
    if (!scope.HoldsDirectory(dir.prefix)) continue;
    if (ahead.Full()) {
      const StampCheck* checked = ahead.Take();
      if (checked == nullptr) return false;
      if (checked->changed) return true;
    }
    ahead.Put().dir = &dir;
  }
  while (const StampCheck* checked = ahead.Take()) {
    if (checked->changed) return true;
  }
  return false;
}

// Switching subdirectories off never calls for a listing: the scope test picks the
// directory's own files out of a recursive one. A listing whose tree has changed since is
// made again.
bool NeedsListing(const FileListCache& cache, const SearchRequest& request,
                  const SearchScope& scope, const SearchEnvironment& env, ReaderPool& readers) {
  if (cache.needsRescan || (request.options.includeSubdirs && !cache.listedWithSubdirs))
    return true;
  return TreeChangedSinceListing(cache, scope, env, readers);
}

// Writing the list file changes the time of the directory that holds it, which may lie in the
// listed tree; that directory is noted again once the file is in place.
void NoteListFileDirectory(const std::string& listFilePath, PathStyle style,
                           std::vector<ListedDirectory>& dirs) {
  std::string holder(LineDirectory(listFilePath, style));
  if (holder.empty()) holder.push_back('.');  // not "=": GCC 12 warns falsely (-Wrestrict)
  const std::optional<DirStamp> now = StampDirectory(holder, true);
  if (!now) return;
  for (ListedDirectory& dir : dirs) {
    if (dir.stamp.device == now->device && dir.stamp.inode == now->inode) dir.stamp = *now;
  }
}

int ReaderCount(const SearchEnvironment& env) {
  return env.readers > 0 ? env.readers : ReaderCountFor(ProcessorsInAffinityMask());
}

// A count the tests chose stays as it is; the search's own grows on a slow medium.
SlowMedium SlowMediumFor(const SearchEnvironment& env, int mostReaders) {
  if (env.readers > 0) return {};
  return {mostReaders, kSlowRead};
}

std::string LimitText(const char* fixed, std::int32_t limit) {
  return fixed + std::to_string(limit) + "!";
}

// Streams the listing into the list file's writer, and into the evaluation pass, which
// decides the files while the walk goes on; stops at the first file past the limit, or at the
// window's request. What the walk could not read or left out goes to the tally, and is kept
// for the cache.
class ListingToFile : public ListingVisitor {
 public:
  ListingToFile(ListFileWriter& writer, EvaluationPass& pass, const SearchEnvironment& env,
                SkipTally& tally, std::int32_t allowed)
      : writer_(writer),
        pass_(pass),
        env_(env),
        tally_(tally),
        allowed_(static_cast<std::size_t>(allowed)) {}
  bool File(const std::string& path) override {
    if (++count_ > allowed_) return false;
    writer_.Add(path);
    if (env_.control != nullptr) env_.control->FileListed();
    pass_.Add(path);
    if (count_ == 1) env_.HoldAt(RunStage::Listing);
    return !env_.StopRequested();
  }
  void Skipped(const std::string& dir, SkipReason reason, const std::string& text) override {
    tally_.Directory(dir, reason, text);
    skipped_.push_back(SkippedEntry{dir, reason, text, false});
  }
  void FileLeftOut(const std::string& path, SkipReason reason) override {
    tally_.FileLeftOut(path, reason);
    skipped_.push_back(SkippedEntry{path, reason, {}, true});
  }
  void Directory(const ListedDirectory& dir) override {
    directories_.push_back(dir);
    if (env_.control != nullptr) env_.control->FolderListed();
  }
  bool Stopped() const override { return env_.StopRequested(); }
  std::size_t count() const { return count_; }
  std::vector<ListedDirectory> TakeDirectories() { return std::move(directories_); }
  std::vector<SkippedEntry> TakeSkipped() { return std::move(skipped_); }

 private:
  ListFileWriter& writer_;
  EvaluationPass& pass_;
  const SearchEnvironment& env_;
  SkipTally& tally_;
  std::size_t allowed_;
  std::size_t count_ = 0;
  std::vector<ListedDirectory> directories_;
  std::vector<SkippedEntry> skipped_;
};

// A search that reads the list file tells again of what the listing could not read or left
// out within its scope, as a new listing would.
void TellSkippedAgain(const FileListCache& cache, const SearchScope& scope, SkipTally& tally) {
  for (const SkippedEntry& entry : cache.skipped) {
    if (entry.isFile) {
      if (scope.HoldsFile(entry.path)) tally.FileLeftOut(entry.path, entry.reason);
    } else if (scope.HoldsDirectory(entry.path)) {
      tally.Directory(entry.path, entry.reason, entry.text);
    }
  }
}

// Lists the search directory into the list file and gives each listed file to the pass as
// the list file's line it becomes; the cache describes the new file afterwards. A listing over
// the limit or a failed write leaves the list file and the cache as they were.
// A listing that was stopped leaves no list file either: the last whole one stays, and the
// cache still describes it.
std::optional<SearchOutcome> ListAndWrite(const SearchRequest& request,
                                          const SearchEnvironment& env, FileListCache& cache,
                                          EvaluationPass& pass, SkipTally& tally) {
  const bool recursive = request.options.includeSubdirs;
  ListFileWriter writer(env.listFilePath);
  const std::int32_t allowed = AllowedCount(request.limits.maxFiles);
  ListingToFile listing(writer, pass, env, tally, allowed);
  if (env.control != nullptr) env.control->BeginListing(pass.Reads());
  // The walk's own readers, since the pass's serve the pass meanwhile.
  ReaderPool walkers(ReaderCount(env), kListingReadAheadWindow,
                     SlowMediumFor(env, kMostListingReadersOnASlowMedium));
  const std::string error = VisitMp3Files(request.directory, recursive, listing, &walkers);
  if (env.StopRequested()) return StoppedOutcome();
  if (!error.empty()) return ListFileFailure(error);
  if (listing.count() > static_cast<std::size_t>(allowed)) {
    return MessageOutcome(
        OutcomeKind::TooManyFiles, DialogKind::Error, "Program error",
        LimitText("Number of files in searched directory exceeds limit of ", allowed));
  }
  ListFileIdentity written;
  const std::string failure = writer.Commit(written);
  if (!failure.empty()) return ListFileFailure(failure);
  std::vector<ListedDirectory> directories = listing.TakeDirectories();
  NoteListFileDirectory(env.listFilePath, env.pathStyle, directories);
  cache.listedDirs = std::move(directories);
  cache.listedDir = request.directory;
  cache.listedWithSubdirs = recursive;
  cache.needsRescan = false;
  cache.listedCount = static_cast<std::int32_t>(listing.count());
  cache.listFile = written;
  cache.skipped = listing.TakeSkipped();
  return std::nullopt;
}

// The lines of the list file that the pass will go through, for the window's progress: a
// quick read of a local file. A failure is left to the pass, which reports it.
std::int64_t LinesInScope(const SearchRequest& request, const SearchScope& scope,
                          const SearchEnvironment& env, const ListFileIdentity& identity) {
  ListFileHandle handle;
  if (!OpenListFile(handle, env.listFilePath, identity)) return 0;
  ListLines lines(handle, AllowedCount(request.limits.maxFiles));
  std::int64_t inScope = 0;
  while (lines.Next()) {
    if (scope.HoldsFile(lines.line())) ++inScope;
  }
  return inScope;
}

// The evaluation pass over the opened list file: one forward read, every non-empty line given
// to the pass in order.
std::optional<SearchOutcome> EvaluateAndNumber(const SearchRequest& request,
                                               const SearchScope& scope,
                                               const SearchEnvironment& env, SearchState& state,
                                               ListFileHandle& handle, EvaluationPass& pass) {
  if (env.control != nullptr) {
    env.control->BeginReading(LinesInScope(request, scope, env, state.cache.listFile),
                              pass.Reads());
  }
  env.HoldAt(RunStage::FirstPass);
  ListLines lines(handle, AllowedCount(request.limits.maxFiles));
  while (lines.Next()) {
    if (env.StopRequested()) return StoppedOutcome();
    pass.Add(lines.line());
  }
  std::string readFailure = handle.error;
  CloseListFile(handle);
  if (!readFailure.empty()) return AbandonListFile(state, std::move(readFailure));
  pass.Finish();
  return std::nullopt;
}

// The limit on hits, and a run without any; none when there are lines to show.
std::optional<SearchOutcome> CheckHitCount(std::int32_t hitCount, std::int32_t maxHits) {
  const std::int32_t allowed = AllowedCount(maxHits);
  if (hitCount > allowed) {
    return MessageOutcome(
        OutcomeKind::TooManyHits, DialogKind::Error, "Program error",
        LimitText("Number of files found by actual search exceeds limit of ", allowed));
  }
  if (hitCount == 0) {
    return MessageOutcome(OutcomeKind::NoHits, DialogKind::Plain, "Quavora",
                          "No MP3 files found whith selected search criteria!");
  }
  return std::nullopt;
}

// The result lines go to the sink; a list file lost before the second pass ends the run
// as a failed read of the evaluation pass would.
SearchOutcome ShowHits(const SearchRequest& request, const SearchEnvironment& env,
                       SearchState& state, ResultsSink& sink, ReaderPool& pool, SkipTally& tally) {
  SearchOutcome outcome =
      ShowResults(request.directory, request.options, env, state, sink, &pool, &tally);
  if (outcome.kind == OutcomeKind::ListFileError) {
    return AbandonListFile(state, std::move(outcome.text));
  }
  return outcome;
}

}  // namespace

SearchOutcome SearchRun(const SearchRequest& request, const SearchEnvironment& env,
                        SearchState& state, ResultsSink& sink) {
  ValidCriteria criteria;
  if (std::optional<SearchOutcome> refused = ValidateRequest(request, env, criteria)) {
    return *refused;
  }
  if (std::optional<SearchOutcome> refused =
          RefuseLineBreakInPath(request.directory, env.pathStyle)) {
    return *refused;
  }
  ResetRunResults(state);
  const SearchScope scope(request.directory, request.options.includeSubdirs, env.pathStyle);
  // The readers start with the first read-ahead that needs them and are joined before the run
  // returns; nothing of them is seen outside it. The stale-tree check goes first, on the
  // readers that the evaluation pass takes over after it.
  ReaderPool pool(ReaderCount(env), kReadAheadWindow,
                  SlowMediumFor(env, kMostReadersOnASlowMedium));
  // A list file that is gone, or that another window or user put in place of this one's, is
  // a stale listing like a changed tree: the directory is listed again. The file that is read
  // is the one opened here, so nothing can take its place between the check and the read.
  ListFileHandle handle;
  const bool listed = NeedsListing(state.cache, request, scope, env, pool) ||
                      !OpenListFile(handle, env.listFilePath, state.cache.listFile);
  SkipTally tally(env);
  std::optional<SearchOutcome> end;
  if (env.StopRequested()) end = StoppedOutcome();
  if (!end) {
    EvaluationPass pass(request, scope, criteria, env, state, pool, tally);
    if (listed) {
      // The files are decided as the listing finds them, in the order the list file gets
      // them; a listing that fails numbers no hit.
      end = ListAndWrite(request, env, state.cache, pass, tally);
      if (!end) {
        if (env.control != nullptr) {
          env.control->BeginReading(state.cache.listedCount, pass.Reads());
        }
        env.HoldAt(RunStage::FirstPass);
        pass.Finish();
      }
    } else {
      TellSkippedAgain(state.cache, scope, tally);
      end = EvaluateAndNumber(request, scope, env, state, handle, pass);
    }
  }
  if (!end && env.StopRequested()) end = StoppedOutcome();
  if (!end) end = CheckHitCount(state.hitCount, request.limits.maxHits);
  if (!end) {
    env.HoldAt(RunStage::SecondPass);
    end = ShowHits(request, env, state, sink, pool, tally);
  }
  // A run that failed or was stopped numbers no hit.
  if (end->kind != OutcomeKind::Hits && end->kind != OutcomeKind::TooManyHits &&
      end->kind != OutcomeKind::NoHits)
    ResetRunResults(state);
  end->listed = listed;
  end->skipped = tally.Counts();
  return *end;
}

DirectoryChoice ChangeSearchDirectory(std::string_view chosen, FileListCache& cache,
                                      PathStyle style) {
  DirectoryChoice choice;
  choice.searchDir = WithoutTrailingSeparator(chosen, style);
  choice.parentDir = ParentDirectory(choice.searchDir, style);
  cache.needsRescan =
      !(LiesInTree(choice.searchDir, cache.listedDir, style) && cache.listedWithSubdirs);
  return choice;
}

}  // namespace quavora
