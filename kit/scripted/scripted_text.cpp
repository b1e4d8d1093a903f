// The scripted kit: colours, the font and texts, each text recorded as
// printed.
#include "kit.h"
#include "scripted_state.h"

#include <cstdarg>
#include <cstdio>

namespace scripted {
namespace {

// Stores a text only while recording, stamped with the current frame; a text printed while
// recording is off leaves no trace, though the print call still returns 0.
void addText(int x, int y, std::string text, int color) {
    if (!state().recording) return;
    state().texts.push_back({state().frame, x, y, std::move(text), color});
}

}  // namespace
}  // namespace scripted

int PackColor(int red, int green, int blue) {
    scripted::record("PackColor", [&] { return scripted::joined(red, green, blue); });
    // Each channel is masked to its low 8 bits before shifting, so PackColor(255, 128, 0) gives
    // 0xFF8000, and a channel of 256 wraps to 0 instead of spilling into the next channel.
    return (red & 255) << 16 | (green & 255) << 8 | (blue & 255);
}

int ResizeDefaultFont(int size) {
    scripted::record("ResizeDefaultFont", [&] { return scripted::joined(size); });
    return 0;
}

int SelectDefaultFontFace(const char* face, int charset) {
    scripted::record("SelectDefaultFontFace",
                     [&] { return scripted::quoted(face) + "," + scripted::joined(charset); });
    return 0;
}

int PrintFormattedText(int x, int y, int color, const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts the result to 255 characters plus the terminator, and both the recorded call
    // and the stored text hold the cut version.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    scripted::record("PrintFormattedText",
                     [&] { return scripted::joined(x, y, color) + "," + scripted::quoted(buffer); });
    scripted::addText(x, y, buffer, color);
    return 0;
}

int PrintText(int x, int y, const char* text, int color, int edgeColor) {
    scripted::record("PrintText", [&] { return scripted::joined(x, y) + "," + scripted::quoted(text) + "," +
                                      scripted::joined(color, edgeColor); });
    // A null text is stored as an empty text; edgeColor appears only in the call record, never in
    // the stored text.
    scripted::addText(x, y, text ? text : "", color);
    return 0;
}
