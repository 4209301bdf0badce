#pragma once

#include <QString>

namespace tavrin::ui {

// The application's title: the executable's file name up to its first ".", with every
// character after the first in lower case. CONVERT.EXE gives "Convert", my.tool.exe "my".
QString ApplicationTitle(const QString& executable_path);

}  // namespace tavrin::ui
