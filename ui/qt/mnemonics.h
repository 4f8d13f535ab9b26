#pragma once

#include <QString>

namespace vantelor {

// The caption with its Alt+letter marked: the letter of the widget named `objectName`, at its first
// place in the caption (case aside), and any "&" of the caption itself kept as text. A caption
// without that letter ("Arrêter") gets none.
QString WithMnemonic(const QString& objectName, const QString& caption);

// The caption as the user reads it, without the mark.
QString WithoutMnemonic(const QString& caption);

}  // namespace vantelor
