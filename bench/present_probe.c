/* present_probe: an LD_PRELOAD library that notes when a program presents a
 * frame, without changing the program.
 *
 * A program presents its frames in one of two ways, and the probe wraps
 * both: SDL_RenderPresent (a renderer that draws on the window, as the minimal
 * program does), or SDL_GetWindowSurface (a program that draws a picture of
 * its own and copies what changed onto the window's surface, as the kit
 * does: it fetches that surface once for each frame it shows, also a frame
 * in which nothing changed and nothing is sent).  The probe takes a
 * CLOCK_MONOTONIC time stamp as each call returns and, when the program
 * exits normally, writes them to the file named by PRESENT_PROBE_OUT:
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

/* The renderer and the window are only passed through, so opaque pointers
 * are enough. */
void SDL_RenderPresent(void *renderer);
void *SDL_GetWindowSurface(void *window);

typedef void (*PresentFn)(void *);
typedef void *(*SurfaceFn)(void *);

enum { kCapacity = 1 << 17 }; /* 36 minutes at 60 frames a second */

static int64_t stamps[kCapacity];
static size_t count;
static size_t dropped;
static int64_t loaded;
static PresentFn realPresent;
static SurfaceFn realSurface;

static int64_t nowNs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000000 + (int64_t)t.tv_nsec;
}

__attribute__((constructor)) static void probeLoaded(void) {
    loaded = nowNs();
    /* dlsym hands back an object pointer; copy its bits into the function
     * pointer rather than casting between the two kinds. */
    void *next = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    memcpy(&realPresent, &next, sizeof realPresent);
    next = dlsym(RTLD_NEXT, "SDL_GetWindowSurface");
    memcpy(&realSurface, &next, sizeof realSurface);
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

void *SDL_GetWindowSurface(void *window) {
    void *surface = realSurface != NULL ? realSurface(window) : NULL;
    stamp();
    return surface;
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
