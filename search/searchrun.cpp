#include "search/searchrun.h"

#include <optional>
#include <string>
#include <utility>

#include "base/paths.h"
#include "platform/filesystem.h"
#include "search/listfile.h"
#include "search/rangematch.h"
#include "search/resultlines.h"
#include "search/tagmatch.h"
#include "search/textmatch.h"
#include "tags/searchtags.h"

namespace quavora {

namespace {

constexpr double kBytesPerMegabyte = 1048576.0;

SearchOutcome Message(OutcomeKind kind, DialogKind dialog, std::string title, std::string text) {
  SearchOutcome outcome;
  outcome.kind = kind;
  outcome.dialog = dialog;
  outcome.title = std::move(title);
  outcome.text = std::move(text);
  return outcome;
}

SearchOutcome ListFileFailure(std::string text) {
  return Message(OutcomeKind::ListFileError, DialogKind::Error, "Error", std::move(text));
}

void ResetRunResults(SearchState& state) {
  state.fileToResult.fill(-1);
  state.resultToFile.fill(-1);
  state.hitCount = 0;
  state.keptTags.clear();
}

// The list file can no longer be trusted: no hit is reported and the next run lists again.
SearchOutcome AbandonListFile(SearchState& state, std::string text, bool listed) {
  ResetRunResults(state);
  state.cache.needsRescan = true;
  SearchOutcome outcome = ListFileFailure(std::move(text));
  outcome.listed = listed;
  return outcome;
}

bool MatchFileData(const std::string& line, const FileCriteriaInput& input,
                   const FileCriteria& criteria, const SearchOptions& options, PathStyle style) {
  if (input.name.on) {
    const std::string name = RemoveFirstMp3(FileNamePart(line, style));
    if (!MatchText(input.name.mode, name, criteria.fileName, options.ignoreCase)) return false;
  }
  if (!input.date.on && !input.days.on && !input.size.on) return true;
  // A file that has gone since the listing, or cannot be queried, is no hit.
  const std::optional<DirEntry> entry = LookupEntry(line);
  if (!entry) return false;
  if (input.date.on || input.days.on) {
    const FileTime time = options.useCreationDate ? entry->creation : entry->lastWrite;
    const DateKey key = DateKeyOf(DosDateOf(time));
    const int mode = input.date.on ? input.date.mode : input.days.mode;
    if (!MatchRange(mode, key, criteria.dateLow, criteria.dateHigh)) return false;
  }
  if (input.size.on) {
    const double megabytes = static_cast<double>(entry->size) / kBytesPerMegabyte;
    if (!MatchRange(input.size.mode, megabytes, criteria.sizeLow, criteria.sizeHigh)) return false;
  }
  return true;
}

std::string LimitText(const char* fixed, std::int32_t limit) {
  return fixed + std::to_string(limit) + "!";
}

}  // namespace

SearchOutcome SearchRun(const SearchRequest& request, const SearchEnvironment& env,
                        SearchState& state, ResultsSink& sink) {
  const bool fileGroup = request.group == SearchGroup::FileData;
  const SearchOptions& options = request.options;

  FileCriteria fileCriteria;
  TagCriteria tagCriteria;
  ValidationStatus status = ValidationStatus::Valid;
  std::string message;
  if (fileGroup) {
    auto validation = ValidateFileCriteria(request.file, env.regional, env.today);
    fileCriteria = std::move(validation.criteria);
    status = validation.status;
    message = std::move(validation.message);
  } else {
    auto validation = ValidateTagCriteria(request.tags);
    tagCriteria = std::move(validation.criteria);
    status = validation.status;
    message = std::move(validation.message);
  }
  if (status == ValidationStatus::Invalid)
    return Message(OutcomeKind::CriteriaInvalid, DialogKind::Error, "Invalid input data", message);
  if (status == ValidationStatus::ConversionFailure)
    return Message(OutcomeKind::ConversionFailure, DialogKind::Error, "Error", message);

  ResetRunResults(state);

  FileListCache& cache = state.cache;
  bool listed = false;
  if (cache.needsRescan || (options.includeSubdirs && !cache.listedWithSubdirs)) {
    listed = true;
    // One more than the limit is enough to tell a listing that is too long.
    Listing listing = ListMp3Files(request.directory, options.includeSubdirs,
                                   static_cast<std::size_t>(kMaxListedFiles) + 1);
    if (!listing.error.empty()) {
      SearchOutcome outcome = ListFileFailure(listing.error);
      outcome.listed = true;
      return outcome;
    }
    if (listing.count > static_cast<std::size_t>(kMaxListedFiles)) {
      SearchOutcome outcome = Message(
          OutcomeKind::TooManyFiles, DialogKind::Error, "Program error",
          LimitText("Number of files in searched directory exceeds limit of ", kMaxListedFiles));
      outcome.listed = true;
      return outcome;
    }
    const std::string failure = WriteListFile(env.listFilePath, listing.paths);
    if (!failure.empty()) {
      // The old list file is still whole, so the cache still describes it.
      SearchOutcome outcome = ListFileFailure(failure);
      outcome.listed = true;
      return outcome;
    }
    cache.listedDir = request.directory;
    cache.listedWithSubdirs = options.includeSubdirs;
    cache.needsRescan = false;
    cache.listedCount = static_cast<std::int32_t>(listing.paths.size());
  }

  const std::string dirPrefix = DirectoryPrefix(request.directory, env.pathStyle);
  ListFileHandle handle;
  if (!OpenListFile(handle, env.listFilePath)) return AbandonListFile(state, handle.error, listed);
  // Non-empty lines are numbered from 1, as the result lines count them. A file edited
  // from outside may hold empty lines or more lines than a listing ever writes: the former
  // are passed over, and nothing after the last line the arrays can number is searched.
  std::int32_t n = 0;
  std::string line;
  for (;;) {
    ReadNextListLine(handle, line);
    if (handle.atEnd || (!line.empty() && n == kMaxListedFiles)) break;
    if (line.empty()) continue;
    ++n;
    if (!InScope(line, dirPrefix, options.includeSubdirs, env.pathStyle)) continue;
    bool hit = false;
    TagValues values;
    if (fileGroup) {
      hit = MatchFileData(line, request.file, fileCriteria, options, env.pathStyle);
    } else {
      LazyTagValues tags(line);
      hit = MatchTagCriteria(tags, tagCriteria, request.tags, options.titleOr, options.ignoreCase);
      if (hit) values = tags.TakeAll();
    }
    if (!hit) continue;
    ++state.hitCount;
    if (state.hitCount <= kMaxHits) {
      state.fileToResult[n] = state.hitCount;
      state.resultToFile[state.hitCount] = n;
      if (!fileGroup) state.keptTags.push_back(std::move(values));
    }
  }
  const std::string readFailure = handle.error;
  CloseListFile(handle);
  if (!readFailure.empty()) return AbandonListFile(state, readFailure, listed);

  SearchOutcome outcome;
  if (state.hitCount > kMaxHits) {
    outcome =
        Message(OutcomeKind::TooManyHits, DialogKind::Error, "Program error",
                LimitText("Number of files found by actual search exceeds limit of ", kMaxHits));
  } else if (state.hitCount == 0) {
    outcome = Message(OutcomeKind::NoHits, DialogKind::Plain, "Quavora",
                      "No MP3 files found whith selected search criteria!");
  } else {
    SearchOutcome failure;
    if (!ShowResults(request.directory, options, env, state, sink, failure)) {
      ResetRunResults(state);
      state.cache.needsRescan = true;
      failure.listed = listed;
      return failure;
    }
    outcome.kind = OutcomeKind::Hits;
  }
  outcome.listed = listed;
  return outcome;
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
