// Kit calls beyond the game's operations: the platform start-up hands over
// the window icon, and the kit's own tests look at what happened inside.
#pragma once

#include <cstddef>

// The program's icon as BMP file bytes (the release program carries one);
// used by every later StartKit.  The bytes must outlive the kit.
void KitSetProgramIcon(const unsigned char* bmpBytes, std::size_t size);

struct KitCounters {
    long fontOpens;       // font files opened since StartKit
    long textRenders;     // texts rendered (not taken from the cache)
    int textsCached;      // rendered texts kept now
    int voicesPlaying;    // sound voices playing now
    int musicPlaying;     // 1 while a tune plays
    int audioDummy;       // 1 when no sound device was found and output goes nowhere
};

// 0 and fills *counters while the kit runs, else -1.
int KitReadCounters(KitCounters* counters);
