#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "ui/form/controls.h"
#include "ui/form/driventimer.h"
#include "ui/form/formview.h"
#include "ui/win32/win32accessible.h"
#include "ui/win32/win32scale.h"
#include "ui/win32/winapi.h"

namespace quavora {

// How a named thing of a window is held: a child control of a table, a menu of the menu bar, a
// menu item, the window itself or the About popup.
enum class Win32Part { Control, Menu, MenuItem, Window, Popup };

// The message that tells a window of tasks posted to it, and its timer's identifier.
inline constexpr UINT kPostedTasksMessage = WM_APP + 1;
inline constexpr UINT_PTR kViewTimerId = 1;
// The subclass of a control that answers a screen reader's WM_GETOBJECT.
inline constexpr UINT_PTR kAccessibleSubclass = 1;

// A window's controls as the rules see them: every control, menu item, the popup and the
// window itself under its name. Whatever the rules set is set with the notifications muted,
// so an edit's EN_CHANGE after WM_SETTEXT never echoes a value back to the rules.
class Win32FormView final : public FormView {
 public:
  using Changed = std::function<void(std::string_view)>;

  Win32FormView() = default;
  Win32FormView(const Win32FormView&) = delete;
  Win32FormView& operator=(const Win32FormView&) = delete;
  ~Win32FormView() override;

  // Makes the controls of the table on `window`, named, set and in tab order as the table
  // says, at the window's DPI, and the menus when there are any; `changed` hears what the
  // user does. The caller places them (PlaceControls or its own rule).
  void Build(HWND window, std::span<const ControlDef> controls, std::span<const MenuDef> menus,
             std::span<const MenuItemDef> items, Changed changed);

  // Fonts, drop-down heights and the popup at another scale.
  void Rescale(const Win32Scale& scale);
  // Places the controls of the table at the view's scale, each caption widened to what its
  // text needs in its font.
  void PlaceControls(int clientWidth);
  // Moves a control to a place already scaled, and its tooltip's rectangle with it; then the
  // text it shows is fitted to its new size (FitText).
  void MoveControl(std::string_view control, const Place& place);
  // Lets the named edits show each of the sample texts whole: no inner margins, and a
  // smaller character height when that is not enough.
  void FitEditsToTexts(std::span<const std::string_view> edits,
                       const std::vector<std::string>& samples);

  // The frame keeps the control that had the focus while it is not active, and gives it back
  // when it is active again, as a dialog does.
  void RememberFocus(HWND frame);
  void RestoreFocus();
  // Tab and Shift+Tab from a multi-line edit (WM_NEXTDLGCTL), or to the named window.
  void NextControl(HWND frame, WPARAM wParam, LPARAM lParam);
  // Alt and the letter (WM_SYSCHAR), as the captions shown now mark it: a button is pressed, a
  // radio button selected, a check box toggled (each focused), and a control that labels
  // others goes to `labelKey`; an edit reached so has its text highlighted. False when no
  // enabled control has the key, which leaves it to the menus.
  bool PressAccessKey(wchar_t key);
  // Return where the dialog keys found no default button (IDOK): the focused push button is
  // pressed; false when the focus is on none.
  bool PressFocusedButton();
  // Where Alt and the key of a control that labels others goes, and a double-click on a line
  // of the memo (counted from 0).
  void SetLabelKey(Changed labelKey) { labelKey_ = std::move(labelKey); }
  void SetLineDoubleClicked(std::function<void(int)> clicked) {
    lineDoubleClicked_ = std::move(clicked);
  }
  void AddWindow(std::string_view name, HWND window);
  void AddPopup(std::string_view name, HWND popup, std::string_view title);

  // A WM_COMMAND to the window; true when it was one of the view's controls or menu items.
  bool OnCommand(WPARAM wParam, LPARAM lParam);
  // The help text's cream, the results memo's white; null brush when the view has none.
  HBRUSH OnColor(HDC dc, HWND control);
  // The window's timer went off (WM_TIMER of kViewTimerId).
  void OnTimer();
  // Runs the tasks posted so far (kPostedTasksMessage).
  void RunPosted();
  // Test hook: from now on the timer ticks only when the test moves this clock.
  DrivenTimer& DriveClock();
  // Paints the folder picture.
  bool OnDrawItem(const DRAWITEMSTRUCT& item);
  bool Busy() const { return busy_ > 0; }

  HWND Handle(std::string_view name) const;
  int MenuId(std::string_view name) const;
  const Win32Scale& Scale() const { return scale_; }
  // The system's message face at the table's height at the view's scale, and weight; made once
  // and kept with the view.
  HFONT Font(const FontDef& def);
  // The same face at a height in device pixels.
  HFONT FontAt(int devicePixels, bool bold);

