/*
 * Builds the window icon from a 32 by 32 picture kept as XPM text in the source. AppIcon turns
 * that text into a pixmap each time it is called, which is why a running QGuiApplication is needed
 * first; nothing is cached or shared between calls.
 */
#include "app/gui/app_icon.h"

#include <QPixmap>

namespace tolvarin {
namespace {

// Kept in the source as XPM so the picture can be read and edited as text.
// clang-format off
const char* const kIconXpm[] = {
    "32 32 11 1",
    "# c #000000",
    ". c None",
    "b c #2050C0",
    "c c #60C0F0",
    "d c #606068",
    "g c #A8A8B0",
    "l c #D8D8E0",
    "o c #F08020",
    "r c #A02010",
    "w c #FFFFFF",
    "y c #E8C020",
    "................................",
    "................................",
    ".........##############.........",
    "........#llllllllllllll#........",
    "........#lggggggggggggd#........",
    "........#lgddddddddddgd#........",
    "........#lggggggggggggd#........",
    "........#lgddddddddddgd#........",
    "........#lggggggggggggd#........",
    "........#lggggggggggggd#........",
    "........#l############d#........",
    "........#l#cccccccccc#d#........",
    "...r....#l#bbbbbbbbbb#d#....r...",
    "..ror...#l#bwwwwwwwwb#d#...ror..",
    "rrroor..#l#bwwwwwwwwb#d#..roorrr",
    "oooooor.#l#bbbbwwbbbb#d#.roooooo",
    "ooooooor#l#bbbbwwbbbb#d#rooooooo",
    "oooooor.#l#bbbbwwbbbb#d#.roooooo",
    "rrroor..#l#bbbbwwbbbb#d#..roorrr",
    "..ror...#l#bbbbwwbbbb#d#...ror..",
    "...r....#l#bbbbwwbbbb#d#....r...",
    "........#l#bbbbbbbbbb#d#........",
    "........#l############d#........",
    "........#lggggggggggggd#........",
    "........#lggggggggggggd#........",
    "........#lggddddddddggd#........",
    "........#lggdydydyddggd#........",
    "........#lggggggggggggd#........",
    "........#lddddddddddddd#........",
    "........################........",
    "................................",
    "................................",
};
// clang-format on

}  // namespace

// Each call makes a new icon from kIconXpm, so callers that need it more than once may keep the
// returned QIcon rather than call again.
QIcon AppIcon() {
  // QPixmap's char-array constructor reads the array as XPM data; the QIcon then wraps that single
  // pixmap.
  return QIcon(QPixmap(kIconXpm));
}

}  // namespace tolvarin
