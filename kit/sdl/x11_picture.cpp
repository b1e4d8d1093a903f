// The SDL2 kit: putting the picture straight into its X window, from
// memory shared with a local X server where it can, else through the
// connection.  Only the changed rectangles go, and nobody waits for the
// server to answer.
#include "kit.h"
#include "sdl_state.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/shm.h>

#include <cstring>

namespace kit {

struct DirectWindow {
    Display* display = nullptr;
    ::Window window = 0;
    GC gc = nullptr;
    // Over memory the server reads too, a copy of the picture, when it can
    // share memory with us; otherwise over the picture's own pixels, which
    // then go through the connection.
    XImage* image = nullptr;
    bool shared = false;
    XShmSegmentInfo segment{};
};

void DirectWindowDeleter::operator()(DirectWindow* direct) const {
    if (direct->shared) XShmDetach(direct->display, &direct->segment);
    if (direct->image != nullptr) {
        direct->image->data = nullptr;  // not the image's to free
        XDestroyImage(direct->image);
    }
    if (direct->shared) shmdt(direct->segment.shmaddr);
    if (direct->gc != nullptr) XFreeGC(direct->display, direct->gc);
    delete direct;
}

namespace {

// Whether the server refused a request made while this is the error
// handler (sharing memory with us).
bool gRefused = false;
int noteRefusal(Display* /*display*/, XErrorEvent* /*error*/) {
    gRefused = true;
    return 0;
}

// Memory the server reads the picture from, a copy of it, so that sending a
// rectangle is a short request rather than its pixels through the
// connection.  Only a server on this machine can; false if it will not.
bool shareImage(DirectWindow& direct, Visual* visual) {
    const std::string name = DisplayString(direct.display);
    if (!(name.starts_with(":") || name.starts_with("unix:")) || XShmQueryExtension(direct.display) == False) {
        return false;
    }
    XShmSegmentInfo& segment = direct.segment;
    XImage* image =
        XShmCreateImage(direct.display, visual, 24, ZPixmap, nullptr, &segment, kScreenWidth, kScreenHeight);
    if (image == nullptr) return false;
    const auto bytes = static_cast<std::size_t>(image->bytes_per_line) * kScreenHeight;
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    segment.shmaddr = segment.shmid < 0 ? reinterpret_cast<char*>(-1) : static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    bool attached = false;
    if (segment.shmaddr != reinterpret_cast<char*>(-1)) {
        segment.readOnly = True;
        gRefused = false;
        const XErrorHandler previous = XSetErrorHandler(noteRefusal);
        XShmAttach(direct.display, &segment);
        XSync(direct.display, False);
        XSetErrorHandler(previous);
        attached = !gRefused;
        if (!attached) shmdt(segment.shmaddr);
    }
    // Gone once both sides let go, however the process ends.
    if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        XDestroyImage(image);
        return false;
    }
    image->data = segment.shmaddr;
    direct.image = image;
    direct.shared = true;
    return true;
}

}  // namespace

// The picture as an X image, when the window takes the picture's pixels as
// they are: 32 bits, 0x00RRGGBB, as X on today's desktops does.  Otherwise
// nothing, and SDL's window surface serves.
std::unique_ptr<DirectWindow, DirectWindowDeleter> openDirect(const State& kit) {
    if (!kit.x11 || kit.screen.scaled) return nullptr;
    auto* display = static_cast<Display*>(kit.x11Display);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, kit.x11Window, &attributes) == 0) return nullptr;
    const Visual* visual = attributes.visual;
    // SDL gives its windows a DirectColor visual where there is one, with
    // colour maps that leave the pixels as they are.
    const bool rgb = visual != nullptr && (visual->c_class == TrueColor || visual->c_class == DirectColor);
    if (!rgb || attributes.depth != 24 || visual->red_mask != 0xFF0000 ||
        visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
        return nullptr;
    }
    std::unique_ptr<DirectWindow, DirectWindowDeleter> direct(new DirectWindow{display, kit.x11Window});
    XGCValues values{};
    values.graphics_exposures = False;
    direct->gc = XCreateGC(display, kit.x11Window, GCGraphicsExposures, &values);
    if (direct->gc == nullptr) return nullptr;
    if (!shareImage(*direct, attributes.visual)) {
        direct->image =
            XCreateImage(display, attributes.visual, 24, ZPixmap, 0, nullptr, kScreenWidth, kScreenHeight, 32, 0);
    }
    if (direct->image == nullptr || direct->image->bits_per_pixel != 32) return nullptr;
    // The pixels are in this machine's byte order; Xlib swaps them for a
    // server that differs.
    direct->image->byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    return direct;
}

// Sends the window rectangles of the picture, straight: the server copies
// them when it gets to them, and nobody waits for it.  A server that lags
// behind may copy from the shared copy after the next frame has changed
// it: it then shows that newer frame there, and what it shows still ends
// as the last frame sent.
void sendDirect(const DirectWindow& direct, const SDL_Surface& picture, const SDL_Rect* rects, std::size_t count) {
    for (std::size_t n = 0; n < count; ++n) {
        const SDL_Rect& r = rects[n];
        if (direct.shared) {
            for (int row = r.y; row < r.y + r.h; ++row) {
                std::memcpy(direct.image->data + static_cast<std::ptrdiff_t>(row) * direct.image->bytes_per_line + r.x * 4,
                            static_cast<const char*>(picture.pixels) + static_cast<std::ptrdiff_t>(row) * picture.pitch +
                                r.x * 4,
                            static_cast<std::size_t>(r.w) * 4);
            }
            XShmPutImage(direct.display, direct.window, direct.gc, direct.image, r.x, r.y, r.x, r.y,
                         static_cast<unsigned>(r.w), static_cast<unsigned>(r.h), False);
        } else {
            XPutImage(direct.display, direct.window, direct.gc, direct.image, r.x, r.y, r.x, r.y,
                      static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
        }
    }
    XFlush(direct.display);
}

bool sharesMemory(const DirectWindow& direct) { return direct.shared; }

std::string attachPicture(DirectWindow& direct, SDL_Surface& picture) {
    if (direct.shared) return "";
    // Without shared memory the image sends the picture's own pixels.
    if (direct.image->bytes_per_line != picture.pitch) {
        return "the picture's rows do not match the window's (" + std::to_string(picture.pitch) + " bytes)";
    }
    direct.image->data = static_cast<char*>(picture.pixels);
    return "";
}

}  // namespace kit
