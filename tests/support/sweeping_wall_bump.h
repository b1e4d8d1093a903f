// The wall-bump rule as literally stated: every row, every column, every
// slot, each window tested.  The game looks each slot's row and column up
// instead; tests compare the two and the benchmarks time them side by side.
#pragma once

#include <cstdint>

#include "game.h"
#include "kit.h"

inline void sweepingWallBump() {
    for (int32_t r = 0; r < Build::boardRows; ++r) {
        for (int32_t k = 0; k < boardColumns; ++k) {
            for (int32_t s = 0; s < slotCount; ++s) {
                if (objFall[s] != 0 || int64_t{objY[s]} != int64_t{20} * r) continue;
                const int64_t x = objX[s];
                const bool right = objDir[s] == 0;
                int32_t t;
                if (right) {
                    if (!(20 * k + bumpNear < x + 20 && x + 20 < 20 * k + bumpFar)) continue;
                    t = cellAt(r, k);
                } else {
                    if (!(20 * k - bumpFar < x && x < 20 * k)) continue;
                    t = cellAt(r, k - 1);
                }
                if (t == TileEmpty || t == TileGhost || t == TileSwitchAOpen || t == TileSwitchBOpen)
                    continue;
                if (objKind[s] == KindHero && t == TileGoal) {
                    objKind[s] = KindHeroHome;
                    StartMusicFile("KQ-ji01.mid", 1);
                }
                if (right && t == TileRampUpRight && objSlashState[s] == 0) objSlashState[s] = 1;
                if (!right && t == TileRampUpLeft && objSlashState[s] == 0) objBackslashState[s] = -1;
                if (t != TileRampUpLeft && t != TileRampUpRight) objDir[s] = right ? 1 : 0;
            }
        }
    }
}
