#pragma once

// Builds the bytes of ID3v2.2, 2.3 and 2.4 tags as taggers write them, for the benchmark
// corpus and the tag-reading micro-benchmarks. Header sizes are syncsafe in every version,
// frame sizes are syncsafe in 2.4 and plain 32-bit in 2.3, as the published layouts have it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quavora::bench {

enum class TextEncoding { Latin1, Utf16Bom };

// The code points of a UTF-8 text, one at a time; invalid bytes come out as U+FFFD.
inline char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  const int extra = (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
  if (extra < 0 || pos + extra >= text.size()) {
    ++pos;
    return U'\uFFFD';
  }
  char32_t cp = lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (byte(pos + k) & 0x3F);
  pos += extra + 1;
  return cp;
}

// The frame data of a text frame: the encoding byte, then the text. Latin-1 keeps the code
// points up to 255 and writes "?" for the others; UTF-16 is little-endian behind FF FE and
// holds only characters of the Basic Multilingual Plane.
inline std::string EncodeText(TextEncoding encoding, std::string_view utf8) {
  std::string out;
  out.push_back(encoding == TextEncoding::Latin1 ? '\0' : '\1');
  if (encoding == TextEncoding::Utf16Bom) out += "\xFF\xFE";
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t cp = NextCodePoint(utf8, pos);
    if (encoding == TextEncoding::Latin1) {
      out.push_back(cp <= 0xFF ? static_cast<char>(cp) : '?');
    } else {
      if (cp > 0xFFFF) cp = U'?';
      out.push_back(static_cast<char>(cp & 0xFF));
      out.push_back(static_cast<char>(cp >> 8));
    }
  }
  return out;
}

// A terminator of the given encoding: one zero byte, or a zero unit.
inline std::string Terminator(TextEncoding encoding) {
  return encoding == TextEncoding::Latin1 ? std::string(1, '\0') : std::string(2, '\0');
}

// The data of a comment frame: encoding, language, description and its terminator, text.
inline std::string EncodeComment(TextEncoding encoding, std::string_view language,
                                 std::string_view description, std::string_view text) {
  std::string desc = EncodeText(encoding, description);
  std::string body = EncodeText(encoding, text);
  return desc.substr(0, 1) + std::string(language) + desc.substr(1) + Terminator(encoding) +
         body.substr(1);
}

// The data of an attached-picture frame of `imageBytes` bytes of JPEG-like content. Version 2
// (PIC) names the image format in 3 bytes, the later versions give a MIME type.
inline std::string EncodePicture(int version, std::size_t imageBytes, std::uint64_t noise) {
  std::string out(1, '\0');
  out += version == 2 ? "JPG" : std::string("image/jpeg") + '\0';
  out.push_back('\x03');  // front cover
  out.push_back('\0');    // empty description
  out += "\xFF\xD8\xFF\xE0\x00\x10JFIF";
  while (out.size() < imageBytes) {
    noise ^= noise << 13;
    noise ^= noise >> 7;
    noise ^= noise << 17;
    out.push_back(static_cast<char>(noise >> 24));
  }
  out.resize(imageBytes);
  return out;
}

inline void AppendBigEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int k = bytes - 1; k >= 0; --k) out.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
}

inline void AppendSyncsafe(std::string& out, std::uint32_t value) {
  for (int k = 3; k >= 0; --k) out.push_back(static_cast<char>((value >> (7 * k)) & 0x7F));
}

// One tag, frame by frame. Finish() gives the header followed by the frames and the padding.
class Id3Writer {
 public:
  explicit Id3Writer(int version) : version_(version) {}

  int version() const { return version_; }

  // `id` has 3 characters for version 2 and 4 otherwise.
  void AddFrame(std::string_view id, std::string_view data, std::uint16_t flags = 0) {
    frames_ += id;
    const auto size = static_cast<std::uint32_t>(data.size());
    if (version_ == 2) {
      AppendBigEndian(frames_, size, 3);
    } else {
      if (version_ == 4) {
        AppendSyncsafe(frames_, size);
      } else {
        AppendBigEndian(frames_, size, 4);
      }
      AppendBigEndian(frames_, flags, 2);
    }
    frames_ += data;
  }

  std::size_t FramesSize() const { return frames_.size(); }

  std::string Finish(std::size_t padding) const {
    std::string out = "ID3";
    out.push_back(static_cast<char>(version_));
    out.push_back('\0');  // revision
    out.push_back('\0');  // flags
    AppendSyncsafe(out, static_cast<std::uint32_t>(frames_.size() + padding));
    out += frames_;
    out.append(padding, '\0');
    return out;
  }

 private:
  int version_;
  std::string frames_;
};

}  // namespace quavora::bench
