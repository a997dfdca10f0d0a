// The program's icon: a game cartridge squeezed by two arrows, 32 x 32 in 16 colours.
#pragma once

#include <QIcon>

namespace tolvarin {

// Needs a running QGuiApplication (the picture is turned into a pixmap).
QIcon AppIcon();

}  // namespace tolvarin
