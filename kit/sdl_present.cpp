// The SDL2 kit: the frame being drawn, and showing it.
//
// Drawing operations wait until the frame is shown: only then is it known
// which parts of the screen differ from the last frame shown, and only
// those are drawn again.
#include "kit.h"
#include "sdl_state.h"

#include <algorithm>

namespace kit {

// Folds a value into a 64-bit hash.
std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    value ^= value >> 31;
    return (hash ^ value) * 0x100000001b3ULL;
}

namespace {

void run(SDL_Renderer* renderer, const DrawCommand& command) {
    if (command.kind == DrawCommand::Kind::Fill) {
        // Unlike RenderClear, a filled rectangle keeps to the clip.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer, nullptr);
        return;
    }
    SDL_SetTextureBlendMode(command.texture, command.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, command.texture, &command.source, &command.place);
}

// The screen cells a command touches: columns [k0, k1) and rows [r0, r1).
struct CellSpan {
    int k0, k1, r0, r1;
    bool empty() const { return k0 >= k1 || r0 >= r1; }
};

CellSpan cellsOf(const DrawCommand& command) {
    constexpr int cell = FrameDiff::kCell;
    if (command.kind == DrawCommand::Kind::Fill) return {0, FrameDiff::kColumns, 0, FrameDiff::kRows};
    const SDL_Rect& p = command.place;
    const int left = SDL_max(p.x, 0), top = SDL_max(p.y, 0);
    const int right = SDL_min(p.x + p.w, FrameDiff::kColumns * cell);
    const int bottom = SDL_min(p.y + p.h, FrameDiff::kRows * cell);
    if (left >= right || top >= bottom) return {0, 0, 0, 0};
    return {left / cell, (right + cell - 1) / cell, top / cell, (bottom + cell - 1) / cell};
}

}  // namespace

void drawFrame(State& kit) {
    FrameDiff& frame = kit.frame;
    SDL_Renderer* renderer = kit.renderer.get();
    const bool erased = !frame.commands.empty() && frame.commands.front().kind == DrawCommand::Kind::Fill;

    // What each cell shows once this frame is drawn.
    std::fill(frame.drawing.begin(), frame.drawing.end(), 0);
    for (const DrawCommand& command : frame.commands) {
        const CellSpan span = cellsOf(command);
        for (int r = span.r0; r < span.r1; ++r) {
            for (int k = span.k0; k < span.k1; ++k) {
                std::uint64_t& hash = frame.drawing[static_cast<std::size_t>(r * FrameDiff::kColumns + k)];
                hash = mix(hash, command.id);
            }
        }
    }

    if (!erased || !frame.enabled || !frame.shownValid) {
        // Everything, as it comes.
        for (const DrawCommand& command : frame.commands) run(renderer, command);
    } else {
        // Only the cells whose operations changed, each clipped to its cell,
        // the operations in their order.
        constexpr int cell = FrameDiff::kCell;
        for (const DrawCommand& command : frame.commands) {
            const CellSpan span = cellsOf(command);
            for (int r = span.r0; r < span.r1; ++r) {
                for (int k = span.k0; k < span.k1; ++k) {
                    const auto at = static_cast<std::size_t>(r * FrameDiff::kColumns + k);
                    if (frame.drawing[at] == frame.shown[at]) continue;
                    const SDL_Rect clip{k * cell, r * cell, cell, cell};
                    SDL_RenderSetClipRect(renderer, &clip);
                    run(renderer, command);
                }
            }
        }
        SDL_RenderSetClipRect(renderer, nullptr);
    }
    // A frame that does not erase first draws over what was there, so what
    // a cell shows is known again only after an erasing frame.
    frame.shown.swap(frame.drawing);
    frame.shownValid = erased;
    frame.commands.clear();
}

}  // namespace kit

using kit::running;

int SelectDrawTarget(int target) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    if (target != kBackBuffer) {
        kit::logLine("SelectDrawTarget: unknown target %d", target);
        return -1;
    }
    kit->frame.shownValid = false;
    return SDL_SetRenderTarget(kit->renderer.get(), nullptr) == 0 ? 0 : -1;
}

int EraseDrawTarget() {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    // Erasing drops whatever was queued before: none of it would show.
    kit->frame.commands.clear();
    kit->frame.commands.push_back(kit::DrawCommand{});
    return 0;
}

int PresentFrame() {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    kit::drawFrame(*kit);
    SDL_RenderPresent(kit->renderer.get());
    return 0;
}

