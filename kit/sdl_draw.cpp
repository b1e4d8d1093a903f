// The SDL2 kit: images, drawing and text.
#include "kit.h"
#include "sdl_state.h"

#include <SDL_image.h>

#include <cstdarg>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

namespace kit {

// --- text cache ---

const CachedText* TextCache::find(const std::string& key) {
    // Looks the key up in the map. On a hit, the entry moves to the front of order_, so the list
    // runs from most to least recently used and its back is what insert drops.
    const auto found = entries_.find(key);
    if (found == entries_.end()) return nullptr;
    // splice relinks the node without copying it, so the iterator held in entries_ and the
    // returned pointer both stay valid.
    order_.splice(order_.begin(), order_, found->second);
    return &found->second->second;
}

// Expects a key that is not present yet, which holds because renderText inserts only after find
// missed. When kCapacity entries are held, the least recently used one is dropped first, and any
// pointer to it is no longer valid.
const CachedText* TextCache::insert(const std::string& key, CachedText text) {
    if (entries_.size() >= kCapacity) {
        // The map entry must be erased before pop_back, because order_.back() holds the key that
        // finds it.
        entries_.erase(order_.back().first);
        order_.pop_back();
    }
    order_.emplace_front(key, std::move(text));
    entries_[key] = order_.begin();
    // The pointer stays valid until this entry is evicted or clear runs.
    return &order_.front().second;
}

// Besides emptying both containers, bumps generation_. drawText folds generation_ into each text
// command id, so text drawn after a font change hashes differently even at the same place and
// colour.
void TextCache::clear() {
    entries_.clear();
    order_.clear();
    ++generation_;
}

namespace {

// Windows names for the Japanese system fonts, which fontconfig does not
// know, mapped onto the IPA fonts that stand in for them.
constexpr const char* kFontAliases = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>ＭＳ 明朝</family>
    <prefer><family>IPAMincho</family><family>IPA明朝</family></prefer>
    <default><family>serif</family></default>
  </alias>
  <alias binding="same">
    <family>MS Mincho</family>
    <prefer><family>IPAMincho</family><family>IPA明朝</family></prefer>
    <default><family>serif</family></default>
  </alias>
  <alias binding="same">
    <family>ＭＳ ゴシック</family>
    <prefer><family>IPAGothic</family><family>IPAゴシック</family></prefer>
    <default><family>sans-serif</family></default>
  </alias>
  <alias binding="same">
    <family>MS Gothic</family>
    <prefer><family>IPAGothic</family><family>IPAゴシック</family></prefer>
    <default><family>sans-serif</family></default>
  </alias>
</fontconfig>
)";

// Folds a value into a 64-bit hash.
std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    value ^= value >> 31;
    return (hash ^ value) * 0x100000001b3ULL;
}

// Until the game names a face, text uses the desktop's plain sans font.
constexpr const char* kDefaultFace = "sans-serif";

// Reads the packing PackColor makes. For example, 0x12AB34 gives red 0x12, green 0xAB and blue
// 0x34, always at alpha 255.
SDL_Color unpackColor(int color) {
    const auto value = static_cast<std::uint32_t>(color);
    return SDL_Color{static_cast<Uint8>((value >> 16) & 0xFF), static_cast<Uint8>((value >> 8) & 0xFF),
                     static_cast<Uint8>(value & 0xFF), 255};
}

Graph* findGraph(State& kit, int handle) {
    // A handle is an offset from kGraphHandleBase. Handle kGraphHandleBase + 2 finds graphs[2],
    // and anything outside the held range gives nullptr.
    const int index = handle - kGraphHandleBase;
    if (index < 0 || index >= static_cast<int>(kit.graphs.size())) return nullptr;
    return &kit.graphs[static_cast<std::size_t>(index)];
}

int addGraph(State& kit, std::shared_ptr<SDL_Texture> texture, const SDL_Rect& source, Coverage coverage) {
    // Returns -1 once kHandleRange images are held. Otherwise the new handle is the base plus its
    // index, so the first image gets kGraphHandleBase.
    if (kit.graphs.size() >= static_cast<std::size_t>(kHandleRange)) return -1;
    kit.graphs.push_back(Graph{std::move(texture), source, coverage});
    return kGraphHandleBase + static_cast<int>(kit.graphs.size()) - 1;
}

