// The SDL2 kit: images and sheets, read as the working folder holds them,
// and drawn 1:1 with black as the transparent colour.
#include "asset_checks.h"
#include "kit.h"
#include "sdl_state.h"

#include <SDL_image.h>

#include <cstring>
#include <utility>

namespace kit {
namespace {

// Picks the SDL_image loader for the format that checkImage found and closes the stream itself
// once loading is done. It returns null if the stream cannot be made or the loader fails, and the
// caller owns the surface it returns.
SDL_Surface* decode(const std::vector<std::uint8_t>& bytes, ImageFormat format) {
    SDL_RWops* stream = readFromMemory(bytes);
    if (stream == nullptr) return nullptr;
    SDL_Surface* surface = nullptr;
    switch (format) {
        case ImageFormat::Bmp: surface = IMG_LoadBMP_RW(stream); break;
        case ImageFormat::Png: surface = IMG_LoadPNG_RW(stream); break;
        case ImageFormat::Jpeg: surface = IMG_LoadJPG_RW(stream); break;
    }
    SDL_RWclose(stream);
    return surface;
}

// In the bounded child: the picture decoded and turned into 32-bit ARGB,
// sent as its width and height, then its rows.
std::string decodePixels(const std::vector<std::uint8_t>& bytes, ImageFormat format, const ChildAnswer& answer) {
    // Runs in the bounded child: an empty string means success, and any other text is the reason
    // it failed. A decoder that yields more pixels than kMaxImagePixels is refused before any
    // conversion is paid for.
    SurfacePtr loaded(decode(bytes, format));
    if (!loaded) return failure(IMG_GetError());
    if (static_cast<std::int64_t>(loaded->w) * loaded->h > kMaxImagePixels) {
        return "decoded to more pixels than its header said";
    }
    SurfacePtr pixels(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!pixels) return "could not be converted: " + failure(SDL_GetError());
    const std::int32_t size[2] = {pixels->w, pixels->h};
    // The answer is two int32s, width then height, followed by each row as width * 4 bytes with no
    // padding. surfaceFrom expects exactly this layout; for a 3x2 picture that is 8 + 24 = 32
    // bytes.
    answer.send(size, sizeof size);
    const auto rowBytes = static_cast<std::size_t>(pixels->w) * 4;
    const auto* rows = static_cast<const Uint8*>(pixels->pixels);
    // Rows without padding between them go in one piece.
    if (static_cast<std::size_t>(pixels->pitch) == rowBytes) {
        answer.send(rows, rowBytes * static_cast<std::size_t>(pixels->h));
        return "";
    }
    // When the pitch is wider than the row, each row is sent alone so the padding is left out.
    for (int row = 0; row < pixels->h; ++row) answer.send(rows + static_cast<std::ptrdiff_t>(row) * pixels->pitch, rowBytes);
    return "";
}

// The most bytes a valid answer can hold: 8 for the size, then 4 per pixel at the largest image
// allowed. decodeInChild refuses an answer larger than this.
constexpr std::size_t kMaxPixelAnswer = 2 * sizeof(std::int32_t) + 4 * static_cast<std::size_t>(kMaxImagePixels);

// The child's answer as a surface, or nothing if it does not add up.
SurfacePtr surfaceFrom(const std::vector<std::uint8_t>& answer) {
    // The answer is trusted only if its length matches its own width and height exactly. With
    // width 3 and height 2 it must be 8 + 3*2*4 = 32 bytes; 31 or 33 bytes gives null.
    std::int32_t size[2] = {0, 0};
    if (answer.size() < sizeof size) return nullptr;
    std::memcpy(size, answer.data(), sizeof size);
    const auto [width, height] = size;
    if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > kMaxImagePixels ||
        answer.size() != sizeof size + 4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return nullptr;
    }
    SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!pixels) return nullptr;
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
    for (int row = 0; row < height; ++row) {
        // The new surface's pitch may be wider than 4 * width, so rows are copied one at a time.
        std::memcpy(static_cast<Uint8*>(pixels->pixels) + static_cast<std::ptrdiff_t>(row) * pixels->pitch,
                    answer.data() + sizeof size + static_cast<std::size_t>(row) * rowBytes, rowBytes);
    }
    return pixels;
}

