/* present_probe: an LD_PRELOAD library that notes when a program presents a
 * frame, without changing the program.
 *
 * A program hands a finished frame to the display in one of these calls, and
 * the probe wraps them all:
 *   - SDL_RenderPresent: a renderer that draws on the window (the minimal
 *     program);
 *   - XFlush after XShmPutImage or XPutImage: the kit keeps its own picture,
 *     puts the parts that changed straight into its X window and then
 *     flushes, once for each frame.  SDL flushes too, many times a frame, but
 *     puts no images meanwhile, so only the first flush after a put counts.
 *     A frame in which nothing changed sends nothing and is not noted (in
 *     the game the hero moves every frame);
 *   - SDL_UpdateWindowSurface and SDL_UpdateWindowSurfaceRects: a picture
 *     copied onto the window's SDL surface (the kit in full screen, or without
 *     X).
 * It takes a CLOCK_MONOTONIC time stamp as each call returns (the moment the
 * frame has been handed to the display) and, when the program exits
 * normally, writes them to the file named by PRESENT_PROBE_OUT:
 *
 *     loaded <ns>      when the dynamic loader ran this library's constructor
 *     <ns>             one line per present, in order
 *     dropped <n>      presents beyond the buffer, if any
 *
 * CLOCK_MONOTONIC is shared by all processes, so a launcher that reads the same
 * clock just before it starts the program can take the start-up time from it.
 *
 * The stamps go into a fixed buffer: the probe adds no allocation and no I/O
 * to the frame loop it measures.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Renderers, windows, rectangles, displays, drawables, graphics contexts and
 * images are only passed through, so opaque types are enough. */
void SDL_RenderPresent(void *renderer);
int SDL_UpdateWindowSurface(void *window);
int SDL_UpdateWindowSurfaceRects(void *window, const void *rects, int count);
int XFlush(void *display);
int XPutImage(void *display, unsigned long drawable, void *gc, void *image, int sourceX, int sourceY, int x, int y,
              unsigned width, unsigned height);
int XShmPutImage(void *display, unsigned long drawable, void *gc, void *image, int sourceX, int sourceY, int x, int y,
                 unsigned width, unsigned height, int sendEvent);

typedef void (*PresentFn)(void *);
typedef int (*UpdateFn)(void *);
typedef int (*UpdateRectsFn)(void *, const void *, int);
typedef int (*FlushFn)(void *);
typedef int (*PutImageFn)(void *, unsigned long, void *, void *, int, int, int, int, unsigned, unsigned);
typedef int (*ShmPutImageFn)(void *, unsigned long, void *, void *, int, int, int, int, unsigned, unsigned, int);

enum { kCapacity = 1 << 17 }; /* 36 minutes at 60 frames a second */

static int64_t stamps[kCapacity];
static size_t count;
static size_t dropped;
static int64_t loaded;
static PresentFn realPresent;
static UpdateFn realUpdate;
static UpdateRectsFn realUpdateRects;
static FlushFn realFlush;
static PutImageFn realPutImage;
static ShmPutImageFn realShmPutImage;
static int imagesPut; /* since the last flush */

static int64_t nowNs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000000 + (int64_t)t.tv_nsec;
}

/* dlsym hands back an object pointer; copy its bits into the function
 * pointer rather than casting between the two kinds. */
static void next(const char *name, void *function, size_t size) {
    void *found = dlsym(RTLD_NEXT, name);
    memcpy(function, &found, size);
}

__attribute__((constructor)) static void probeLoaded(void) {
    loaded = nowNs();
    next("SDL_RenderPresent", &realPresent, sizeof realPresent);
    next("SDL_UpdateWindowSurface", &realUpdate, sizeof realUpdate);
    next("SDL_UpdateWindowSurfaceRects", &realUpdateRects, sizeof realUpdateRects);
    next("XFlush", &realFlush, sizeof realFlush);
    next("XPutImage", &realPutImage, sizeof realPutImage);
    next("XShmPutImage", &realShmPutImage, sizeof realShmPutImage);
}

static void stamp(void) {
    if (count < kCapacity) {
        stamps[count++] = nowNs();
    } else {
        dropped++;
    }
}

void SDL_RenderPresent(void *renderer) {
    if (realPresent != NULL) realPresent(renderer);
    stamp();
}

/* SDL puts the surface's image itself: that put is this present's. */
int SDL_UpdateWindowSurface(void *window) {
    const int result = realUpdate != NULL ? realUpdate(window) : -1;
    imagesPut = 0;
    stamp();
    return result;
}

int SDL_UpdateWindowSurfaceRects(void *window, const void *rects, int n) {
    const int result = realUpdateRects != NULL ? realUpdateRects(window, rects, n) : -1;
    imagesPut = 0;
    stamp();
    return result;
}

int XPutImage(void *display, unsigned long drawable, void *gc, void *image, int sourceX, int sourceY, int x, int y,
              unsigned width, unsigned height) {
    imagesPut = 1;
    return realPutImage != NULL ? realPutImage(display, drawable, gc, image, sourceX, sourceY, x, y, width, height)
                                : 0;
}

int XShmPutImage(void *display, unsigned long drawable, void *gc, void *image, int sourceX, int sourceY, int x, int y,
                 unsigned width, unsigned height, int sendEvent) {
    imagesPut = 1;
    return realShmPutImage != NULL ? realShmPutImage(display, drawable, gc, image, sourceX, sourceY, x, y, width,
                                                     height, sendEvent)
                                   : 0;
}

int XFlush(void *display) {
    const int result = realFlush != NULL ? realFlush(display) : 0;
    if (imagesPut) {
        imagesPut = 0;
        stamp();
    }
    return result;
}

__attribute__((destructor)) static void probeWrite(void) {
    const char *name = getenv("PRESENT_PROBE_OUT");
    if (name == NULL || name[0] == '\0') return;
    FILE *out = fopen(name, "w");
    if (out == NULL) return;
    fprintf(out, "loaded %lld\n", (long long)loaded);
    for (size_t i = 0; i < count; i++) fprintf(out, "%lld\n", (long long)stamps[i]);
    if (dropped > 0) fprintf(out, "dropped %zu\n", dropped);
    fclose(out);
}