// An image file's pixels, with black made transparent, and its texture.
struct LoadedImage {
    // Kept after loading so coverageOf can inspect the keyed pixels of the whole image or of any
    // slice.
    SurfacePtr pixels;
    // Shared, so every slice cut from one file draws from the same texture.
    std::shared_ptr<SDL_Texture> texture;
};

// operation only prefixes log lines. On any failure the result is empty, and callers test its
// texture.
LoadedImage loadImage(State& kit, const char* operation, const char* file) {
    if (file == nullptr) {
        logLine("%s: no file name", operation);
        return {};
    }
    SurfacePtr loaded(IMG_Load(file));
    if (!loaded) {
        logLine("%s: \"%s\" did not load: %s", operation, file, IMG_GetError());
        return {};
    }
    // ARGB8888 makes each pixel one 32-bit word, so the loops below can test its low 24 colour
    // bits directly.
    SurfacePtr pixels(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!pixels) {
        logLine("%s: \"%s\" could not be converted: %s", operation, file, SDL_GetError());
        return {};
    }
    // Black is the transparent colour, whatever the file's own format.
    SDL_LockSurface(pixels.get());
    for (int row = 0; row < pixels->h; ++row) {
        // Rows are stepped by pitch rather than by w * 4, since a surface row may be padded.
        auto* line = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(pixels->pixels) +
                                                      static_cast<std::ptrdiff_t>(row) * pixels->pitch);
        for (int column = 0; column < pixels->w; ++column) {
            // A pixel with zero colour bits becomes all zero, alpha included, whatever alpha it
            // had. This lets coverageOf find clear pixels by comparing the whole word with 0.
            if ((line[column] & 0x00FFFFFFu) == 0) line[column] = 0;
        }
    }
    SDL_UnlockSurface(pixels.get());
    // The texture is made after keying, so the cleared pixels are transparent in it.
    SDL_Texture* texture = SDL_CreateTextureFromSurface(kit.renderer.get(), pixels.get());
    if (texture == nullptr) {
        logLine("%s: \"%s\" could not be made drawable: %s", operation, file, SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return {std::move(pixels), std::shared_ptr<SDL_Texture>(texture, TextureDeleter{})};
}

// Whether a rectangle of the loaded pixels is all transparent, all opaque or
// a mixture.
Coverage coverageOf(const SDL_Surface& pixels, const SDL_Rect& area) {
    // Expects the area to lie inside the surface. SliceGraphFile checks its cells against the
    // image size before calling.
    bool anyClear = false;
    bool anyOpaque = false;
    for (int row = area.y; row < area.y + area.h; ++row) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(pixels.pixels) +
                                                                  static_cast<std::ptrdiff_t>(row) * pixels.pitch);
        for (int column = area.x; column < area.x + area.w; ++column) {
            (line[column] == 0 ? anyClear : anyOpaque) = true;
        }
    }
    // An area whose pixels are all zero is Blank, one with both kinds is Mixed, and one with no
    // zero pixel is Solid. A zero-sized area sets neither flag and counts as Blank.
    if (!anyOpaque) return Coverage::Blank;
    return anyClear ? Coverage::Mixed : Coverage::Solid;
}

