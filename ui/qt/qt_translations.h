#pragma once

#include <QLocale>
#include <QTranslator>
#include <memory>

namespace vantelor {

// Qt's own texts (the file pickers, the text boxes' menu, the standard buttons) in French when `locale`
// is French, from the translations of the installed Qt; installed in the application as long as the
// result lives. Null for any other language, or when the translations are not installed: Qt's texts
// then stay in English.
std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale& locale);

}  // namespace vantelor
