#pragma once

// The Vorbis comment, the tag of FLAC, Ogg Vorbis, Opus, Ogg FLAC and Speex files: a vendor
// text, a count, then that many fields "NAME=value", each behind its 32-bit little-endian
// length.

#include <cstdint>
#include <optional>
#include <string_view>

#include "tags/fieldvalues.h"

namespace quavora {

// The bytes of one comment, wherever they lie: in one FLAC metadata block, or in an Ogg
// packet spread over pages.
class CommentBytes {
 public:
  virtual ~CommentBytes() = default;
  // Copies up to `count` of the next bytes and returns how many came: fewer at the comment's
  // end or where the file ends or fails.
  virtual std::int64_t Read(char* out, std::int64_t count) = 0;
  // Passes over the next `count` bytes; false when the comment ends before.
  virtual bool Skip(std::int64_t count) = 0;
};

// More fields than this are not read (each costs a read at least).
inline constexpr std::uint32_t kMostCommentFields = 65536;
// The longest field name that names a field the program reads ("ALBUMARTIST").
inline constexpr std::size_t kLongestFieldName = 11;
// The first bytes of a field that are read: its name, "=" and the kept part of its value.
inline constexpr std::int64_t kFieldHeadBytes = kLongestFieldName + 1 + kKeptValueBytes;

// The field a comment field's name gives, compared without case: ARTIST, ALBUM, TITLE, GENRE,
// DATE, TRACKNUMBER, ALBUMARTIST, COMPOSER, COMMENT; none for any other name.
std::optional<TagField> VorbisField(std::string_view name);

// Reads the comment's fields into `fields`. False when not even the vendor text and the count
// could be read. A field whose length reaches beyond the comment's bytes ends the reading and
// is not kept; the fields before it are, and so are they when the count is larger than the
// fields there are.
bool ReadVorbisComment(CommentBytes& bytes, FieldCollector& fields);

// The bytes of a comment that lies whole in memory (a FLAC block or an Ogg packet read
// already).
class MemoryCommentBytes final : public CommentBytes {
 public:
  explicit MemoryCommentBytes(std::string_view bytes) : bytes_(bytes) {}
  std::int64_t Read(char* out, std::int64_t count) override;
  bool Skip(std::int64_t count) override;

 private:
  std::string_view bytes_;
};

}  // namespace quavora