// Opens the font fontconfig picks for a family name.  The name is kept even
// when that fails, so a missing face is not searched for again each frame;
// the previous font then stays in use.
bool openFont(State& kit, const std::string& face) {
    // Stored before any attempt, so currentFont and SelectDefaultFontFace will not retry this
    // name.
    kit.fontFace = face;
    if (!kit.fontConfig) return false;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    // Substitution applies the configuration's aliases, including those loaded in startText, and
    // then the defaults before matching.
    FcConfigSubstitute(kit.fontConfig.get(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(kit.fontConfig.get(), pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) {
        logLine("SelectDefaultFontFace: no font for \"%s\"", face.c_str());
        return false;
    }
    FcChar8* path = nullptr;
    int index = 0;
    std::string file;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        // Copied before the match is destroyed, because path points into it.
        file = reinterpret_cast<const char*>(path);
    }
    // A match without an index uses face 0 of the file.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    FcPatternDestroy(match);
    if (file.empty()) {
        logLine("SelectDefaultFontFace: no font file for \"%s\"", face.c_str());
        return false;
    }
    // Opened at the current kit.fontSize, which ResizeDefaultFont may have set before any font was
    // open.
    FontPtr font(TTF_OpenFontIndex(file.c_str(), kit.fontSize, index));
    if (!font) {
        logLine("SelectDefaultFontFace: \"%s\" (%s) did not open: %s", face.c_str(), file.c_str(),
                TTF_GetError());
        return false;
    }
    ++kit.fontOpens;
    logLine("font \"%s\": %s, size %d", face.c_str(), file.c_str(), kit.fontSize);
    kit.font = std::move(font);
    // The outlined copy belongs to the old file. It is dropped here and reopened lazily from
    // fontFile and fontIndex.
    kit.edgeFont.reset();
    kit.fontFile = file;
    kit.fontIndex = index;
    // Cached textures were rendered with the old font. Clearing them also advances the cache
    // generation.
    kit.texts.clear();
    return true;
}

TTF_Font* currentFont(State& kit) {
    // The default face is tried only while no face has been named. After a named face fails,
    // fontFace is non-empty, so this returns the previous font or nullptr.
    if (!kit.font && kit.fontFace.empty()) openFont(kit, kDefaultFace);
    return kit.font.get();
}

// The same face again with a one-pixel outline, for edged labels.
TTF_Font* currentEdgeFont(State& kit) {
    // Called first so that fontFile and fontIndex describe a font that actually opened.
    if (currentFont(kit) == nullptr) return nullptr;
    if (!kit.edgeFont) {
        kit.edgeFont.reset(TTF_OpenFontIndex(kit.fontFile.c_str(), kit.fontSize, kit.fontIndex));
        if (!kit.edgeFont) {
            logLine("PrintText: edge font did not open: %s", TTF_GetError());
            return nullptr;
        }
        ++kit.fontOpens;
        // Outline 1 enlarges each rendered glyph by one pixel on every side.
        TTF_SetFontOutline(kit.edgeFont.get(), 1);
    }
    return kit.edgeFont.get();
}

const CachedText* renderText(State& kit, const char* operation, const char* text, int color,
                             bool edged, int edgeColor) {
    // The key is the text, a NUL, the colour and, for edged text, "/" and the edge colour. For
    // example, "Hi" in colour 255 edged with 0 gives "Hi", NUL, "255/0". The NUL cannot occur in a
    // C string, so a text ending in digits cannot run into the colour.
    std::string key(text);
    key += '\0';
    key += std::to_string(color);
    if (edged) key += "/" + std::to_string(edgeColor);
    // A hit returns without touching the font at all.
    if (const CachedText* cached = kit.texts.find(key)) return cached;

    TTF_Font* font = currentFont(kit);
    if (font == nullptr) return nullptr;
    SurfacePtr surface(TTF_RenderUTF8_Blended(font, text, unpackColor(color)));
    if (!surface) {
        logLine("%s: \"%s\" could not be drawn: %s", operation, text, TTF_GetError());
        return nullptr;
    }
    int offset = 0;
    if (edged) {
        TTF_Font* edgeFont = currentEdgeFont(kit);
        // If the edge font or its rendering fails, the plain surface is used with offset 0, still
        // cached under the edged key.
        SurfacePtr edge(edgeFont != nullptr
                            ? TTF_RenderUTF8_Blended(edgeFont, text, unpackColor(edgeColor))
                            : nullptr);
        if (edge) {
            // The outlined surface is larger by the outline on each side. Placing the fill at
            // (offset, offset) centres it over its outline.
            offset = TTF_GetFontOutline(edgeFont);
            SDL_Rect place{offset, offset, surface->w, surface->h};
            // Blending lets the fill's smoothed edges mix with the outline beneath instead of
            // replacing it.
            SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(surface.get(), nullptr, edge.get(), &place);
            surface = std::move(edge);
        }
    }
    CachedText made;
    // On failure nothing is cached, so the next call renders again.
    made.texture.reset(SDL_CreateTextureFromSurface(kit.renderer.get(), surface.get()), TextureDeleter{});
    if (!made.texture) {
        logLine("%s: \"%s\" could not be made drawable: %s", operation, text, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(made.texture.get(), SDL_BLENDMODE_BLEND);
    made.width = surface->w;
    made.height = surface->h;
    made.offset = offset;
    // Counts only real renders, that is cache misses.
    ++kit.textRenders;
    return kit.texts.insert(key, std::move(made));
}

// Queues a command instead of drawing; drawFrame draws it at PresentFrame. Returns -1 when the kit
// is not running, text is null or rendering fails. Empty text queues nothing and returns 0.
int drawText(const char* operation, int x, int y, const char* text, int color, bool edged,
             int edgeColor) {
    State* kit = running();
    if (kit == nullptr || text == nullptr) return -1;
    if (text[0] == '\0') return 0;
    const CachedText* rendered = renderText(*kit, operation, text, color, edged, edgeColor);
    if (rendered == nullptr) return -1;
    DrawCommand command;
    command.kind = DrawCommand::Kind::Copy;
    command.texture = rendered->texture.get();
    // This share keeps the texture alive until the frame is drawn, even if the cache evicts or
    // clears the entry first.
    command.keep = rendered->texture;
    command.source = SDL_Rect{0, 0, rendered->width, rendered->height};
    // Shifted back by the outline so the fill glyphs start at (x, y). With offset 1 and x = 10,
    // the texture goes to 9.
    command.place = SDL_Rect{x - rendered->offset, y - rendered->offset, rendered->width, rendered->height};
    command.blend = true;
    // The id hashes seed 3 (BlitGraph uses 1), the text, the colour, the edge colour + 1 or 0 when
    // plain, the position and the cache generation. Adding 1 keeps edge colour 0 apart from plain
    // text.
    command.id = mix(mix(mix(mix(3, std::hash<std::string_view>{}(text)), static_cast<std::uint64_t>(color)),
                         edged ? static_cast<std::uint64_t>(edgeColor) + 1 : 0),
                     mix(mix(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y)),
                         kit->texts.generation()));
    kit->frame.commands.push_back(std::move(command));
    return 0;
}

// A Fill command is the erase, and its texture and rectangles are ignored.
void run(SDL_Renderer* renderer, const DrawCommand& command) {
    if (command.kind == DrawCommand::Kind::Fill) {
        // Unlike RenderClear, a filled rectangle keeps to the clip.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        // With blending off, opaque black replaces what is there.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        // A null rectangle means the whole target, which is still trimmed to the current clip
        // rectangle.
        SDL_RenderFillRect(renderer, nullptr);
        return;
    }
    // Set before every draw because slices of one file share a texture yet may differ in blend.
    SDL_SetTextureBlendMode(command.texture, command.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, command.texture, &command.source, &command.place);
}

// The screen cells a command touches: columns [k0, k1) and rows [r0, r1).
struct CellSpan {
    int k0, k1, r0, r1;
    bool empty() const { return k0 >= k1 || r0 >= r1; }
};

// Converts the placed rectangle into cells of kCell pixels. Were kCell 8, x 5 with width 10 would
// give columns [0, 2).
CellSpan cellsOf(const DrawCommand& command) {
    constexpr int cell = FrameDiff::kCell;
    if (command.kind == DrawCommand::Kind::Fill) return {0, FrameDiff::kColumns, 0, FrameDiff::kRows};
    const SDL_Rect& p = command.place;
    const int left = SDL_max(p.x, 0), top = SDL_max(p.y, 0);
    // Clamped to the grid, so parts off the grid touch no cell.
    const int right = SDL_min(p.x + p.w, FrameDiff::kColumns * cell);
    const int bottom = SDL_min(p.y + p.h, FrameDiff::kRows * cell);
    // Wholly off the grid: the empty span adds to no cell hash and is never run when diffing.
    if (left >= right || top >= bottom) return {0, 0, 0, 0};
    // The right and bottom edges round up, so partly covered cells count.
    return {left / cell, (right + cell - 1) / cell, top / cell, (bottom + cell - 1) / cell};
}

}  // namespace

// First hashes each cell's command ids in order, then draws either everything or only cells whose
// hash differs from the shown one. Finally this frame's hashes become the shown ones.
void drawFrame(State& kit) {
    FrameDiff& frame = kit.frame;
    SDL_Renderer* renderer = kit.renderer.get();
    // Only a frame that starts with a Fill, as EraseDrawTarget queues it, is an erasing frame.
    const bool erased = !frame.commands.empty() && frame.commands.front().kind == DrawCommand::Kind::Fill;

    // What each cell shows once this frame is drawn.
    std::fill(frame.drawing.begin(), frame.drawing.end(), 0);
    for (const DrawCommand& command : frame.commands) {
        const CellSpan span = cellsOf(command);
        for (int r = span.r0; r < span.r1; ++r) {
            for (int k = span.k0; k < span.k1; ++k) {
                std::uint64_t& hash = frame.drawing[static_cast<std::size_t>(r * FrameDiff::kColumns + k)];
                // The mix depends on order, so the same commands in another order give another
                // cell hash.
                hash = mix(hash, command.id);
            }
        }
    }

    // Everything is drawn when the frame does not erase, when diffing is off, or when the shown
    // hashes cannot be trusted, for example after window events or a target change.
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
                    // An equal hash means the same commands in the same order as the shown frame,
                    // so the cell is skipped.
                    if (frame.drawing[at] == frame.shown[at]) continue;
                    const SDL_Rect clip{k * cell, r * cell, cell, cell};
                    // A command runs once per changed cell it covers, clipped to that cell, so
                    // within each cell the commands keep their order.
                    SDL_RenderSetClipRect(renderer, &clip);
                    run(renderer, command);
                }
            }
        }
        // Removes the clip so later rendering is not confined to the last cell.
        SDL_RenderSetClipRect(renderer, nullptr);
    }
    // A frame that does not erase first draws over what was there, so what
    // a cell shows is known again only after an erasing frame.
    frame.shown.swap(frame.drawing);
    // After a frame that does not erase, the hashes no longer describe the screen, so the next
    // frame is drawn whole.
    frame.shownValid = erased;
    // Clearing releases each command's texture share, so textures the cache dropped can now be
    // freed.
    frame.commands.clear();
}

