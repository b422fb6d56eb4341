#include "form/memoryview.h"

#include <stdexcept>

#include "base/asciifold.h"

namespace quavora::testing {

MemoryView::MemoryView(const WindowDef& window, std::span<const ControlDef> controls,
                       std::span<const MenuItemDef> items,
                       std::initializer_list<std::string_view> components)
    : table_(controls) {
  for (std::string_view name : components) controls_[std::string(name)];
  Control& frame = controls_[std::string(window.name)];
  frame.caption = window.caption;
  for (const ControlDef& def : controls) {
    Control& c = controls_[std::string(def.name)];
    c.kind = def.kind;
    c.checked = def.checked;
    c.enabled = def.enabled;
    c.visible = true;
    if (def.kind == ControlKind::Memo || def.kind == ControlKind::HelpMemo)
      c.text = def.caption;
    else
      c.caption = def.caption;
    for (std::string_view item : def.items) c.items.emplace_back(item);
    c.selected = def.selected;
    if (c.selected >= 0) c.text = c.items[static_cast<std::size_t>(c.selected)];
    c.accessKey = def.accessKey;
    c.marked = true;
  }
  for (const MenuItemDef& item : items) {
    // The menu itself, which can be disabled as a whole.
    controls_[std::string(item.menu)].kind = ControlKind::Button;
    Control& c = controls_[std::string(item.name)];
    c.caption = item.caption;
    c.checked = item.checked;
    c.kind = item.checkable ? ControlKind::CheckBox : ControlKind::Button;
  }
}

// Uses find rather than indexing, so a misspelt name throws instead of quietly adding a control.
MemoryView::Control& MemoryView::At(std::string_view name) {
  const auto it = controls_.find(name);
  if (it == controls_.end()) throw std::logic_error("no control " + std::string(name));
  return it->second;
}

const MemoryView::Control& MemoryView::At(std::string_view name) const {
  const auto it = controls_.find(name);
  if (it == controls_.end()) throw std::logic_error("no control " + std::string(name));
  return it->second;
}

void MemoryView::Report(std::string_view control) {
  if (changed) changed(control);
}

// Typing "Hi" into an empty edit reports twice, with the text at "H" and then at "Hi".
void MemoryView::Type(std::string_view edit, const std::string& text) {
  // An edit reports every key.
  for (char key : text) {
    At(edit).text.push_back(key);
    Report(edit);
  }
}

// The text is read anew in each round: "abc" gives three reports, the last with empty text, and an
// empty edit gives none.
void MemoryView::Erase(std::string_view edit) {
  while (!At(edit).text.empty()) {
    At(edit).text.pop_back();
    Report(edit);
  }
}

void MemoryView::Pick(std::string_view box, int index) {
  Control& c = At(box);
  c.selected = index;
  // An index outside the items, -1 included, throws here before anything is reported.
  c.text = c.items.at(static_cast<std::size_t>(index));
  Report(box);
}

// All radio buttons of the view form one group. Neither enabled nor visible is looked at.
void MemoryView::Click(std::string_view control) {
  Control& c = At(control);
  if (c.kind == ControlKind::RadioButton) {
    // Selecting a radio button deselects the other one and reports nothing.
    for (auto& [name, other] : controls_)
      if (other.kind == ControlKind::RadioButton) other.checked = false;
    c.checked = true;
    return;
  }
  // The box flips before the report, so the handler reads the new state.
  if (c.kind == ControlKind::CheckBox) c.checked = !c.checked;
  Report(control);
}

void MemoryView::Highlight(std::string_view memo, int line, const std::string& text) {
  At(memo).selection = {text, line - 1};
}

void MemoryView::MoveFocus(std::string_view control) {
  At(control);
  focus = std::string(control);
}

bool MemoryView::PressAccessKey(char key) {
  const ControlDef* def = nullptr;
  for (const ControlDef& candidate : table_) {
    const char own = At(candidate.name).accessKey;
    if (own != kNoAccessKey && AsciiLower(own) == AsciiLower(key)) def = &candidate;
  }
  if (def == nullptr || !At(def->name).enabled) return false;
  if (!LabelledControls(table_, def->name).empty()) {
    if (labelKey) labelKey(def->name);
    return true;
  }
  if (def->kind != ControlKind::Button) focus = std::string(def->name);
  Click(def->name);
  return true;
}

void MemoryView::SetChecked(std::string_view control, bool checked) {
  At(control).checked = checked;
  log.push_back("checked " + std::string(control) + (checked ? " 1" : " 0"));
}
bool MemoryView::IsChecked(std::string_view control) const { return At(control).checked; }

void MemoryView::SetEnabled(std::string_view control, bool enabled) {
  At(control).enabled = enabled;
  log.push_back("enabled " + std::string(control) + (enabled ? " 1" : " 0"));
}
bool MemoryView::IsEnabled(std::string_view control) const { return At(control).enabled; }

void MemoryView::SetVisible(std::string_view control, bool visible) {
  At(control).visible = visible;
  log.push_back("visible " + std::string(control) + (visible ? " 1" : " 0"));
}
bool MemoryView::IsVisible(std::string_view control) const { return At(control).visible; }

void MemoryView::SetText(std::string_view control, const std::string& text) {
  At(control).text = text;
  log.push_back("text " + std::string(control) + " " + text);
}
std::string MemoryView::Text(std::string_view control) const { return At(control).text; }

void MemoryView::SetCaption(std::string_view control, const std::string& caption) {
  Control& c = At(control);
  c.caption = caption;
  if (c.marked) {
    // The caption as shown; the marker names the access key.
    c.caption = UnmarkedCaption(caption);
    c.accessKey = kNoAccessKey;
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
      if (caption[i] != '&') continue;
      if (caption[i + 1] != '&') {
        c.accessKey = caption[i + 1];
        break;
      }
      ++i;
    }
  }
  log.push_back("caption " + std::string(control) + " " + caption);
}
std::string MemoryView::Caption(std::string_view control) const { return At(control).caption; }

