/*
 * Refuses a text only when it exceeds both the limit and the previous length: with a limit of 10
 * and 15 characters present, 14 pass and 16 do not.
 */
#include "ui/qt/typed_length_limit.h"

namespace vantelor {

TypedLengthLimit::TypedLengthLimit(int maximum, QLineEdit* edit)
    : QValidator(edit), maximum_(maximum), lastLength_(edit->text().size()) {
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { lastLength_ = text.size(); });
}

QValidator::State TypedLengthLimit::validate(QString& input, int&) const {
  if (input.size() > maximum_ && input.size() > lastLength_) return Invalid;
  return Acceptable;
}

}  // namespace vantelor
