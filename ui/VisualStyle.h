#pragma once

#include <QString>

class QApplication;

namespace tavrin::ui {

class UserDialogs;

// The program's visual style.
inline const QString kLavenderClassico = QStringLiteral("Lavender Classico");

// The resource folder that holds the style sheets; each names its style in a first-line
// comment "/* Style: NAME */".
inline const QString kStyleResources = QStringLiteral(":/styles");

// Makes the named style the look of every window and box. Names are compared without regard
// to case: first the styles Qt has loaded, then the style sheets in `resources`. False when
// none has the name.
bool ApplyStyle(QApplication& application, const QString& name,
                const QString& resources = kStyleResources);

// Applies the style at start; when it is missing, says so and goes on with the system look.
void ApplyStartupStyle(QApplication& application, UserDialogs& dialogs, const QString& name);

}  // namespace tavrin::ui