void MemoryView::SetItems(std::string_view control, const std::vector<std::string>& items) {
  Control& c = At(control);
  c.items = items;
  // Only the selection is dropped; the text stays until it is set separately.
  c.selected = kNoSelection;
  log.push_back("items " + std::string(control) + " " + std::to_string(items.size()));
}
std::vector<std::string> MemoryView::Items(std::string_view control) const {
  return At(control).items;
}

void MemoryView::SetSelectedIndex(std::string_view control, int index) {
  Control& c = At(control);
  c.selected = index;
  c.text = index >= 0 ? c.items.at(static_cast<std::size_t>(index)) : std::string();
  log.push_back("selected " + std::string(control) + " " + std::to_string(index));
}
int MemoryView::SelectedIndex(std::string_view control) const { return At(control).selected; }

MemoSelection MemoryView::Selection(std::string_view memo) const { return At(memo).selection; }

void MemoryView::SelectLine(std::string_view memo, int line) {
  Control& c = At(memo);
  c.selection = {c.items.at(static_cast<std::size_t>(line)), line};
  log.push_back("selectline " + std::string(memo) + " " + std::to_string(line));
}

void MemoryView::SetFocus(std::string_view control) {
  At(control);
  focus = std::string(control);
  log.push_back("focus " + focus);
}

void MemoryView::SetBusy(bool isBusy) {
  // The old state is stored before it is overwritten, so true followed by false records true.
  if (!isBusy) busyDuring.push_back(busy);
  busy = isBusy;
}

void MemoryView::Post(std::function<void()> task) {
  const std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.push_back(std::move(task));
  postedArrived_.notify_all();
}

bool MemoryView::RunPosted() {
  std::deque<std::function<void()>> tasks;
  {
    const std::lock_guard<std::mutex> lock(postedMutex_);
    tasks.swap(posted_);
  }
  for (const std::function<void()>& task : tasks) task();
  return !tasks.empty();
}

bool MemoryView::AwaitPosted(std::chrono::milliseconds patience) {
  {
    std::unique_lock<std::mutex> lock(postedMutex_);
    if (!postedArrived_.wait_for(lock, patience, [this] { return !posted_.empty(); })) return false;
  }
  return RunPosted();
}

void MemoryView::StartTimer(std::chrono::milliseconds interval, std::function<void()> tick) {
  timer_.Start(interval, std::move(tick));
}

void MemoryView::StopTimer() { timer_.Stop(); }

}  // namespace quavora::testing
