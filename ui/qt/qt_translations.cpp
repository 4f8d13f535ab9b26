#include "ui/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace vantelor {

std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale& locale) {
  // The window's own texts are French whatever the language; only Qt's need a translation.
  if (locale.language() != QLocale::French) return nullptr;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QLocale(QLocale::French), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator.get())) {
    return nullptr;
  }
  return translator;
}

}  // namespace vantelor
