#include "ui/form/controls.h"

#include <algorithm>
#include <climits>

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

std::string_view TrimmedBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

const ControlDef* FindControl(std::span<const ControlDef> controls, std::string_view name) {
  for (const ControlDef& control : controls)
    if (control.name == name) return &control;
  return nullptr;
}

std::vector<const ControlDef*> LabelledControls(std::span<const ControlDef> controls,
                                                std::string_view label) {
  std::vector<const ControlDef*> labelled;
  if (label.empty()) return labelled;
  for (const ControlDef& control : controls)
    if (control.labelledBy == label) labelled.push_back(&control);
  // Controls without a tab stop come after those with one.
  std::stable_sort(labelled.begin(), labelled.end(), [](const ControlDef* a, const ControlDef* b) {
    const int left = a->tabOrder == kNoTabStop ? INT_MAX : a->tabOrder;
    const int right = b->tabOrder == kNoTabStop ? INT_MAX : b->tabOrder;
    return left < right;
  });
  return labelled;
}

const ControlDef* ControlWithAccessKey(std::span<const ControlDef> controls, char key) {
  if (key == kNoAccessKey) return nullptr;
  for (const ControlDef& control : controls)
    if (control.accessKey != kNoAccessKey && AsciiLower(control.accessKey) == AsciiLower(key))
      return &control;
  return nullptr;
}

char EffectiveAccessKey(std::span<const ControlDef> controls, const ControlDef& control) {
  if (control.accessKey != kNoAccessKey || control.labelledBy.empty()) return control.accessKey;
  const ControlDef* label = FindControl(controls, control.labelledBy);
  return label != nullptr ? label->accessKey : kNoAccessKey;
}

std::string AccessibleName(const ControlDef& control, const ShownCaption& shown) {
  if (!control.labelledBy.empty())
    return std::string(TrimmedBlanks(shown(control.labelledBy))) + std::string(control.nameSuffix);
  if (!control.accessibleName.empty()) return std::string(control.accessibleName);
  return std::string(TrimmedBlanks(shown(control.name)));
}

}  // namespace quavora
