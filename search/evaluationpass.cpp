#include "search/evaluationpass.h"

#include <utility>

#include "base/paths.h"
#include "platform/filebytesource.h"
#include "search/filematch.h"
#include "search/tagmatch.h"
#include "tags/filevalues.h"

namespace quavora {

namespace {

// Taking the date converts a time to local time, so it is done only for a date criterion.
FileFacts FactsOf(const DirEntry& entry, bool dateOn, bool useCreationDate) {
  FileFacts facts;
  facts.size = entry.size;
  if (dateOn) {
    facts.date = DateKeyOf(DosDateOf(useCreationDate ? entry.creation : entry.lastWrite));
  }
  return facts;
}

// Sets entry `index`, growing the array past the windows' sizes only for raised limits.
void SetEntry(std::vector<std::int32_t>& entries, std::int32_t index, std::int32_t value) {
  const auto at = static_cast<std::size_t>(index);
  if (at >= entries.size()) entries.resize(at + 1, -1);
  entries[at] = value;
}

// Gives the hit on list-file line n (`path`) the next result number; a hit after the limit is
// only counted. A search that read the hit's tag keeps its values for the lines.
void NumberHit(SearchState& state, std::int32_t n, std::string_view path, std::int32_t allowedHits,
               bool keepsTags, TagValues&& kept) {
  ++state.hitCount;
  if (state.hitCount > allowedHits) return;
  SetEntry(state.fileToResult, n, state.hitCount);
  SetEntry(state.resultToFile, state.hitCount, n);
  state.hitPaths.emplace_back(path);
  if (keepsTags) state.keptTags.push_back(std::move(kept));
}

}  // namespace

EvaluationPass::EvaluationPass(const SearchRequest& request, const SearchScope& scope,
                               const ValidCriteria& criteria, const SearchEnvironment& env,
                               SearchState& state, ReaderPool* pool, SkipTally& tally)
    : options_(request.options),
      criteria_(criteria),
      env_(env),
      state_(state),
      tally_(tally),
      scope_(scope),
      tagSearch_(criteria.byTags),
      needsEntry_(criteria.byFile && NeedsFileFacts(criteria.file)),
      sizeFromOpening_(tagSearch_ && needsEntry_ && !criteria.file.date.on),
      reading_(TagReadingOf(request.options)),
      formats_(ListedFormatsOf(request.options)),
      stream_(tagSearch_ && NeedsAudioStream(criteria.tags) ? AudioStream::kRead
                                                            : AudioStream::kSkipped),
      keptFields_(request.hitTagFields),
      allowedHits_(AllowedCount(request.limits.maxHits)),
      tree_(&state.cache.listedDirs) {
  if (tagSearch_ || needsEntry_) {
    ahead_.emplace(pool, env.StopFlag(),
                   [this](Pending& pending, GiveUp giveUp) { Read(pending, giveUp); });
  }
}

// A file that has gone since the listing, or cannot be read or queried, reads as a file
// without a tag, or has no entry and is no hit. Runs on a reader: the problem is told when
// the line is decided. The date and size criteria, pure rules on the entry, are decided here
// so that the tag of a file that fails them is never read; when the size is the only one, it
// is the length that the opening of the file tells, which spares the file a look-up of its own.
void EvaluationPass::Read(Pending& pending, GiveUp giveUp) const {
  pending.tags.reset();
  pending.entry.reset();
  pending.factsMet = true;
  pending.problem.clear();
  if (needsEntry_ && !sizeFromOpening_) {
    pending.entry = LookupEntry(pending.folder.get(), pending.path, &pending.problem);
    pending.factsMet =
        pending.entry &&
        MatchFileFacts(criteria_.file,
                       FactsOf(*pending.entry, criteria_.file.date.on, options_.useCreationDate));
  }
  if (tagSearch_ && pending.factsMet) {
    FileByteSource file(pending.folder.get(), pending.path, giveUp);
    if (sizeFromOpening_) {
      const std::int64_t length = file.Length();
      pending.factsMet =
          length >= 0 &&
          MatchFileFacts(criteria_.file, FileFacts{0, static_cast<std::uint64_t>(length)});
    }
    if (pending.factsMet) {
      const FileFormat format = ReaderFormatOf(pending.path, formats_);
      if (format == FileFormat::kMp3) {
        pending.tags.emplace(file, reading_, stream_);
      } else {
        pending.tags.emplace(ReadOtherFormatValues(file, format, stream_));
      }
    }
    if (const int error = file.Error(); error != 0) pending.problem = ReadErrorText(error);
  }
  pending.folder.reset();
  if (env_.control != nullptr) env_.control->FileDone();
}

bool EvaluationPass::Add(std::string_view line) {
  ++n_;
  if (!scope_.HoldsFile(line)) return true;
  if (criteria_.byFile &&
      !MatchFileName(criteria_.file.fileName, FileNamePart(line, env_.pathStyle),
                     TextFoldOf(options_))) {
    if (env_.control != nullptr) env_.control->FileDone();
    return true;
  }
  if (!ahead_) {
    // The name decides alone.
    NumberHit(state_, n_, line, allowedHits_, false, TagValues{});
    if (env_.control != nullptr) env_.control->FileDone();
    return true;
  }
  if (ahead_->Full()) {
    // A full read-ahead gives no slot only once it is stopped.
    Pending* oldest = ahead_->Take();
    if (oldest == nullptr) return false;
    Decide(*oldest);
  }
  Pending& pending = ahead_->Put();
  pending.n = n_;
  pending.path.assign(line);
  pending.folder = tree_.FolderOf(line);
  return true;
}

void EvaluationPass::Finish() {
  if (!ahead_) return;
  while (Pending* pending = ahead_->Take()) Decide(*pending);
}

void EvaluationPass::Decide(Pending& pending) {
  if (!pending.problem.empty()) tally_.CannotRead(pending.path, pending.problem);
  if (!pending.factsMet) return;
  if (tagSearch_) {
    if (!pending.tags) return;
    LazyTagValues& tags = *pending.tags;
    if (MatchTagCriteria(tags, criteria_.tags, options_.titleOr, TextFoldOf(options_))) {
      NumberHit(state_, pending.n, pending.path, allowedHits_, true, tags.TakeAll(keptFields_));
    }
    pending.tags.reset();
    return;
  }
  NumberHit(state_, pending.n, pending.path, allowedHits_, false, TagValues{});
}

}  // namespace quavora
