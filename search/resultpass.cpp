#include "search/resultpass.h"

#include <algorithm>
#include <utility>

#include "base/orderedreadahead.h"
#include "platform/filebytesource.h"
#include "search/resultlines.h"
#include "tags/filevalues.h"

namespace quavora {
namespace {

constexpr const char* kFileInfoCaption = "MP3 file information (";
constexpr const char* kTagInfoCaption = "MP3 album/track information (";
constexpr const char* kFileInfoSaveTitle = "Save file information as";
constexpr const char* kTagInfoSaveTitle = "Save album/track information as";

ResultsHandOver Captioned(const std::string& searchDir, const SearchOptions& options) {
  ResultsHandOver handOver;
  handOver.caption = (options.showFileInfo ? kFileInfoCaption : kTagInfoCaption) + searchDir + ")";
  handOver.saveTitle = options.showFileInfo ? kFileInfoSaveTitle : kTagInfoSaveTitle;
  handOver.tagReading = TagReadingOf(options);
  handOver.formats = ListedFormatsOf(options);
  return handOver;
}

// Full paths in a file-information list keep the order of the listing.
bool SortsLines(const SearchOptions& options) {
  return !(options.showFileInfo && options.showFullPath);
}

// The run never hands over more hits than resultToFile and the kept paths hold.
std::int32_t HitsToShow(const SearchState& state) {
  const auto entries = static_cast<std::int32_t>(state.resultToFile.size());
  const auto paths = static_cast<std::int32_t>(state.hitPaths.size());
  return std::clamp(state.hitCount, 0, std::min(std::max(entries - 1, 0), paths));
}

}  // namespace

ResultPass::ResultPass(const std::string& searchDir, const SearchOptions& options,
                       const SearchEnvironment& env, SearchState& state, ReaderPool* pool,
                       SkipTally* tally, TagFields tagFields)
    : searchDir_(searchDir),
      options_(options),
      env_(env),
      state_(state),
      pool_(pool),
      tally_(tally),
      reading_(TagReadingOf(options)),
      formats_(ListedFormatsOf(options)),
      tagFields_(tagFields),
      hitCount_(HitsToShow(state)),
      tagsKept_(!options.showFileInfo &&
                state.keptTags.size() == static_cast<std::size_t>(hitCount_)),
      tree_(&state.cache.listedDirs) {}

RunEnd ResultPass::Show(ResultsSink& sink) {
  ResultsHandOver handOver = Captioned(searchDir_, options_);
  // File-information lines read no tag, so they have no values to give. Tags read for the lines
  // go to the hand-over as they are read, in the order of the results, as the kept ones are.
  const bool givesTags = sink.TakesTagValues() && !options_.showFileInfo;
  std::vector<TagValues>* read = givesTags && !tagsKept_ ? &handOver.tags : nullptr;
  if (givesTags && sink.TakesAudioProperties()) {
    stream_ = AudioStream::kRead;
    // The values a tag search kept carry the stream when its criteria read it, all or none.
    keptLackAudio_ = tagsKept_ && !state_.keptTags.empty() && !state_.keptTags.front().audio;
  }
  if (read != nullptr) read->reserve(static_cast<std::size_t>(hitCount_));
  if (!Build(handOver, read)) return StoppedEnd();
  if (givesTags && tagsKept_) {
    // The kept values have served their lines; the sink takes them over.
    handOver.tags = std::move(state_.keptTags);
    state_.keptTags.clear();
  }
  if (SortsLines(options_)) {
    SortResultLines(handOver.lines, state_.resultToFile, handOver.paths, handOver.tags, hitCount_);
  }
  handOver.hitCount = hitCount_;
  sink.ShowResultLines(std::move(handOver));
  return RunEnd{};
}

bool ResultPass::Build(ResultsHandOver& handOver, std::vector<TagValues>* read) {
  handOver.lines.reserve(static_cast<std::size_t>(hitCount_));
  // The kept paths go over as they are; the slots read from copies of them.
  handOver.paths = std::move(state_.hitPaths);
  state_.hitPaths.clear();
  handOver.paths.resize(static_cast<std::size_t>(hitCount_));
  std::optional<OrderedReadAhead<Pending>> ahead;
  if (options_.showFileInfo || !tagsKept_ || keptLackAudio_) {
    ahead.emplace(pool_, env_.StopFlag(),
                  [this](Pending& pending, GiveUp giveUp) { Read(pending, giveUp); });
  }
  Pending unread;  // the hit being built when nothing is read for the lines
  // The hits' directories go with them, for a playlist or JSON lines that read the files.
  if (const ListedDirectory* top = tree_.Top()) handOver.folders.push_back(*top);
  // The hits are put in the order of the results, up to a window ahead of the line being built.
  for (std::int32_t put = 0, k = 1; k <= hitCount_; ++k) {
    while (put < hitCount_ && (put < k || (ahead && !ahead->Full()))) {
      Pending& hit = ahead ? ahead->Put() : unread;
      hit.path = handOver.paths[static_cast<std::size_t>(put)];
      hit.folder = tree_.FolderOf(hit.path);
      if (hit.folder != nullptr && !hit.folder->Record().followLink &&
          (handOver.folders.empty() ||
           handOver.folders.back().prefix != hit.folder->Record().prefix))
        handOver.folders.push_back(hit.folder->Record());
      ++put;
    }
    // With a hit put, the read-ahead gives no slot only once it is stopped.
    Pending* pending = ahead ? ahead->Take() : &unread;
    if (pending == nullptr) return false;
    if (tally_ != nullptr && !pending->problem.empty())
      tally_->CannotRead(pending->path, pending->problem);
    if (keptLackAudio_) state_.keptTags[static_cast<std::size_t>(k - 1)].audio = pending->audio;
    handOver.lines.push_back(Line(*pending, k, read));
  }
  return true;
}

// Runs on a reader, touching nothing but its slot.
void ResultPass::Read(Pending& pending, GiveUp giveUp) const {
  pending.problem.clear();
  const std::shared_ptr<ListedFolder> folder = std::move(pending.folder);
  if (options_.showFileInfo) {
    pending.entry = LookupEntry(folder.get(), pending.path, &pending.problem);
    return;
  }
  FileByteSource file(folder.get(), pending.path, giveUp);
  const FileFormat format = ReaderFormatOf(pending.path, formats_);
  if (tagsKept_) {
    pending.audio = ReadFileAudio(file, format);
  } else {
    pending.tags = ReadFileValues(file, format, reading_, stream_, tagFields_);
  }
  if (const int error = file.Error(); error != 0) pending.problem = ReadErrorText(error);
}

// The line of result k: its file information, or its tag values as the evaluation pass kept
// them or as they were read for the line (and then also given to `read` when it is set).
std::string ResultPass::Line(Pending& pending, std::int32_t k, std::vector<TagValues>* read) const {
  if (options_.showFileInfo) {
    return FileInfoLine(pending.path, pending.entry, options_, env_.regional, env_.pathStyle);
  }
  if (tagsKept_) return TagInfoLine(state_.keptTags[static_cast<std::size_t>(k - 1)]);
  std::string line = TagInfoLine(pending.tags);
  if (read != nullptr) read->push_back(std::move(pending.tags));
  return line;
}

}  // namespace quavora
