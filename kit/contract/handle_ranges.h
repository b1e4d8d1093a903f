// The handles a kit gives out: each kind of loaded thing numbers its own
// range, base plus index, so that an image handle never names a sound and a
// made-up small number names nothing.  Shared by the SDL and scripted kits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kit {

constexpr int kGraphHandleBase = 0x100000;
constexpr int kSoundHandleBase = 0x200000;
constexpr int kHandleRange = 0x100000;  // handles of one kind at most

// The thing a handle names in its kind's list, or nullptr: a handle of the
// other kind, or any other number, names nothing.
template <class T>
T* named(std::vector<T>& all, int base, int handle) {
    if (handle < base || static_cast<std::size_t>(handle - base) >= all.size()) return nullptr;
    return &all[handle - base];
}

// Adds a loaded thing and returns its handle, or -1 once its range is full.
template <class T>
int added(std::vector<T>& all, int base, T item) {
    if (all.size() >= static_cast<std::size_t>(kHandleRange)) return -1;
    all.push_back(std::move(item));
    return base + static_cast<int>(all.size()) - 1;
}

// A sheet is sliced row by row, `across` cells a row, `down` rows; cell n
// exists only inside that grid and inside the image.  The edge is found in
// 64 bits, so that a huge cell size cannot wrap round.
inline bool sheetCellFits(int n, int across, int down, int cellWidth, int cellHeight, std::int64_t width,
                          std::int64_t height) {
    const int row = n / across;
    const int column = n % across;
    return row < down && (std::int64_t{column} + 1) * cellWidth <= width &&
           (std::int64_t{row} + 1) * cellHeight <= height;
}

}  // namespace kit
