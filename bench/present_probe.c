/* present_probe: an LD_PRELOAD library that notes when a program presents a
 * frame, without changing the program.
 *
 * A program hands a finished frame to the display in one of these calls, and
 * the probe wraps them all:
 *   - SDL_RenderPresent: a renderer that draws on the window (the minimal
 *     program);
 *   - XFlush, called by the program itself: the kit, which keeps its own
 *     picture and puts the changed parts straight into its X window, then
 *     flushes once for each frame it shows (also a frame in which nothing
 *     changed, which sends nothing).  SDL and Xlib flush too, many times a
 *     frame; only calls from the program's own code count;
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
#include <link.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Renderers, windows, surfaces, rectangles and displays are only passed
 * through, so opaque pointers are enough. */
void SDL_RenderPresent(void *renderer);
int SDL_UpdateWindowSurface(void *window);
int SDL_UpdateWindowSurfaceRects(void *window, const void *rects, int count);
int XFlush(void *display);

typedef void (*PresentFn)(void *);
typedef int (*UpdateFn)(void *);
typedef int (*UpdateRectsFn)(void *, const void *, int);
typedef int (*FlushFn)(void *);

enum { kCapacity = 1 << 17 }; /* 36 minutes at 60 frames a second */

static int64_t stamps[kCapacity];
static size_t count;
static size_t dropped;
static int64_t loaded;
static PresentFn realPresent;
static UpdateFn realUpdate;
static UpdateRectsFn realUpdateRects;
static FlushFn realFlush;
/* Where the program's own code lies: its executable's loaded segments. */
static uintptr_t programStart = UINTPTR_MAX;
static uintptr_t programEnd;

static int64_t nowNs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000000 + (int64_t)t.tv_nsec;
}

static int findProgram(struct dl_phdr_info *info, size_t size, void *data) {
    (void)size;
    (void)data;
    /* The first object listed is the executable. */
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr) *segment = &info->dlpi_phdr[i];
        if (segment->p_type != PT_LOAD) continue;
        const uintptr_t start = info->dlpi_addr + segment->p_vaddr;
        if (start < programStart) programStart = start;
        if (start + segment->p_memsz > programEnd) programEnd = start + segment->p_memsz;
    }
    return 1;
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
    dl_iterate_phdr(findProgram, NULL);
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

int SDL_UpdateWindowSurface(void *window) {
    const int result = realUpdate != NULL ? realUpdate(window) : -1;
    stamp();
    return result;
}

int SDL_UpdateWindowSurfaceRects(void *window, const void *rects, int n) {
    const int result = realUpdateRects != NULL ? realUpdateRects(window, rects, n) : -1;
    stamp();
    return result;
}

int XFlush(void *display) {
    const uintptr_t caller = (uintptr_t)__builtin_return_address(0);
    const int result = realFlush != NULL ? realFlush(display) : 0;
    if (caller >= programStart && caller < programEnd) stamp();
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