  void SetChecked(std::string_view control, bool checked) override;
  bool IsChecked(std::string_view control) const override;
  void SetEnabled(std::string_view control, bool enabled) override;
  bool IsEnabled(std::string_view control) const override;
  void SetVisible(std::string_view control, bool visible) override;
  bool IsVisible(std::string_view control) const override;
  void SetText(std::string_view control, const std::string& text) override;
  std::string Text(std::string_view control) const override;
  void SetCaption(std::string_view control, const std::string& caption) override;
  std::string Caption(std::string_view control) const override;
  void SetItems(std::string_view control, const std::vector<std::string>& items) override;
  std::vector<std::string> Items(std::string_view control) const override;
  void SetSelectedIndex(std::string_view control, int index) override;
  int SelectedIndex(std::string_view control) const override;
  MemoSelection Selection(std::string_view memo) const override;
  void SelectLine(std::string_view memo, int line) override;
  void SetFocus(std::string_view control) override;
  std::string FocusedControl() const override;
  void SetBusy(bool busy) override;
  void Post(std::function<void()> task) override;
  void StartTimer(std::chrono::milliseconds interval, std::function<void()> tick) override;
  void StopTimer() override;

 private:
  // Sets while the view's own changes are made, so that their notifications are not reported.
  class Muted {
   public:
    explicit Muted(int& count) : count_(count) { ++count_; }
    ~Muted() { --count_; }
    Muted(const Muted&) = delete;
    Muted& operator=(const Muted&) = delete;

   private:
    int& count_;
  };

  struct Entry {
    Win32Part part = Win32Part::Control;
    ControlKind kind = ControlKind::Label;
    HWND hwnd = nullptr;
    int id = 0;
    bool checkable = false;
    std::string title;  // the popup's
    std::string text;   // the popup's, as the rules gave it
    const ControlDef* def = nullptr;
    HWND tip = nullptr;
    HWND nameLabel = nullptr;  // the static before it, whose text names it
    bool ownLabel = false;     // a hidden one of the view's, which holds the name
    bool labelMarked = false;  // a label of the table that shows an access key
    HWND inner = nullptr;      // the edit of an editable drop-down box
  };

  // A triple-click in the lines memo: the time and place of the double-click before it.
  struct ClickState {
    LONG doubleClickTime = 0;
    POINT doubleClickAt{};
    bool doubleClicked = false;
    bool clicking = false;
  };

  const Entry& Get(std::string_view name) const;
  Entry& Get(std::string_view name);
  void MakeControl(HWND window, const ControlDef& def, int id);
  void MakeMenus(HWND window, std::span<const MenuDef> menus, std::span<const MenuItemDef> items);
  void MakeNameLabels(HWND window);
  // Gives every control the name a screen reader reads (AccessibleName) from the captions
  // shown now.
  void NameControls();
  const Entry* ControlAt(HWND hwnd) const;
  // The double-clicked line of the memo under the point, or -1 below its last line.
  static int LineAt(HWND memo, LPARAM point);
  void FollowCheckedRadio();
  void SelectOtherRadio(HWND radio);
  void FitDropDownHeights(HWND box);
  void FitDroppedWidth(HWND box);
  int CaptionWidth(const Entry& entry) const;
  // A button's caption, a pick-only box's items and a help memo's lines shown whole: the
  // table's character height at the view's scale, or the largest below it at which they fit.
  void FitText(const Entry& entry);
  static LRESULT CALLBACK RadioProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR self);
  static LRESULT CALLBACK LinesProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR self);
  static LRESULT CALLBACK AccessibleProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self);

  std::map<std::string, Entry, std::less<>> entries_;
  std::map<int, std::string> byId_;
  std::map<std::pair<int, bool>, HFONT> fonts_;
  std::span<const ControlDef> controls_;
  HMENU menuBar_ = nullptr;
  HWND window_ = nullptr;
  HWND focus_ = nullptr;
  HWND popup_ = nullptr;
  ClickState clicks_;
  HBRUSH cream_ = nullptr;
  Changed changed_;
  Changed labelKey_;
  std::function<void(int)> lineDoubleClicked_;
  std::unique_ptr<AccessibleAnnotations> annotations_;
  Win32Scale scale_;
  int muted_ = 0;
  int busy_ = 0;
  std::mutex postedMutex_;
  std::deque<std::function<void()>> posted_;
  std::function<void()> tick_;
  bool drivenClock_ = false;
  DrivenTimer drivenTimer_;
};

// The text of a window, UTF-8.
std::string WindowText(HWND window);

}  // namespace quavora
