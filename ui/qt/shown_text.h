#pragma once

#include <QLineEdit>

namespace vantelor {

// Sets a box's text as the program does: the box shows the text's beginning, not its end, and a
// typing limit of the box lets the text stand whole.
void SetTextShowingItsStart(QLineEdit& edit, const QString& text);

}  // namespace vantelor