// The order is: read the file, check its header, trim PNGs with keepPngPixelChunks, decode in the
// child, rebuild the surface from the answer, turn black clear, then make two views of the same
// pixels.
std::shared_ptr<ImagePixels> loadImage(State& kit, const char* operation, const char* file) {
    std::vector<std::uint8_t> bytes;
    if (!readAsset(operation, file, kMaxImageFileBytes, bytes)) return {};
    // Only BMP, PNG and JPEG reach a decoder, each its own, and only once
    // the header has promised a size the game can hold.
    const ImageCheck check = checkImage(bytes);
    if (!check.ok) {
        refuseAsset(operation, file, check.why);
        return {};
    }
    if (check.format == ImageFormat::Png) keepPngPixelChunks(bytes);
    // The work borrows bytes by reference, which holds because decodeInChild returns only after
    // the child ends.
    const auto answer = decodeInChild(kit, operation, file, kMaxPixelAnswer, [&](const ChildAnswer& to) {
        return decodePixels(bytes, check.format, to);
    });
    if (!answer) return {};
    SurfacePtr pixels = surfaceFrom(*answer);
    if (!pixels) {
        logLine("%s: \"%s\" could not be made a picture", operation, file);
        return {};
    }
    // Black is the transparent colour, whatever the file's own format.
    SDL_LockSurface(pixels.get());
    for (int row = 0; row < pixels->h; ++row) {
        auto* line = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(pixels->pixels) +
                                                      static_cast<std::ptrdiff_t>(row) * pixels->pitch);
        for (int column = 0; column < pixels->w; ++column) {
            // Any pixel whose colour is black becomes 0 in every byte, alpha included. For
            // example, opaque black 0xFF000000 becomes 0. It then draws as nothing under blending,
            // and coverageOf's test for 0 counts it as clear.
            if ((line[column] & 0x00FFFFFFu) == 0) line[column] = 0;
        }
    }
    SDL_UnlockSurface(pixels.get());
    auto image = std::make_shared<ImagePixels>();
    // copied wraps the pixels of `pixels` without owning them, so it must never outlive blended.
    // Both are kept in one ImagePixels. On failure here, `pixels` is freed as the function
    // returns.
    image->copied.reset(SDL_CreateRGBSurfaceWithFormatFrom(pixels->pixels, pixels->w, pixels->h, 32, pixels->pitch,
                                                           SDL_PIXELFORMAT_ARGB8888));
    if (!image->copied) {
        logLine("%s: \"%s\" could not be made drawable: %s", operation, file, SDL_GetError());
        return {};
    }
    // copied overwrites the target, alpha and all; blended uses alpha, so the zeroed pixels leave
    // the target untouched.
    SDL_SetSurfaceBlendMode(image->copied.get(), SDL_BLENDMODE_NONE);
    SDL_SetSurfaceBlendMode(pixels.get(), SDL_BLENDMODE_BLEND);
    image->blended = std::move(pixels);
    return image;
}

// Whether a rectangle of the loaded pixels is all transparent, all opaque or
// a mixture.
Coverage coverageOf(const SDL_Surface& pixels, const SDL_Rect& area) {
    // The area must lie inside the surface, since no bounds are checked. An empty area counts as
    // Blank. Any nonzero pixel counts as opaque.
    bool anyClear = false;
    bool anyOpaque = false;
    for (int row = area.y; row < area.y + area.h; ++row) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(pixels.pixels) +
                                                                  static_cast<std::ptrdiff_t>(row) * pixels.pitch);
        for (int column = area.x; column < area.x + area.w; ++column) {
            (line[column] == 0 ? anyClear : anyOpaque) = true;
        }
    }
    if (!anyOpaque) return Coverage::Blank;
    return anyClear ? Coverage::Mixed : Coverage::Solid;
}

}  // namespace

void startImages(State& kit) {
    // BMP needs no IMG_Init flag. Missing PNG or JPEG support is logged but start-up carries on;
    // later loads of those formats then fail in the child.
    const int formats = IMG_INIT_PNG | IMG_INIT_JPG;
    const int ready = IMG_Init(formats);
    if ((ready & formats) != formats) logLine("StartKit: PNG or JPEG support missing: %s", IMG_GetError());
    kit.image = Started(IMG_Quit);
}

}  // namespace kit

