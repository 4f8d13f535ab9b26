#pragma once

#include <QLineEdit>
#include <QValidator>

namespace vantelor {

// Limits what can be typed into an edit box without cutting a longer text set by the program: typing
// that would make the text longer than the limit is refused, shortening is always allowed.
class TypedLengthValidator : public QValidator {
  Q_OBJECT

 public:
  TypedLengthValidator(int maximum, QLineEdit* edit);
  State validate(QString& input, int& position) const override;

 private:
  int maximum_;
  // The length of the text before the change being validated.
  qsizetype lastLength_ = 0;
};

}  // namespace vantelor
