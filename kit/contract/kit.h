// The multimedia kit: every platform operation the game calls, and nothing else.
//
// The game sees plain C-style calls: loaders return an int handle (-1 when
// nothing was loaded), other operations return 0 on success and -1 on failure.
// Any operation handed -1, or a handle it never made, does nothing.
//
// Two implementations sit behind this header: the SDL2 one (kit/sdl/) that
// the real programs link, and the scripted one (kit/scripted/) that the
// tests and the replay tool link.
#pragma once

#include <cstdint>

static_assert(sizeof(int) == 4, "the kit speaks 32-bit ints");

// The picture the game draws and the window shows: 640x480 pixels, laid
// out in cells of 20x20, the size of one board tile.  The game places its
// tiles on these cells; the SDL kit notes by cell what a frame changed.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kScreenCell = 20;

// Draw target meaning the back buffer that PresentFrame shows.
constexpr int kBackBuffer = -2;

// Keyboard scan codes (PC set 1) that the game tests.
constexpr int kKeyEscape = 1;
constexpr int kKeySpace = 57;

// --- window and lifetime ---
int ChangeWindowMode(int windowed);          // 1 windowed, 0 full screen; before StartKit
int SetWindowCaption(const char* caption);   // before StartKit; one running copy per caption
int StartKit();                              // 0 ready, -1 failed (second copy, no display, ...)
int ProcessMessage();                        // 0 while the window exists, -1 once closed; waits while inactive
int ShutdownKit();                           // destroys the window, frees every handle

// --- drawing ---
int SelectDrawTarget(int target);            // kBackBuffer
int EraseDrawTarget();                       // fill the draw target with black
int OpenGraphFile(const char* file, int flags);
int SliceGraphFile(const char* file, int count, int across, int down, int cellWidth,
                   int cellHeight, int* handles, int flags);
int BlitGraph(int x, int y, int handle, int transparent);   // 1:1, black transparent, clipped
int PresentFrame();                          // show the back buffer (no retrace wait under X11)

// --- text ---
int PackColor(int red, int green, int blue);
int ResizeDefaultFont(int size);
int SelectDefaultFontFace(const char* face, int charset);   // charset -1: the face's default
int PrintFormattedText(int x, int y, int color, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int PrintText(int x, int y, const char* text, int color, int edgeColor);

// --- input ---
int ReadMouseButtons();                      // bit 0 left, bit 1 right, bit 2 middle
int ReadMousePosition(int* x, int* y);       // client-area pixels, not clamped to the window
int SetCursorVisible(int visible);
int TestKeyDown(int scanCode);               // 1 while held, else 0

// --- sound and music ---
// A sound plays on 1 to kMaxVoices voices at once; any other count is refused.
constexpr int kMaxVoices = 32;
int OpenSoundFile(const char* file, int voices, int flags);
int StartSound(int handle, int once, int fromStart);        // next voice in turn, restarted if busy
int StartMusicFile(const char* file, int once);              // stops the current tune first
int HaltMusic();

// --- time ---
int ReadMillisecondClock(int unused);        // 32-bit millisecond count that wraps
int WaitWithMessages(int milliseconds);      // waits, handling events as they come; ends early once closed
void Sleep(int milliseconds);                // the operating system's sleep

// The game's entry function, called by the platform's main with four unused
// arguments (a desktop entry point's instance, previous instance, command line
// and show flag); its result is the exit code.
int gameMain(void* instance, void* previousInstance, char* commandLine, int showFlag);
