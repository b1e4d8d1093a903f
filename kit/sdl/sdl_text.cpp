// The SDL2 kit: fonts, found by family name through fontconfig, and text,
// rendered once and kept while it stays on screen.
#include "kit.h"
#include "sdl_state.h"

#include <cstdarg>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

namespace kit {

// --- text cache ---

const CachedText* TextCache::find(const std::string& key) {
    // On a hit the entry is spliced to the front of the list, marking it most recently used;
    // splicing keeps list iterators valid, so the map's stored iterator still points at it. The
    // returned pointer lives until the entry is evicted or the cache is cleared.
    const auto found = entries_.find(key);
    if (found == entries_.end()) return nullptr;
    order_.splice(order_.begin(), order_, found->second);
    return &found->second->second;
}

// renderText calls this only after find missed. Once 256 entries are held, the back of the list
// (the least recently used) leaves both the map and the list before the new one goes in.
const CachedText* TextCache::insert(const std::string& key, CachedText text) {
    if (entries_.size() >= kCapacity) {
        entries_.erase(order_.back().first);
        order_.pop_back();
    }
    // The new entry goes to the front as the most recent, and the map keeps an iterator to that
    // list node.
    order_.emplace_front(key, std::move(text));
    entries_[key] = order_.begin();
    return &order_.front().second;
}

// Bumping the generation changes every drawText id after a font change. Pixels already queued for
// drawing survive because they are held by shared_ptr.
void TextCache::clear() {
    entries_.clear();
    order_.clear();
    ++generation_;
}

namespace {

// The face the game names, which fontconfig does not know, mapped onto IPA
// Mincho, the Mincho face that stands in for it here.
constexpr const char* kFontAliases = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>ＭＳ 明朝</family>
    <prefer><family>IPAMincho</family><family>IPA明朝</family></prefer>
    <default><family>serif</family></default>
  </alias>
</fontconfig>
)";

// Until the game names a face, text uses the desktop's plain sans font.
constexpr const char* kDefaultFace = "sans-serif";

// Colours are packed as PackColor builds them, 0x00RRGGBB: 0x123456 gives red 0x12, green 0x34 and
// blue 0x56. Bits above the low 24 are dropped, alpha is always 255, and PackColor's -1 comes out
// white.
SDL_Color unpackColor(int color) {
    const auto value = static_cast<std::uint32_t>(color);
    return SDL_Color{static_cast<Uint8>((value >> 16) & 0xFF), static_cast<Uint8>((value >> 8) & 0xFF),
                     static_cast<Uint8>(value & 0xFF), 255};
}

// Opens the font fontconfig picks for a family name.  The name is kept even
// when that fails, so a missing face is not searched for again each frame;
// the previous font then stays in use.
bool openFont(State& kit, const std::string& face) {
    // The name is stored before any check, so SelectDefaultFontFace's same-name shortcut also
    // catches a face that failed.
    kit.fontFace = face;
    if (!kit.fontConfig) return false;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    // Substitution applies the config's aliases, including kFontAliases loaded in startText, and
    // fontconfig's defaults before matching.
    FcConfigSubstitute(kit.fontConfig.get(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(kit.fontConfig.get(), pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) {
        logLine("SelectDefaultFontFace: no font for \"%s\"", face.c_str());
        return false;
    }
    // The path points into match, so it is copied into file before match is destroyed.
    FcChar8* path = nullptr;
    int index = 0;
    std::string file;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
    }
    // FC_INDEX selects the face inside a collection file; when it is absent, the first face (0) is
    // used.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    FcPatternDestroy(match);
    if (file.empty()) {
        logLine("SelectDefaultFontFace: no font file for \"%s\"", face.c_str());
        return false;
    }
    FontPtr font(TTF_OpenFontIndex(file.c_str(), kit.fontSize, index));
    if (!font) {
        logLine("SelectDefaultFontFace: \"%s\" (%s) did not open: %s", face.c_str(), file.c_str(),
                TTF_GetError());
        return false;
    }
    ++kit.fontOpens;
    logLine("font \"%s\": %s, size %d", face.c_str(), file.c_str(), kit.fontSize);
    // Only on success: the edge font is dropped because it came from the old file, the file and
    // index are kept for reopening it, and the cache is emptied because its renders used the old
    // face.
    kit.font = std::move(font);
    kit.edgeFont.reset();
    kit.fontFile = file;
    kit.fontIndex = index;
    kit.texts.clear();
    return true;
}

// The default face is opened lazily, only while no face has ever been named. After a named face
// fails, fontFace is non-empty and no retry happens. Returns nullptr when no font is open.
TTF_Font* currentFont(State& kit) {
    if (!kit.font && kit.fontFace.empty()) openFont(kit, kDefaultFace);
    return kit.font.get();
}

// The same face again with a one-pixel outline, for edged labels.
TTF_Font* currentEdgeFont(State& kit) {
    // A second handle on the same file, size and index, outlined by one pixel. It is opened lazily
    // after a face or size change and counted in fontOpens.
    if (currentFont(kit) == nullptr) return nullptr;
    if (!kit.edgeFont) {
        kit.edgeFont.reset(TTF_OpenFontIndex(kit.fontFile.c_str(), kit.fontSize, kit.fontIndex));
        if (!kit.edgeFont) {
            logLine("PrintText: edge font did not open: %s", TTF_GetError());
            return nullptr;
        }
        ++kit.fontOpens;
        TTF_SetFontOutline(kit.edgeFont.get(), 1);
    }
    return kit.edgeFont.get();
}

const CachedText* renderText(State& kit, const char* operation, const char* text, int color,
                             bool edged, int edgeColor) {
    // The key is text, a NUL, the colour, and "/edge" when edged: "Hi" in 255 with edge 0 gives
    // "Hi\0255/0". The NUL keeps text "1" in colour 23 apart from text "12" in colour 3.
    std::string key(text);
    key += '\0';
    key += std::to_string(color);
    if (edged) key += "/" + std::to_string(edgeColor);
    if (const CachedText* cached = kit.texts.find(key)) return cached;

    TTF_Font* font = currentFont(kit);
    if (font == nullptr) return nullptr;
    SurfacePtr surface(TTF_RenderUTF8_Blended(font, text, unpackColor(color)));
    if (!surface) {
        logLine("%s: \"%s\" could not be drawn: %s", operation, text, TTF_GetError());
        return nullptr;
    }
    int offset = 0;
    // The outlined text is rendered in the edge colour, and the plain text is blitted onto it
    // offset by the outline width, centring it inside its edge. If the edge cannot be made, the
    // plain text is kept with offset 0.
    if (edged) {
        TTF_Font* edgeFont = currentEdgeFont(kit);
        SurfacePtr edge(edgeFont != nullptr
                            ? TTF_RenderUTF8_Blended(edgeFont, text, unpackColor(edgeColor))
                            : nullptr);
        if (edge) {
            offset = TTF_GetFontOutline(edgeFont);
            SDL_Rect place{offset, offset, surface->w, surface->h};
            // Blending lays the plain text's alpha over the outline instead of overwriting the
            // outline's pixels.
            SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(surface.get(), nullptr, edge.get(), &place);
            surface = std::move(edge);
        }
    }
    SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_BLEND);
    CachedText made;
    made.width = surface->w;
    made.height = surface->h;
    made.offset = offset;
    // Ownership moves into a shared_ptr, so a queued draw keeps the pixels alive even after the
    // cache evicts the entry.
    made.pixels.reset(surface.release(), SurfaceDeleter{});
    ++kit.textRenders;
    return kit.texts.insert(key, std::move(made));
}

int drawText(const char* operation, int x, int y, const char* text, int color, bool edged,
             int edgeColor) {
    State* kit = running();
    if (kit == nullptr || text == nullptr) return -1;
    if (text[0] == '\0') return 0;
    const CachedText* rendered = renderText(*kit, operation, text, color, edged, edgeColor);
    if (rendered == nullptr) return -1;
    DrawCommand command;
    command.kind = DrawCommand::Kind::Copy;
    command.pixels = rendered->pixels.get();
    command.opaque = false;
    command.source = SDL_Rect{0, 0, rendered->width, rendered->height};
    // The place is shifted up and left by the outline width, so the glyphs land at x,y and the
    // edge reaches one pixel beyond.
    command.place = SDL_Rect{x - rendered->offset, y - rendered->offset, rendered->width, rendered->height};
    // The id mixes a constant, the text's hash, the colour, the edge colour plus one (0 for plain
    // text, so edge colour 0 differs from no edge), the position, and the cache generation.
    command.id = mix(mix(mix(mix(3, std::hash<std::string_view>{}(text)), static_cast<std::uint64_t>(color)),
                         edged ? static_cast<std::uint64_t>(edgeColor) + 1 : 0),
                     mix(mix(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y)),
                         kit->texts.generation()));
    queueDraw(*kit, command, rendered->pixels);
    return 0;
}

}  // namespace