// Starts text, images and font lookup independently. Failures are logged and startup goes on.
// TTF_Quit is registered only if TTF_Init succeeded, while IMG_Quit is registered even after a
// partial IMG_Init.
void startText(State& kit) {
    if (TTF_Init() != 0) {
        logLine("StartKit: text did not start: %s", TTF_GetError());
    } else {
        kit.ttf = Started(TTF_Quit);
    }
    const int formats = IMG_INIT_PNG | IMG_INIT_JPG;
    const int ready = IMG_Init(formats);
    if ((ready & formats) != formats) logLine("StartKit: PNG or JPEG support missing: %s", IMG_GetError());
    kit.image = Started(IMG_Quit);

    // The aliases go into the same configuration openFont matches against.
    kit.fontConfig.reset(FcInitLoadConfigAndFonts());
    if (!kit.fontConfig) {
        logLine("StartKit: fontconfig did not start; no text");
    } else if (FcConfigParseAndLoadFromMemory(kit.fontConfig.get(),
                                              reinterpret_cast<const FcChar8*>(kFontAliases),
                                              FcTrue) != FcTrue) {
        logLine("StartKit: font aliases were refused");
    }
}

}  // namespace kit

using kit::running;

// --- drawing ---

int SelectDrawTarget(int target) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    // Only the back buffer is accepted.
    if (target != kBackBuffer) {
        kit::logLine("SelectDrawTarget: unknown target %d", target);
        return -1;
    }
    // Switching targets leaves the shown hashes unreliable, so the next frame is drawn whole.
    kit->frame.shownValid = false;
    return SDL_SetRenderTarget(kit->renderer.get(), nullptr) == 0 ? 0 : -1;
}

