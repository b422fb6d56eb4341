#include "tags/vorbiscomment.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "tags/sourcewindow.h"

namespace quavora {

namespace {

constexpr std::int64_t kLengthBytes = 4;

struct NamedField {
  std::string_view name;
  TagField field;
};

constexpr std::array<NamedField, kTagFieldCount> kFieldNames{{
    {"ARTIST", TagField::kArtist},
    {"ALBUM", TagField::kAlbum},
    {"TITLE", TagField::kTitle},
    {"GENRE", TagField::kGenre},
    {"DATE", TagField::kDate},
    {"TRACKNUMBER", TagField::kTrack},
    {"ALBUMARTIST", TagField::kAlbumArtist},
    {"COMPOSER", TagField::kComposer},
    {"COMMENT", TagField::kComment},
}};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool ReadLength(CommentBytes& bytes, std::uint32_t& length) {
  char raw[kLengthBytes];
  if (bytes.Read(raw, kLengthBytes) != kLengthBytes) return false;
  length = static_cast<std::uint32_t>(LittleEndian(raw, kLengthBytes));
  return true;
}

}  // namespace

std::optional<TagField> VorbisField(std::string_view name) {
  if (name.size() > kLongestFieldName) return std::nullopt;
  for (const NamedField& row : kFieldNames) {
    if (row.name.size() != name.size()) continue;
    if (std::equal(name.begin(), name.end(), row.name.begin(),
                   [](char a, char b) { return Upper(a) == b; })) {
      return row.field;
    }
  }
  return std::nullopt;
}

bool ReadVorbisComment(CommentBytes& bytes, FieldCollector& fields) {
  std::uint32_t vendor = 0, count = 0;
  if (!ReadLength(bytes, vendor) || !bytes.Skip(vendor) || !ReadLength(bytes, count)) return false;
  std::array<char, kFieldHeadBytes> head;
  const std::uint32_t most = std::min(count, kMostCommentFields);
  for (std::uint32_t k = 0; k < most; ++k) {
    std::uint32_t length = 0;
    if (!ReadLength(bytes, length)) break;
    const std::int64_t wanted = std::min<std::int64_t>(length, kFieldHeadBytes);
    if (bytes.Read(head.data(), wanted) != wanted) break;
    if (!bytes.Skip(length - wanted)) break;
    const std::string_view field(head.data(), static_cast<std::size_t>(wanted));
    const std::size_t equals = field.find('=');
    if (equals == std::string_view::npos) continue;
    if (const auto which = VorbisField(field.substr(0, equals))) {
      fields.Add(*which, field.substr(equals + 1));
    }
  }
  return true;
}

std::int64_t MemoryCommentBytes::Read(char* out, std::int64_t count) {
  if (count <= 0) return 0;
  const auto n = static_cast<std::size_t>(
      std::min<std::int64_t>(count, static_cast<std::int64_t>(bytes_.size())));
  if (n > 0) std::memcpy(out, bytes_.data(), n);
  bytes_.remove_prefix(n);
  return static_cast<std::int64_t>(n);
}

bool MemoryCommentBytes::Skip(std::int64_t count) {
  if (count < 0 || count > static_cast<std::int64_t>(bytes_.size())) return false;
  bytes_.remove_prefix(static_cast<std::size_t>(count));
  return true;
}

}  // namespace quavora
