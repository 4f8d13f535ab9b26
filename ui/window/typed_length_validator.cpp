/*
 * Judges an edit box's proposed text by its length alone, against a fixed maximum and the box's
 * own text.
 */
#include "ui/window/typed_length_validator.h"

namespace vantelor {

TypedLengthValidator::TypedLengthValidator(int maximum, QLineEdit* edit)
    : QValidator(edit), maximum_(maximum), edit_(edit) {}

QValidator::State TypedLengthValidator::validate(QString& input, int&) const {
  if (input.size() > maximum_ && input.size() > edit_->text().size()) return Invalid;
  return Acceptable;
}

}  // namespace vantelor
