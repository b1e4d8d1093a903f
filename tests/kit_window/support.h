// Helpers for the kit's real-window tests: a private working folder,
// generated fixture files, and the X tools that act from outside.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kitwin {

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c);

// --- fixture files ---
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
// 24-bit BMP; pixel(x, y) gives each pixel, y down from the top.
std::string makeBmp(int width, int height, const std::function<Rgb(int, int)>& pixel);
// 16-bit mono PCM WAV of a tone.
std::string makeWav(int milliseconds, int frequency = 440);
// Standard MIDI file, format 0, a few notes lasting about that long.
std::string makeMidi(int milliseconds);

// --- outside processes ---
// Runs a shell command; its exit code, and its standard output in *out.
int run(const std::string& command, std::string* out = nullptr);
std::string quote(const std::string& text);

// --- the window seen from outside ---
struct WindowInfo {
    bool found = false;
    std::string id;   // as X prints it, 0x...
    int x = 0;        // client area's top-left on the screen
    int y = 0;
    int width = 0;
    int height = 0;
};
WindowInfo findWindow(const std::string& caption);
// The window described by what `xwininfo -name CAPTION` printed.
WindowInfo parseWindowInfo(const std::string& xwininfoOutput);

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    Rgb at(int x, int y) const;
};
Screenshot takeScreenshot();

// Pumps the kit's messages until done() or the time runs out.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 3000);

// A unique caption, so parallel test programs never meet each other's copy.
std::string uniqueCaption(const std::string& name);

// Each test in a fresh working folder of its own, removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

// A running kit with a window, windowed, in its own folder.
class KitWindow : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string log() const { return readFile("Log.txt"); }

    TempFolder folder_;
    std::string caption_;
    bool started_ = false;
};

}  // namespace kitwin
