/*
 * Finds Qt's base catalogue for a locale and installs it, handing the caller sole ownership.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tavrin::ui {

std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale& locale) {
  auto translator = std::make_unique<QTranslator>();
  // For de_AT this tries qtbase_de_AT, then qtbase_de.
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return nullptr;
  }
  // The application keeps only a plain pointer; QTranslator's destructor removes it again.
  QCoreApplication::installTranslator(translator.get());
  return translator;
}

}  // namespace tavrin::ui
