#include "platform/replacingwriter.h"

#include <system_error>
#include <utility>

#include "platform/replacingsteps.h"
#include "platform/uniquename.h"

namespace quavora {

namespace {

constexpr std::string_view kCopySuffix = ".save~";

}  // namespace

ReplacingWriter::ReplacingWriter(const std::string& target) {
  Fail(FindReplacedFile(target, replaced_));
  if (!failure_.empty()) return;
  const int error = CreateUnderUniqueName(
      replaced_.path + std::string(kCopySuffix),
      [this](const std::string& name) { return CreateCopy(name, replaced_.exists, fd_); },
      temporary_);
  if (fd_ < 0) {
    Fail(std::generic_category().message(error));
    temporary_.clear();
  }
}

ReplacingWriter::~ReplacingWriter() { RemoveTemporary(); }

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
  if (fd_ < 0 || !failure_.empty()) return;
  Fail(WriteCopy(fd_, bytes));
}

std::string ReplacingWriter::Commit() {
  if (failure_.empty()) Fail(FlushCopy(fd_));
  if (failure_.empty() && replaced_.severalLinks) {
    // Every name of the file sees the new content only when the file itself is rewritten.
    bool touched = false;
    const std::string error = RewriteInPlace(fd_, replaced_.path, touched);
    Fail(error);
    if (!error.empty() && touched) {
      KeepCopy();
    } else {
      RemoveTemporary();
    }
    return failure_;
  }
  if (failure_.empty() && replaced_.exists) Fail(KeepStanding(fd_, replaced_));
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
