// Qt's application object as every Linux display has it: German texts in Qt's own dialogs,
// the desktop file name and the program's icon.
#pragma once

#include <QApplication>
#include <memory>

namespace qt {

// qtPlugin: Qt's platform plugin for the display, whatever QT_QPA_PLATFORM says; null leaves
// the choice to QT_QPA_PLATFORM and Qt's default.
std::unique_ptr<QApplication> StartApplication(const char* qtPlugin);

}  // namespace qt
