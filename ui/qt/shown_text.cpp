/*
 * Raises the limit before setText, which runs the validator, then puts the cursor at the start so
 * that the box scrolls there.
 */
#include "ui/qt/shown_text.h"

#include "ui/qt/typed_length_limit.h"

namespace vantelor {

void SetTextShowingItsStart(QLineEdit& edit, const QString& text) {
  if (const auto* limit = qobject_cast<const TypedLengthLimit*>(edit.validator())) {
    const_cast<TypedLengthLimit*>(limit)->Allow(text.size());
  }
  edit.setText(text);
  edit.setCursorPosition(0);
}

}  // namespace vantelor
