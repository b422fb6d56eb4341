#include "ui/form/controls.h"

#include "base/asciifold.h"

namespace quavora {

std::string MarkedCaption(std::string_view caption, char accessKey) {
  // The key marks the first word that begins with it, else its first letter anywhere.
  auto isKey = [accessKey](char c) {
    return accessKey != kNoAccessKey && AsciiLower(c) == AsciiLower(accessKey);
  };
  std::size_t at = std::string_view::npos;
  for (std::size_t i = 0; i < caption.size() && at == std::string_view::npos; ++i)
    if (isKey(caption[i]) && (i == 0 || caption[i - 1] == ' ')) at = i;
  for (std::size_t i = 0; i < caption.size() && at == std::string_view::npos; ++i)
    if (isKey(caption[i])) at = i;
  std::string marked;
  marked.reserve(caption.size() + 2);
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (i == at) marked += '&';
    if (caption[i] == '&') marked += '&';
    marked += caption[i];
  }
  return marked;
}

std::string UnmarkedCaption(std::string_view marked) {
  std::string shown;
  shown.reserve(marked.size());
  for (std::size_t i = 0; i < marked.size(); ++i) {
    if (marked[i] == '&' && i + 1 < marked.size()) ++i;
    shown += marked[i];
  }
  return shown;
}

const ControlDef* FindControl(std::span<const ControlDef> controls, std::string_view name) {
  for (const ControlDef& control : controls)
    if (control.name == name) return &control;
  return nullptr;
}

}  // namespace quavora
