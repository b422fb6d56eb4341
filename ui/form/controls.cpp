/*
 * Finds a control by linear scan; the pointer returned points into the caller's table.
 */
#include "ui/form/controls.h"

namespace quavora {

const ControlDef* FindControl(std::span<const ControlDef> controls, std::string_view name) {
  for (const ControlDef& control : controls)
    if (control.name == name) return &control;
  return nullptr;
}

}  // namespace quavora
