// The handles a kit gives out: each kind of loaded thing numbers its own
// range, base plus index, so that an image handle never names a sound and a
// made-up small number names nothing.  Shared by the SDL and scripted kits.
#pragma once

#include <cstddef>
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

}  // namespace kit
