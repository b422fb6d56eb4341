#include "search/searchrun.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/orderedreadahead.h"
#include "base/paths.h"
#include "base/readerpool.h"
#include "platform/filesystem.h"
#include "platform/listing.h"
#include "platform/processors.h"
#include "search/evaluationpass.h"
#include "search/listfile.h"
#include "search/listinfo.h"
#include "search/playlist.h"
#include "search/readercount.h"
#include "search/resultpass.h"
#include "search/searchscope.h"
#include "search/skiptally.h"

namespace quavora {

namespace {

template <class Criteria>
std::optional<RunEnd> Refusal(const Validation<Criteria>& validation) {
  switch (validation.status) {
    case ValidationStatus::Invalid:
      return MessageEnd(OutcomeKind::CriteriaInvalid, DialogKind::Error, "Invalid input data",
                        validation.message);
    case ValidationStatus::ConversionFailure:
      return MessageEnd(OutcomeKind::ConversionFailure, DialogKind::Error, "Error",
                        validation.message);
    case ValidationStatus::Valid:
      break;
  }
  return std::nullopt;
}

// Validation of the active group, or of both groups, the file group first: the first problem
// ends it.
std::optional<RunEnd> ValidateRequest(const SearchRequest& request, const SearchEnvironment& env,
                                      ValidCriteria& criteria) {
  criteria.byFile = request.SearchesFileData();
  criteria.byTags = request.SearchesTags();
  if (criteria.byFile) {
    Validation<FileCriteria> validation =
        ValidateFileCriteria(request.file, env.regional, env.today);
    if (std::optional<RunEnd> refused = Refusal(validation)) return refused;
    criteria.file = std::move(validation.criteria);
  }
  if (criteria.byTags) {
    Validation<TagCriteria> validation = ValidateTagCriteria(request.tags);
    if (std::optional<RunEnd> refused = Refusal(validation)) return refused;
    criteria.tags = std::move(validation.criteria);
  }
  return std::nullopt;
}

// Every line of the list file begins with the search directory's path, and a playlist or the
// JSON lines give it made absolute: a line break in that path would split each of them into
// pieces that name other files. Such a directory is refused before anything is listed; a
// subdirectory whose name holds one is left out by the listing.
std::optional<RunEnd> RefuseLineBreakInPath(const std::string& directory, PathStyle style) {
  std::string absolute = AbsolutePath(directory, WorkingDirectory(), style);
  if (!HoldsLineBreak(absolute)) return std::nullopt;
  // "." names the working directory itself.
  if (absolute.size() > 2 && absolute.ends_with('.') &&
      IsPathSeparator(absolute[absolute.size() - 2], style))
    absolute.resize(absolute.size() - 2);
  return MessageEnd(
      OutcomeKind::DirectoryRefused, DialogKind::Error, "Error",
      "The directory \"" + absolute + "\" cannot be searched: its path holds a line break");
}

// Why the request is not searched at all: its criteria, or its directory; nothing when it is.
std::optional<RunEnd> Refuse(const SearchRequest& request, const SearchEnvironment& env,
                             ValidCriteria& criteria) {
  if (std::optional<RunEnd> refused = ValidateRequest(request, env, criteria)) return refused;
  return RefuseLineBreakInPath(request.directory, env.pathStyle);
}

// The arrays start at the sizes the windows' limits need, so a search within them never grows
// them; a search with raised limits grows them as its lines and hits call for.
void ResetRunResults(SearchState& state) {
  state.fileToResult.assign(static_cast<std::size_t>(kMaxListedFiles) + 1, -1);
  state.resultToFile.assign(static_cast<std::size_t>(kMaxHits) + 1, -1);
  state.hitCount = 0;
  state.keptTags.clear();
  state.hitPaths.clear();
}

// The list file can no longer be trusted: no hit is reported and the next run lists again.
RunEnd AbandonListFile(SearchState& state, std::string text) {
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
// and no file read. The first change in listing order ends the check, and so does a stop.
bool TreeChangedSinceListing(const FileListCache& cache, const SearchScope& scope,
                             const SearchEnvironment& env, ReaderPool& readers) {
  OrderedReadAhead<StampCheck> ahead(&readers, env.StopFlag(), [](StampCheck& check, GiveUp) {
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
// directory's own files out of a recursive one. A listing of other formats than the search's
// (as its companion file tells), or without a companion of this program's, and a listing whose
// tree has changed since, are made again.
bool NeedsListing(const FileListCache& cache, const SearchRequest& request,
                  const SearchScope& scope, const SearchEnvironment& env, ReaderPool& readers) {
  if (cache.needsRescan || (request.options.includeSubdirs && !cache.listedWithSubdirs))
    return true;
  const std::optional<ListInfo> info = ReadListInfo(ListInfoPath(env.listFilePath), cache.listInfo);
  if (!info || info->formats != ListedFormatsOf(request.options)) return true;
  return TreeChangedSinceListing(cache, scope, env, readers);
}

// Writing the list file changes the time of the directory that holds it, which may lie in the
// listed tree; that directory is noted again once the file is in place.
void NoteListFileDirectory(const std::string& listFilePath, PathStyle style,
                           std::vector<ListedDirectory>& dirs) {
  std::string holder(LineDirectory(listFilePath, style));
  if (holder.empty()) holder = ".";
  const std::optional<DirStamp> now = StampDirectory(holder, true);
  if (!now) return;
  for (ListedDirectory& dir : dirs) {
    if (dir.stamp.device == now->device && dir.stamp.inode == now->inode) dir.stamp = *now;
  }
}

// The readers of one pool: as many as the CPUs call for, and no more than the address space
// affords beside the search's own memory.
int ReaderCount(const SearchEnvironment& env) {
  if (env.readers > 0) return env.readers;
  return ReadersWithin(ReaderCountFor(ProcessorsInAffinityMask()), AddressSpaceLimit(),
                       AddressSpacePerThread());
}

// A count the tests chose stays as it is; the search's own grows on a slow medium, within the
// same bound.
SlowMedium SlowMediumFor(const SearchEnvironment& env, int mostReaders) {
  if (env.readers > 0) return {};
  return {ReadersWithin(mostReaders, AddressSpaceLimit(), AddressSpacePerThread()), kSlowRead};
}

std::string LimitText(const char* fixed, std::int32_t limit) {
  return fixed + std::to_string(limit) + "!";
}

// A listing on its way into a new list file, and into the evaluation pass, which decides the
// files while the walk goes on; the walk ends at the first file past the limit, or once the
// pass takes no more. What the walk could not read or left out goes to the tally, and is kept
// for the cache. A listing that is not put in place leaves no file.
class ListingToFile : public ListingVisitor {
 public:
  ListingToFile(const SearchEnvironment& env, EvaluationPass& pass, SkipTally& tally,
                std::int32_t allowed)
      : writer_(env.listFilePath),
        pass_(pass),
        env_(env),
        tally_(tally),
        allowed_(static_cast<std::size_t>(allowed)) {}
  bool File(const std::string& path) override {
    if (++count_ > allowed_) return false;
    writer_.Add(path);
    if (env_.control != nullptr) env_.control->FileListed();
    const bool more = pass_.Add(path);
    if (count_ == 1) env_.TellStage(RunStage::Listing);
    return more;
  }
  void Skipped(const std::string& dir, SkipReason reason, const std::string& text) override {
    tally_.Directory(dir, reason, text);
    skipped_.push_back(SkippedEntry{dir, reason, text, false});
  }
  void FileLeftOut(const std::string& path, SkipReason reason, const std::string& text) override {
    tally_.FileLeftOut(path, reason, text);
    skipped_.push_back(SkippedEntry{path, reason, text, true});
  }
  void OpenedDirectory(const ListedDirectory& dir,
                       const std::shared_ptr<const OpenDirectory>& open) override {
    directories_.push_back(dir);
    pass_.Reading(dir, open);
    if (env_.control != nullptr) env_.control->FolderListed();
  }

  std::size_t count() const { return count_; }
  bool OverLimit() const { return count_ > allowed_; }
  // Puts the list file in place: the system's description of a failure, empty on success.
  std::string Commit(ListFileIdentity& written) { return writer_.Commit(written); }
  std::vector<ListedDirectory> TakeDirectories() { return std::move(directories_); }
  std::vector<SkippedEntry> TakeSkipped() { return std::move(skipped_); }

 private:
  ListFileWriter writer_;
  EvaluationPass& pass_;
  const SearchEnvironment& env_;
  SkipTally& tally_;
  std::size_t allowed_;
  std::size_t count_ = 0;
  std::vector<ListedDirectory> directories_;
  std::vector<SkippedEntry> skipped_;
};

// The lines of the opened list file that the pass will go through, for the window's progress:
// a quick read of a local file, which then starts again at its first line, so the count and
// the pass read the same file. A file that cannot start again (a pipe) is not counted; a
// failure is left to the pass, which reports it.
std::int64_t LinesInScope(const SearchRequest& request, const SearchScope& scope,
                          ListFileHandle& handle) {
  if (!RewindListFile(handle)) return 0;
  ListLines lines(handle, AllowedCount(request.limits.maxFiles));
  std::int64_t inScope = 0;
  while (lines.Next()) {
    if (scope.HoldsFile(lines.line())) ++inScope;
  }
  if (!RewindListFile(handle)) CloseListFile(handle);
  return inScope;
}

// One run past validation, as a list of steps taken in order, each of which may end it. A run
// lists the tree again, or reads the list file that the last listing wrote; a step of one way
// is passed over on the other.
//
// The steps share the run's readers: the stale-tree check, then the evaluation pass, then the
// second pass, each a read-ahead of its own that ends before the next begins. The readers start
// with the first read-ahead that needs them and are joined before the run returns; nothing of
// them is seen outside it.
//
// A stop is looked at here only, after each step: the reads ahead stop themselves and give no
// more, so a step whose reads were stopped ends early, and the run ends after it.
class Run {
 public:
  Run(const SearchRequest& request, ValidCriteria criteria, const SearchEnvironment& env,
      SearchState& state, ResultsSink& sink)
      : request_(request),
        criteria_(std::move(criteria)),
        env_(env),
        state_(state),
        sink_(sink),
        scope_(request.directory, request.options.includeSubdirs, env.pathStyle),
        tally_(env),
        pool_(ReaderCount(env), kReadAheadWindow, SlowMediumFor(env, kMostReadersOnASlowMedium)) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  SearchOutcome Outcome();

 private:
  enum class Way { Both, Listing, Reading };
  struct Step {
    Way way;
    std::optional<RunEnd> (Run::*take)();
  };

  std::optional<RunEnd> DecideListing();
  std::optional<RunEnd> List();
  std::optional<RunEnd> KeepListing();
  std::optional<RunEnd> TellSkippedAgain();
  std::optional<RunEnd> BeginDeciding();
  std::optional<RunEnd> ReadListFile();
  std::optional<RunEnd> FinishPass();
  std::optional<RunEnd> CheckHits();
  RunEnd ShowHits();
  SearchOutcome Ended(RunEnd end);

  const SearchRequest& request_;
  const ValidCriteria criteria_;
  const SearchEnvironment& env_;
  SearchState& state_;
  ResultsSink& sink_;
  const SearchScope scope_;
  SkipTally tally_;
  ReaderPool pool_;
  bool listed_ = false;
  ListFileHandle handle_;  // the list file a run without a listing reads
  std::optional<EvaluationPass> pass_;
  std::optional<ListingToFile> listing_;  // between the walk and its list file put in place
  std::string walkFailure_;               // the walk's words when the directory cannot be read
};

SearchOutcome Run::Outcome() {
  static constexpr Step kSteps[] = {
      {Way::Both, &Run::DecideListing},        // the stale-tree check, the list file opened
      {Way::Listing, &Run::List},              // the walk, into the pass and a new list file
      {Way::Listing, &Run::KeepListing},       // the new list file in place
      {Way::Reading, &Run::TellSkippedAgain},  // what the listing left out in scope
      {Way::Both, &Run::BeginDeciding},        // the window told of the files to decide
      {Way::Reading, &Run::ReadListFile},      // the list file's lines into the pass
      {Way::Both, &Run::FinishPass},           // the decisions still pending
      {Way::Both, &Run::CheckHits},            // the hit limit, or no hit
  };
  for (const Step& step : kSteps) {
    if (step.way == (listed_ ? Way::Reading : Way::Listing)) continue;
    if (std::optional<RunEnd> end = (this->*step.take)()) return Ended(std::move(*end));
    if (env_.StopRequested()) return Ended(StoppedEnd());
  }
  return Ended(ShowHits());
}

// The outcome, made whole once: how the run ended, whether it listed, and what it could not
// take into account. A run that failed or was stopped numbers no hit.
SearchOutcome Run::Ended(RunEnd end) {
  if (end.kind != OutcomeKind::Hits && end.kind != OutcomeKind::TooManyHits &&
      end.kind != OutcomeKind::NoHits)
    ResetRunResults(state_);
  // The paths of the hits went with the lines, or serve no line.
  std::vector<std::string>().swap(state_.hitPaths);
  return SearchOutcome{std::move(end), listed_, tally_.Counts(), tally_.TakeNamed()};
}

// A list file that is gone, or that another window or user put in place of this one's, is
// a stale listing like a changed tree: the directory is listed again. The file that is read
// is the one opened here, so nothing can take its place between the check and the read, and
// a file that takes its place later, or its removal, changes nothing of this run: the pass
// reads the open file, and the second pass the paths it kept.
std::optional<RunEnd> Run::DecideListing() {
  ResetRunResults(state_);
  listed_ = NeedsListing(state_.cache, request_, scope_, env_, pool_) ||
            !OpenListFile(handle_, env_.listFilePath, state_.cache.listFile);
  pass_.emplace(request_, scope_, criteria_, env_, state_, &pool_, tally_);
  return std::nullopt;
}

// The walk lists the search directory into a new list file and gives each listed file to
// the pass as the line it becomes; it has readers of its own, since the pass's serve the pass
// meanwhile.
std::optional<RunEnd> Run::List() {
  if (env_.control != nullptr) env_.control->BeginListing(pass_->Reads());
  listing_.emplace(env_, *pass_, tally_, AllowedCount(request_.limits.maxFiles));
  ReaderPool walkers(ReaderCount(env_), kListingReadAheadWindow,
                     SlowMediumFor(env_, kMostListingReadersOnASlowMedium));
  walkFailure_ = VisitMp3Files(request_.directory, request_.options.includeSubdirs, *listing_,
                               &walkers, env_.StopFlag(), ListedFormatsOf(request_.options));
  return std::nullopt;
}

// A listing that failed or went over the limit, or a failed write, leaves the list file and the
// cache as they were; so does a listing that was stopped, which never comes here: the last
// whole list file stays, and the cache still describes it. Otherwise the cache describes the
// new file.
std::optional<RunEnd> Run::KeepListing() {
  if (!walkFailure_.empty()) return ListFileFailure(walkFailure_);
  ListingToFile& listing = *listing_;
  if (listing.OverLimit()) {
    return MessageEnd(OutcomeKind::TooManyFiles, DialogKind::Error, "Program error",
                      LimitText("Number of files in searched directory exceeds limit of ",
                                AllowedCount(request_.limits.maxFiles)));
  }
  ListFileIdentity written;
  const std::string failure = listing.Commit(written);
  if (!failure.empty()) return ListFileFailure(failure);
  // The companion follows the list file; without it the new list file serves no search, and
  // goes, as a list file that could not be written.
  ListFileIdentity writtenInfo;
  const std::string infoFailure = WriteListInfo(
      ListInfoPath(env_.listFilePath),
      ListInfo{ListedFormatsOf(request_.options), static_cast<std::int32_t>(listing.count())},
      writtenInfo);
  if (!infoFailure.empty()) {
    RemoveOwnListFile(env_.listFilePath, written);
    state_.cache.needsRescan = true;
    return ListFileFailure(infoFailure);
  }
  if (env_.control != nullptr) env_.control->ListFileWritten(written, writtenInfo);
  FileListCache& cache = state_.cache;
  std::vector<ListedDirectory> directories = listing.TakeDirectories();
  NoteListFileDirectory(env_.listFilePath, env_.pathStyle, directories);
  cache.listedDirs = std::move(directories);
  cache.listedDir = request_.directory;
  cache.listedWithSubdirs = request_.options.includeSubdirs;
  cache.needsRescan = false;
  cache.listedCount = static_cast<std::int32_t>(listing.count());
  cache.listFile = written;
  cache.listInfo = writtenInfo;
  cache.skipped = listing.TakeSkipped();
  listing_.reset();
  return std::nullopt;
}

// A run that reads the list file tells again of what the listing could not read or left out
// within its scope, as a new listing would.
std::optional<RunEnd> Run::TellSkippedAgain() {
  for (const SkippedEntry& entry : state_.cache.skipped) {
    if (entry.isFile) {
      if (scope_.HoldsFile(entry.path)) tally_.FileLeftOut(entry.path, entry.reason, entry.text);
    } else if (scope_.HoldsDirectory(entry.path)) {
      tally_.Directory(entry.path, entry.reason, entry.text);
    }
  }
  return std::nullopt;
}

// The window is told how many files the pass goes through: those the listing found, which
// it has mostly decided already, or those in scope of the list file.
std::optional<RunEnd> Run::BeginDeciding() {
  if (env_.control != nullptr) {
    env_.control->BeginReading(
        listed_ ? state_.cache.listedCount : LinesInScope(request_, scope_, handle_),
        pass_->Reads());
  }
  env_.TellStage(RunStage::FirstPass);
  return std::nullopt;
}

// The evaluation pass over the opened list file: one forward read, every line given to the
// pass in order until it takes no more.
std::optional<RunEnd> Run::ReadListFile() {
  ListLines lines(handle_, AllowedCount(request_.limits.maxFiles));
  while (lines.Next()) {
    if (!pass_->Add(lines.line())) break;
  }
  std::string readFailure = handle_.error;
  CloseListFile(handle_);
  if (!readFailure.empty()) return AbandonListFile(state_, std::move(readFailure));
  return std::nullopt;
}

// The pass decides what is still pending, and leaves the readers to the second pass.
std::optional<RunEnd> Run::FinishPass() {
  pass_->Finish();
  pass_.reset();
  return std::nullopt;
}

// The limit on hits, and a run without any; none when there are lines to show.
std::optional<RunEnd> Run::CheckHits() {
  const std::int32_t allowed = AllowedCount(request_.limits.maxHits);
  if (state_.hitCount > allowed) {
    return MessageEnd(
        OutcomeKind::TooManyHits, DialogKind::Error, "Program error",
        LimitText("Number of files found by actual search exceeds limit of ", allowed));
  }
  if (state_.hitCount == 0) {
    return MessageEnd(OutcomeKind::NoHits, DialogKind::Plain, "Quavora",
                      "No MP3 files found whith selected search criteria!");
  }
  return std::nullopt;
}

// The result lines go to the sink, built from the paths the evaluation pass kept.
RunEnd Run::ShowHits() {
  env_.TellStage(RunStage::SecondPass);
  return ResultPass(request_.directory, request_.options, env_, state_, &pool_, &tally_,
                    request_.hitTagFields)
      .Show(sink_);
}

}  // namespace

SearchOutcome SearchRun(const SearchRequest& request, const SearchEnvironment& env,
                        SearchState& state, ResultsSink& sink) {
  try {
    ValidCriteria criteria;
    // A refusal leaves the state of the previous run as it was.
    if (std::optional<RunEnd> refused = Refuse(request, env, criteria))
      return SearchOutcome{std::move(*refused), false, SkipCounts{}, {}};
    return Run(request, std::move(criteria), env, state, sink).Outcome();
  } catch (const std::bad_alloc&) {
    // The run has let go of what it held by now, its readers joined, a list file it was
    // writing removed; what it left of the cache is not trusted, so the next run lists again.
    state.cache.needsRescan = true;
    FileToResult(static_cast<std::size_t>(kMaxListedFiles) + 1, -1).swap(state.fileToResult);
    ResultToFile(static_cast<std::size_t>(kMaxHits) + 1, -1).swap(state.resultToFile);
    std::vector<TagValues>().swap(state.keptTags);
    std::vector<std::string>().swap(state.hitPaths);
    state.hitCount = 0;
    return SearchOutcome{OutOfMemoryEnd(request.directory), false, SkipCounts{}, {}};
  }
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