int EraseDrawTarget() {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    // Erasing drops whatever was queued before: none of it would show.
    kit->frame.commands.clear();
    // The default command is what drawFrame checks for at the front to treat the frame as erasing.
    kit->frame.commands.push_back(kit::DrawCommand{});
    return 0;
}

int OpenGraphFile(const char* file, int /*flags*/) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    kit::LoadedImage image = kit::loadImage(*kit, "OpenGraphFile", file);
    if (!image.texture) return -1;
    // The whole image becomes one graph.
    const SDL_Rect whole{0, 0, image.pixels->w, image.pixels->h};
    // Coverage comes from the keyed pixels, so BlitGraph can skip blank graphs and blend only
    // where needed.
    const int handle = kit::addGraph(*kit, std::move(image.texture), whole, kit::coverageOf(*image.pixels, whole));
    if (handle < 0) kit::logLine("OpenGraphFile: \"%s\": too many images", file);
    return handle;
}

int SliceGraphFile(const char* file, int count, int across, int down, int cellWidth, int cellHeight,
                   int* handles, int /*flags*/) {
    kit::State* kit = running();
    if (kit == nullptr || handles == nullptr || count <= 0) return -1;
    // Every slot starts at -1, so any cell not filled later reads -1.
    for (int n = 0; n < count; ++n) handles[n] = -1;
    if (across <= 0 || down <= 0 || cellWidth <= 0 || cellHeight <= 0) {
        kit::logLine("SliceGraphFile: \"%s\": bad cells %d x %d of %dx%d", file != nullptr ? file : "",
                     across, down, cellWidth, cellHeight);
        return -1;
    }
    kit::LoadedImage image = kit::loadImage(*kit, "SliceGraphFile", file);
    if (!image.texture) return -1;
    const int width = image.pixels->w;
    const int height = image.pixels->h;
    int missing = 0;
    for (int n = 0; n < count; ++n) {
        // Cells are numbered row by row. With across 4, n = 5 is row 1, column 1, at (cellWidth,
        // cellHeight).
        const int row = n / across;
        const int column = n % across;
        const SDL_Rect cell{column * cellWidth, row * cellHeight, cellWidth, cellHeight};
        // Cells past the grid, or past the image's edge, stay empty.
        if (row >= down || cell.x + cell.w > width || cell.y + cell.h > height) {
            ++missing;
            continue;
        }
        // All slices share the file's texture. If handles run out, -1 lands in the slot without
        // counting as missing.
        handles[n] = kit::addGraph(*kit, image.texture, cell, kit::coverageOf(*image.pixels, cell));
    }
    if (missing > 0) {
        kit::logLine("SliceGraphFile: \"%s\" (%dx%d) lacks %d of %d cells", file, width, height, missing,
                     count);
    }
    // Returns 0 even when cells were missing, once the file has loaded.
    return 0;
}

