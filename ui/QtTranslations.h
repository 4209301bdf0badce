#pragma once

#include <QLocale>
#include <QTranslator>
#include <memory>

namespace tavrin::ui {

// Qt's own texts in the user's language, as a system dialog would speak it: the labels and
// buttons of the file dialogs and the standard buttons of Qt's boxes, such as the question
// before a file is replaced. Loads Qt's translations for `locale`, its languages in the order
// of preference, from Qt's translations folder and installs them in the application until the
// translator returned is destroyed; nothing where Qt has none for those languages. Tavrin's
// own captions, button texts and messages are not marked for translation and stay as written.
std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale& locale = QLocale());

}  // namespace tavrin::ui
