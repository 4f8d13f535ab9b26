#pragma once

#include <QLineEdit>
#include <QValidator>

namespace vantelor {

// Limits what can be typed into an edit box without cutting a longer text set by the program: typing
// that would make the text longer than the limit, and longer than it was, is refused; shortening is
// always allowed.
class TypedLengthLimit : public QValidator {
  Q_OBJECT

 public:
  TypedLengthLimit(int maximum, QLineEdit* edit);
  State validate(QString& input, int& position) const override;

  // Called before the program sets a text of `length`: the box checks a text as it is set, before it
  // reports the change, and a long text found refused then would lift the limit for good.
  void Allow(qsizetype length) { lastLength_ = length; }

 private:
  int maximum_;
  // The length of the text before the change being checked.
  qsizetype lastLength_ = 0;
};

}  // namespace vantelor
