// The scripted kit: images and sheets, taken or refused as the SDL kit takes
// them, and each blit recorded with the sheet cell it shows.
#include "handle_ranges.h"
#include "kit.h"
#include "scripted_state.h"

namespace scripted {
namespace {

// The image a file holds, or a check that did not pass.
kit::ImageCheck checkedImage(const char* file) { return checkedFile(file, kit::kMaxImageFileBytes, kit::checkImage); }

const Image* image(int handle) {
    if (!state().started) return nullptr;
    return kit::named(state().images, kit::kGraphHandleBase, handle);
}

}  // namespace
}  // namespace scripted

using scripted::state;

int OpenGraphFile(const char* file, int flags) {
    scripted::record("OpenGraphFile", [&] { return scripted::quoted(file) + "," + scripted::joined(flags); });
    if (!state().started || !scripted::checkedImage(file).ok) return -1;
    return kit::added(state().images, kit::kGraphHandleBase, scripted::Image{file, -1});
}

int SliceGraphFile(const char* file, int count, int across, int down, int cellWidth,
                   int cellHeight, int* handles, int flags) {
    scripted::record("SliceGraphFile", [&] { return scripted::quoted(file) + "," +
                                           scripted::joined(count, across, down, cellWidth,
                                                            cellHeight, flags); });
    if (!state().started || handles == nullptr || count <= 0) return -1;
    for (int i = 0; i < count; i++) handles[i] = -1;
    if (across <= 0 || down <= 0 || cellWidth <= 0 || cellHeight <= 0) return -1;
    const kit::ImageCheck image = scripted::checkedImage(file);
    if (!image.ok) return -1;
    for (int i = 0; i < count; i++) {
        // Cells past the grid, or past the image's edge, stay empty.
        if (kit::sheetCellFits(i, across, down, cellWidth, cellHeight, image.width, image.height)) {
            handles[i] = kit::added(state().images, kit::kGraphHandleBase, scripted::Image{file, i});
        }
    }
    return 0;
}

int BlitGraph(int x, int y, int handle, int) {
    const scripted::Image* img = scripted::image(handle);
    if (!img) return -1;
    if (state().recording) state().blits.push_back({state().frame, x, y, handle, img->sheetCell});
    return 0;
}
