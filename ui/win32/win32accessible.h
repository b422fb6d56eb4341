#pragma once

#include <string>

#include "ui/form/controls.h"
#include "ui/win32/winapi.h"

struct IAccPropServices;

namespace quavora {

// What a screen reader reads of a control beyond what the system's own object for it says.
struct AccessibleFacts {
  HWND label = nullptr;      // the static before the control, whose text is the control's name
  bool labelMarked = false;  // the label shows an access key, whose marker is no part of it
  ControlKind kind = ControlKind::Label;
  std::wstring description;  // empty: the system's
  wchar_t accessKey = 0;     // 0: the system's
};

// The answer to WM_GETOBJECT for the client object of a control: the system's own object for
// it (CreateStdAccessibleObject), read by the name of its label, the role of its kind, and the
// description and access key given. The system names an edit after the label before it, but a
// drop-down box after its current item (wine: an editable one not at all), and a check box
// after its caption with the blank it begins with; this object names each control alike.
// 0 for any other object than the client.
LRESULT AnswerGetObject(HWND control, WPARAM wParam, LPARAM lParam, const AccessibleFacts& facts);

// Sets the name and description as the system's annotation too (IAccPropServices), for
// readers that take them from there; wine does not keep them (E_NOTIMPL), which is no error.
class AccessibleAnnotations {
 public:
  AccessibleAnnotations();
  ~AccessibleAnnotations();
  AccessibleAnnotations(const AccessibleAnnotations&) = delete;
  AccessibleAnnotations& operator=(const AccessibleAnnotations&) = delete;

  void Set(HWND control, const std::wstring& name, const std::wstring& description);

 private:
  IAccPropServices* services_ = nullptr;
};

}  // namespace quavora
