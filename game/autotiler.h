// The wall autotiler: which wall piece, and which inner-corner overlays, a
// wall cell shows, from the codes of its neighbours.  A template over the
// rule revision so that both programs' choices can be compared side by side.
#pragma once

#include <cstdint>

#include "tiles.h"

template <class Rules>
constexpr bool isWallJoin(int32_t code) {
    for (int32_t join : Rules::wallJoinCodes) {
        if (code == join) return true;
    }
    return false;
}

// A neighbour that neither is a wall nor joins one leaves that side open.
template <class Rules>
constexpr bool isOpenSide(int32_t code) {
    return code != TileWall && !isWallJoin<Rules>(code);
}

// The piece, as an offset from the wall block's first cell: 0-3, 30-33,
// 60-63 or 90-93 (or, in the test revision, 120-122 for a strip over an
// open cell).  The rules run in order, each on what the one before left.
template <class Rules>
constexpr int32_t chooseWallPiece(int32_t up, int32_t down, int32_t left, int32_t right) {
    int32_t piece = 31;
    if constexpr (Rules::stripTestsLeftNeighbour) {
        if (up != TileWall && down != TileWall && !isWallJoin<Rules>(left)) piece = 91;
    } else {
        if (isOpenSide<Rules>(up) && isOpenSide<Rules>(down)) piece = 91;
    }
    if (isOpenSide<Rules>(right)) piece += 1;
    if (isOpenSide<Rules>(left)) piece -= 1;
    // Only a real wall on the right keeps a cell with an open left out of
    // the vertical strip.
    if (right != TileWall && isOpenSide<Rules>(left)) piece = 33;
    if (isOpenSide<Rules>(down)) piece += 30;
    if (isOpenSide<Rules>(up)) piece -= 30;
    if (up != TileWall && down != TileWall && left != TileWall && right != TileWall) piece = 93;
    return piece;
}

// True when a wall going on to two sides should show a notch at the corner
// between them: the diagonal cell does not fill it.
template <class Rules>
constexpr bool notchAt(int32_t side1, int32_t side2, int32_t diagonal) {
    if (side1 != TileWall || side2 != TileWall) return false;
    for (int32_t stop : Rules::overlayStopCodes) {
        if (diagonal == stop) return false;
    }
    return true;
}

// Offsets of the inner-corner overlays from the wall block's first cell.
constexpr int32_t overlayLowerLeft = wallOverlayOffset;
constexpr int32_t overlayLowerRight = wallOverlayOffset + 1;
constexpr int32_t overlayUpperLeft = wallOverlayOffset + 2;
constexpr int32_t overlayUpperRight = wallOverlayOffset + 3;
// The wall block's first cell on the sheet: the wall code's own tile cell.
constexpr int32_t wallBlockCell = tileCellBase + TileWall;
