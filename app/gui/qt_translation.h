// Qt's own words in Russian: the file dialogs' labels, buttons, columns and context menus, and the
// standard buttons of the message boxes, so that nothing the program shows is left in English.
#pragma once

class QCoreApplication;

namespace tolvarin {

// Loads Qt's Russian translation (qtbase_ru.qm, from Qt's translations folder) into the running
// application, whatever the system's language: the program's own texts are Russian everywhere.
// Makes Russian the default locale as well. Returns false, and changes nothing, when the file is
// not installed; Qt's texts then stay English and the program works as before.
bool InstallQtRussian(QCoreApplication& application);

}  // namespace tolvarin
