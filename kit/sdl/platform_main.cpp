// Platform start-up: hand the kit the program's icon, if this program
// carries one, and run the game.
#include <cstddef>

#include "kit.h"
#include "sdl_platform.h"

// Defined only in programs built with an icon; weak, so the others link.
extern const unsigned char kProgramIcon[] __attribute__((weak));
extern const std::size_t kProgramIconSize __attribute__((weak));

int main() {
    if (&kProgramIconSize != nullptr) KitSetProgramIcon(kProgramIcon, kProgramIconSize);
    return gameMain(nullptr, nullptr, nullptr, 0);
}