int BlitGraph(int x, int y, int handle, int transparent) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    kit::Graph* graph = kit::findGraph(*kit, handle);
    if (graph == nullptr) return -1;
    const bool keyed = transparent != 0;
    // A keyed blank graph would draw nothing, so no command is queued.
    if (keyed && graph->coverage == kit::Coverage::Blank) return 0;  // nothing would show
    kit::DrawCommand command;
    command.kind = kit::DrawCommand::Kind::Copy;
    command.texture = graph->texture.get();
    command.source = graph->source;
    command.place = SDL_Rect{x, y, graph->source.w, graph->source.h};
    // Only a keyed, mixed graph blends. Solid pixels look the same either way, and unkeyed copies
    // with blending off draw keyed pixels as black.
    command.blend = keyed && graph->coverage == kit::Coverage::Mixed;
    // Seed 1 separates graph ids from text ids, which use seed 3.
    command.id = kit::mix(kit::mix(kit::mix(1, static_cast<std::uint64_t>(handle)), static_cast<std::uint64_t>(command.blend)),
                          kit::mix(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y)));
    kit->frame.commands.push_back(std::move(command));
    return 0;
}

int PresentFrame() {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    // The queued commands are drawn before the frame is presented.
    kit::drawFrame(*kit);
    SDL_RenderPresent(kit->renderer.get());
    return 0;
}

// --- text ---

int PackColor(int red, int green, int blue) {
    if (running() == nullptr) return -1;
    const auto channel = [](int value) { return static_cast<std::uint32_t>(SDL_clamp(value, 0, 255)); };
    // Each channel is clamped to 0..255, so the result never exceeds 0xFFFFFF and cannot be -1.
    // For example, (300, -5, 128) gives 0xFF0080.
    return static_cast<int>((channel(red) << 16) | (channel(green) << 8) | channel(blue));
}

int ResizeDefaultFont(int size) {
    kit::State* kit = running();
    if (kit == nullptr || size <= 0) return -1;
    // The same size keeps the cached texts.
    if (size == kit->fontSize) return 0;
    kit->fontSize = size;
    kit->texts.clear();
    kit->edgeFont.reset();
    // With no font open, only the size is stored, and openFont uses it later.
    if (kit->font && TTF_SetFontSize(kit->font.get(), size) != 0) {
        kit::logLine("ResizeDefaultFont: size %d refused: %s", size, TTF_GetError());
        return -1;
    }
    return 0;
}

int SelectDefaultFontFace(const char* face, int /*charset*/) {
    kit::State* kit = running();
    if (kit == nullptr || face == nullptr) return -1;
    // The game names its face every frame; the same name again is free.
    if (kit->fontFace == face) return kit->font ? 0 : -1;
    return kit::openFont(*kit, face) ? 0 : -1;
}

int PrintFormattedText(int x, int y, int color, const char* format, ...) {
    if (running() == nullptr || format == nullptr) return -1;
    // vsnprintf truncates longer output to 1023 characters plus the terminating NUL.
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Formatted text is always drawn plain, without an edge.
    return kit::drawText("PrintFormattedText", x, y, text, color, false, 0);
}

int PrintText(int x, int y, const char* text, int color, int edgeColor) {
    // Always edged. The text is passed on as is, so a null text returns -1 in drawText.
    return kit::drawText("PrintText", x, y, text, color, true, edgeColor);
}
