// What stops and redirects objects: turning at walls, starting ramp climbs,
// the goal, working out which ramps are obstructed, and the hero being hit.
#include <cstdint>

#include "game.h"
#include "kit.h"

namespace {

void bumpSlot(int32_t s) {
    if (objFall[s] != 0) return;

    // Only a slot standing exactly on a row boundary can bump.
    const int32_t y = objY[s];
    if (y < 0 || y % cellSize != 0) return;
    const int32_t r = y / cellSize;
    if (r >= Build::boardRows) return;

    // Each column k has a window for each facing: facing right, the right
    // edge (objX + 20) lies 3 or 4 pixels into column k; facing left, the
    // left edge lies 1 to 4 pixels into column k - 1.  With s = objX + 20
    // both come down to k = s / 20 and a remainder test, and since the
    // remainders of the two facings never meet, a slot is in at most one
    // window per frame.  Computed in 64 bits: objX may be anything.
    const int64_t shifted = int64_t{objX[s]} + cellSize;
    if (shifted < 0) return;
    const int64_t k = shifted / cellSize;
    const int64_t into = shifted % cellSize;
    if (k >= boardColumns) return;

    const bool facingRight = objDir[s] == 0;
    int32_t t;
    if (facingRight) {
        if (into <= bumpNear || into >= bumpFar) return;
        t = cellAt(r, k);
    } else {
        if (into <= cellSize - bumpFar) return;
        t = cellAt(r, k - 1);  // k = 0 reaches the last cell of the row above
    }
    if (isPassable(t)) return;  // also false for a cell outside the board

    if (objKind[s] == KindHero && t == TileGoal) {
        objKind[s] = KindHeroHome;
        StartMusicFile("KQ-ji01.mid", 1);
    }
    // A left-facing climb start looks at the right-rising ramp's state: a
    // slot still descending one of those cannot start up the other kind.
    if (facingRight && t == TileRampUpRight && objSlashState[s] == 0) objSlashState[s] = 1;
    if (!facingRight && t == TileRampUpLeft && objSlashState[s] == 0) objBackslashState[s] = -1;
    if (t != TileRampUpLeft && t != TileRampUpRight) objDir[s] = facingRight ? 1 : 0;
}

bool isHostile(int32_t kind) {
    return kind != KindNone && kind != KindHero && kind != KindHeroHit && kind != KindHeroHome;
}

bool touching(int32_t a, int32_t v) {
    const int64_t ax = objX[a], ay = objY[a], vx = objX[v], vy = objY[v];
    return vx < ax + hitWidth && ax < vx + hitWidth && vy < ay + cellSize && ay < vy + cellSize;
}

}  // namespace

// Every slot meets at most one window, in the row its objY names, so looking
// its row and column up directly gives the same result as sweeping every
// cell for every slot, with one test per slot instead of 884.
void wallBumpStep() {
    for (objIndex = 0; objIndex < slotCount; ++objIndex) bumpSlot(objIndex);
}

void rampBlockingStep() {
    for (rowIndex = 0; rowIndex < Build::boardRows; ++rowIndex) {
        for (colIndex = 0; colIndex < boardColumns; ++colIndex) {
            const int32_t e = rowIndex * boardColumns + colIndex;
            // Only the four ramp codes (18 to 21) ever change here.
            if (board[e] < TileRampUpLeft || board[e] > TileRampUpRightBlocked) continue;
            if constexpr (Build::rampsUnblock) {
                // Every ramp is worked out afresh, so a cleared obstruction
                // reopens it in the same pass.
                if (board[e] == TileRampUpLeftBlocked) board[e] = TileRampUpLeft;
                if (board[e] == TileRampUpRightBlocked) board[e] = TileRampUpRight;
            }
            // A left-rising ramp is walked off to the right: that cell and the
            // one above it must be clear.
            if (board[e] == TileRampUpLeft &&
                (!isClear(boardAt(e + neighbourRight)) || !isClear(boardAt(e + neighbourUpRight))))
                board[e] = TileRampUpLeftBlocked;
            // The mirror image on the left.  The sweep takes stored column 0
            // as the board's left edge with nothing beside it, so a ramp
            // there (the last cell of a screen row) is never blocked.
            if (board[e] == TileRampUpRight && colIndex != 0 &&
                (!isClear(boardAt(e + neighbourLeft)) || !isClear(boardAt(e + neighbourUpLeft))))
                board[e] = TileRampUpRightBlocked;
        }
    }
}

// Which attacker hits first makes no difference (a knocked-out hero is no
// longer a victim, and being knocked out never makes anyone hostile), so the
// heroes are looked up first: with no hero on the board this is one pass over
// the slots rather than every pair.
void heroHitStep() {
    for (objIndex = 0; objIndex < slotCount; ++objIndex) {
        if (objKind[objIndex] != KindHero) continue;
        for (colIndex = 0; colIndex < slotCount; ++colIndex) {
            if (isHostile(objKind[colIndex]) && touching(colIndex, objIndex)) {
                objKind[objIndex] = KindHeroHit;
                hitSoundState = 2;
                break;
            }
        }
    }
}

// However many attackers took part, the sound starts once per knock-out.
void hitSoundStep() {
    if (hitSoundState == 2) {
        StartSound(hitSound, 1, 1);
        hitSoundState = 3;
    }
}
