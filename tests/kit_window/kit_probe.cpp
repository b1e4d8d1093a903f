// Starts the kit in a process of its own: "kit_probe CAPTION" prints
// StartKit's result and stops; "kit_probe CAPTION hold" keeps the window
// open until it is closed or the process is killed.
#include "kit.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kit_probe CAPTION [hold]\n");
        return 2;
    }
    ChangeWindowMode(1);
    SetWindowCaption(argv[1]);
    const int started = StartKit();
    std::printf("%d\n", started);
    std::fflush(stdout);
    if (started != 0) return 1;
    if (argc > 2 && std::strcmp(argv[2], "hold") == 0) {
        while (ProcessMessage() == 0) WaitWithMessages(10);
    }
    ShutdownKit();
    return 0;
}
