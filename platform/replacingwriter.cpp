#include "platform/replacingwriter.h"

#include <utility>

#include "base/paths.h"
#include "platform/replacingsteps.h"
#include "platform/uniquename.h"

namespace quavora {

namespace {

constexpr std::string_view kCopySuffix = ".save~";

}  // namespace

// The refusals that need no more than the file come before anything is made; whether the
// folder may be written only the making of the copy beside the file tells for sure.
ReplacingWriter::ReplacingWriter(const std::string& target) {
  TargetFacts facts;
  Fail(FindReplacedFile(target, replaced_, facts));
  if (!failure_.empty()) return;
  SaveDecision decision = DecideSave(facts);
  if (decision.way == SaveWay::Refuse) {
    Fail(std::move(decision.reason));
    return;
  }
  const int error =
      MakeCopy(replaced_.path + std::string(kCopySuffix), decision.way != SaveWay::Create);
  if (error != 0 && !FolderRefuses(error)) {
    Fail(ErrnoDescription(error));
    return;
  }
  if (error != 0) {
    facts.folderRefused = ErrnoDescription(error);
    decision = DecideSave(facts);
  }
  way_ = decision.way;
  if (way_ == SaveWay::Refuse) {
    Fail(std::move(decision.reason));
  } else if (fd_ < 0) {
    CopyElsewhere();
  }
}

ReplacingWriter::~ReplacingWriter() { RemoveTemporary(); }

int ReplacingWriter::MakeCopy(const std::string& stem, bool replacing) {
  const int error = CreateUnderUniqueName(
      stem, [this, replacing](const std::string& name) { return CreateCopy(name, replacing, fd_); },
      temporary_);
  if (fd_ < 0) temporary_.clear();
  return fd_ >= 0 ? 0 : error;
}

void ReplacingWriter::CopyElsewhere() {
  const std::string folder = TemporaryFolder();
  const std::string name(FileNamePart(replaced_.path, NativePathStyle()));
  const int error = MakeCopy(folder + name + std::string(kCopySuffix), true);
  if (error == 0) return;
  holding_ = true;
  noCopy_ = folder + ": " + ErrnoDescription(error);
}

void ReplacingWriter::Fail(std::string description) {
  if (failure_.empty()) failure_ = std::move(description);
}

void ReplacingWriter::KeepCopy() {
  if (fd_ >= 0) CloseCopy(fd_);
  fd_ = -1;
  failure_ += PartlyRewritten(temporary_);
  temporary_.clear();
}

void ReplacingWriter::RemoveTemporary() {
  if (fd_ >= 0) CloseCopy(fd_);
  fd_ = -1;
  if (!temporary_.empty()) RemoveCopy(temporary_);
  temporary_.clear();
}

void ReplacingWriter::Write(std::string_view bytes) {
  if (!failure_.empty()) return;
  if (holding_) {
    held_ += bytes;
  } else if (fd_ >= 0) {
    Fail(WriteCopy(fd_, bytes));
  }
}

// Every name of the file sees the new content, and its owner stays, only when the file itself
// is rewritten.
std::string ReplacingWriter::RewriteFile() {
  bool touched = false;
  const std::string error = holding_ ? RewriteInPlace(held_, replaced_, touched)
                                     : RewriteInPlace(fd_, replaced_, touched);
  Fail(error);
  if (!error.empty() && touched) {
    if (holding_) {
      failure_ += PartlyRewrittenWithoutCopy(noCopy_);
    } else {
      KeepCopy();
    }
  }
  RemoveTemporary();
  return failure_;
}

std::string ReplacingWriter::Commit() {
  if (failure_.empty() && !holding_) Fail(FlushCopy(fd_));
  if (failure_.empty() && way_ == SaveWay::RewriteInPlace) return RewriteFile();
  if (failure_.empty() && way_ == SaveWay::Replace) Fail(KeepStanding(fd_, replaced_));
  if (fd_ >= 0) Fail(CloseCopy(fd_));
  fd_ = -1;
  if (failure_.empty()) Fail(PutInPlace(temporary_, replaced_));
  if (!failure_.empty()) {
    RemoveTemporary();
    return failure_;
  }
  temporary_.clear();
  return {};
}

}  // namespace quavora