// A TTF failure is only logged; fontconfig and the aliases are still loaded, and the start goes
// on.
void startText(State& kit) {
    if (TTF_Init() != 0) {
        logLine("StartKit: text did not start: %s", TTF_GetError());
    } else {
        kit.ttf = Started(TTF_Quit);
    }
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

// Each channel is clamped into 0..255: (300, -5, 16) gives 0xFF0010.
int PackColor(int red, int green, int blue) {
    if (running() == nullptr) return -1;
    const auto channel = [](int value) { return static_cast<std::uint32_t>(SDL_clamp(value, 0, 255)); };
    return static_cast<int>((channel(red) << 16) | (channel(green) << 8) | channel(blue));
}

// The new size is stored even when TTF refuses it, and a font opened later uses it. The cache and
// edge font are dropped because their glyphs have the old size.
int ResizeDefaultFont(int size) {
    kit::State* kit = running();
    if (kit == nullptr || size <= 0) return -1;
    if (size == kit->fontSize) return 0;
    kit->fontSize = size;
    kit->texts.clear();
    kit->edgeFont.reset();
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
    // Output longer than 1023 bytes is cut off by vsnprintf; this text is drawn without an edge.
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return kit::drawText("PrintFormattedText", x, y, text, color, false, 0);
}

// Always edged: a null text gives -1 and an empty one gives 0, both from drawText.
int PrintText(int x, int y, const char* text, int color, int edgeColor) {
    return kit::drawText("PrintText", x, y, text, color, true, edgeColor);
}
