// The handles a kit gives out: each kind of loaded thing numbers its own
// range, base plus index, so that an image handle never names a sound and a
// made-up small number names nothing.  Shared by the SDL and scripted kits.
#pragma once

namespace kit {

constexpr int kGraphHandleBase = 0x100000;
constexpr int kSoundHandleBase = 0x200000;
constexpr int kHandleRange = 0x100000;  // handles of one kind at most

}  // namespace kit
