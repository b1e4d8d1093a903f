// Inside of the SDL2 kit: texts, rendered once and kept while they are
// drawn again (sdl_text.cpp).
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace kit {

struct State;

// A rendered text kept for reuse while it stays on screen.
struct CachedText {
    std::shared_ptr<SDL_Surface> pixels;  // blended; shared with the frame that draws it
    int width = 0;
    int height = 0;
    int offset = 0;   // how far the edge reaches out left and up
};

// Recently drawn texts, keyed by text, colour and edge; the oldest are
// dropped once the cache is full.
class TextCache {
public:
    static constexpr std::size_t kCapacity = 256;
    const CachedText* find(const std::string& key);
    const CachedText* insert(const std::string& key, CachedText text);
    void clear();
    std::size_t size() const { return entries_.size(); }
    // Goes up whenever the cache is emptied (the font changed), so that a
    // text drawn before and after can be told apart.
    std::uint64_t generation() const { return generation_; }

private:
    std::uint64_t generation_ = 0;
    using Entry = std::pair<std::string, CachedText>;
    std::list<Entry> order_;   // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> entries_;
};

void startText(State& kit);

}  // namespace kit
