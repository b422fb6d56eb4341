#pragma once

class QComboBox;

namespace quavora {

// A drop-down box of the windows is read by the name the window gives it (setAccessibleName).
// Qt's own reading of a QComboBox on Linux gives its current item as its name ("contains the
// text"), leaving the label to a relation that the windows' boxes have none of; the current
// item is the box's value instead. Called for each box as it is made, before anything reads it.
void ReadByItsAccessibleName(QComboBox& box);

}  // namespace quavora
