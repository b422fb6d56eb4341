#include "ui/form/controls.h"

namespace quavora {

const ControlSpec* FindControl(std::span<const ControlSpec> controls, std::string_view name) {
  for (const ControlSpec& control : controls)
    if (control.name == name) return &control;
  return nullptr;
}

}  // namespace quavora