using kit::running;

int OpenGraphFile(const char* file, int /*flags*/) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    // The flags are ignored. Coverage is worked out once here, so BlitGraph never has to scan the
    // pixels. A negative handle means the table refused another image.
    std::shared_ptr<kit::ImagePixels> image = kit::loadImage(*kit, "OpenGraphFile", file);
    if (!image) return -1;
    const SDL_Rect whole{0, 0, image->blended->w, image->blended->h};
    const kit::Coverage coverage = kit::coverageOf(*image->blended, whole);
    const int handle = kit::added(kit->graphs, kit::kGraphHandleBase, kit::Graph{std::move(image), whole, coverage});
    if (handle < 0) kit::logLine("OpenGraphFile: \"%s\": too many images", file);
    return handle;
}

int SliceGraphFile(const char* file, int count, int across, int down, int cellWidth, int cellHeight,
                   int* handles, int /*flags*/) {
    kit::State* kit = running();
    if (kit == nullptr || handles == nullptr || count <= 0) return -1;
    // Every handle starts at -1, so on any early return, and for cells that do not fit, the caller
    // sees -1.
    for (int n = 0; n < count; ++n) handles[n] = -1;
    if (across <= 0 || down <= 0 || cellWidth <= 0 || cellHeight <= 0) {
        kit::logLine("SliceGraphFile: \"%s\": bad cells %d x %d of %dx%d", file != nullptr ? file : "",
                     across, down, cellWidth, cellHeight);
        return -1;
    }
    std::shared_ptr<kit::ImagePixels> image = kit::loadImage(*kit, "SliceGraphFile", file);
    if (!image) return -1;
    const int width = image->blended->w;
    const int height = image->blended->h;
    int missing = 0;
    for (int n = 0; n < count; ++n) {
        // Cells past the grid, or past the image's edge, stay empty.
        if (!kit::sheetCellFits(n, across, down, cellWidth, cellHeight, width, height)) {
            ++missing;
            continue;
        }
        // Cells run row by row. With across 4 and 16x16 cells, n = 5 sits at column 1, row 1,
        // which is pixel (16, 16). All cells share one ImagePixels.
        const SDL_Rect cell{n % across * cellWidth, n / across * cellHeight, cellWidth, cellHeight};
        handles[n] = kit::added(kit->graphs, kit::kGraphHandleBase,
                                kit::Graph{image, cell, kit::coverageOf(*image->blended, cell)});
    }
    if (missing > 0) {
        kit::logLine("SliceGraphFile: \"%s\" (%dx%d) lacks %d of %d cells", file, width, height, missing,
                     count);
    }
    // Missing cells are only logged; the call still succeeds.
    return 0;
}

int BlitGraph(int x, int y, int handle, int transparent) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    kit::Graph* graph = kit::named(kit->graphs, kit::kGraphHandleBase, handle);
    if (graph == nullptr) return -1;
    const bool keyed = transparent != 0;
    // With transparent nonzero, a Blank graph queues nothing, a Mixed one is blended and counts as
    // not opaque, and a Solid one is copied straight. With transparent zero, the copy is always
    // straight and opaque, so it can cover the cells beneath it in firstShown.
    if (keyed && graph->coverage == kit::Coverage::Blank) return 0;  // nothing would show
    kit::DrawCommand command;
    command.kind = kit::DrawCommand::Kind::Copy;
    const bool blend = keyed && graph->coverage == kit::Coverage::Mixed;
    command.pixels = blend ? graph->pixels->blended.get() : graph->pixels->copied.get();
    command.opaque = !blend;
    command.source = graph->source;
    command.place = SDL_Rect{x, y, graph->source.w, graph->source.h};
    // The id puts the handle and the blend flag into one word and mixes in x in the high 32 bits
    // with y in the low. For handle 3 blended at (10, 20), that is mix(7, (10 << 32) | 20). The
    // same graph, mode and place give the same id, so an unchanged cell's hash matches the last
    // frame's.
    command.id = kit::mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(handle)) << 1) | (blend ? 1 : 0),
                          (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y));
    kit::queueDraw(*kit, command);
    return 0;
}
