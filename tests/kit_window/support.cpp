#include "support.h"

#include "kit.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

namespace kitwin {

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << int{c.r} << "," << int{c.g} << "," << int{c.b} << ")";
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void put32be(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

std::string makeBmp(int width, int height, const std::function<Rgb(int, int)>& pixel) {
    const int rowBytes = (width * 3 + 3) & ~3;
    const auto imageBytes = static_cast<std::uint32_t>(rowBytes * height);
    std::string out = "BM";
    put32(out, 54 + imageBytes);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, imageBytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const Rgb c = pixel(x, y);
            row += static_cast<char>(c.b);
            row += static_cast<char>(c.g);
            row += static_cast<char>(c.r);
        }
        row.resize(static_cast<std::size_t>(rowBytes), '\0');
        out += row;
    }
    return out;
}

std::string makeWav(int milliseconds, int frequency) {
    constexpr int kRate = 22050;
    const int frames = kRate * milliseconds / 1000;
    std::string data;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const auto sample = static_cast<std::int16_t>(12000.0 * std::sin(2.0 * M_PI * frequency * t));
        put16(data, static_cast<std::uint16_t>(sample));
    }
    std::string out = "RIFF";
    put32(out, static_cast<std::uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);   // PCM
    put16(out, 1);   // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, static_cast<std::uint32_t>(data.size()));
    return out + data;
}

std::string makeMidi(int milliseconds) {
    // 96 ticks a quarter note at 120 beats a minute: 5.2 ms a tick.  Notes
    // of 100 ms each, until the length is filled.
    std::string track;
    track += std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7);   // tempo 500000 us
    track += std::string("\x00\xC0\x00", 3);                   // piano
    const int notes = std::max(1, milliseconds / 100);
    for (int n = 0; n < notes; ++n) {
        const auto key = static_cast<char>(60 + (n % 8));
        track += std::string("\x00\x90", 2) + key + '\x60';
        track += std::string("\x13\x80", 2) + key + '\x40';   // 19 ticks later, off
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string out = "MThd";
    put32be(out, 6);
    out += std::string("\x00\x00\x00\x01\x00\x60", 6);
    out += "MTrk";
    put32be(out, static_cast<std::uint32_t>(track.size()));
    return out + track;
}

int run(const std::string& command, std::string* out) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    std::string text;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    const int status = pclose(pipe);
    if (out != nullptr) *out = std::move(text);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

WindowInfo findWindow(const std::string& caption) {
    std::string text;
    if (run("xwininfo -name " + quote(caption) + " 2>/dev/null", &text) != 0) return WindowInfo{};
    return parseWindowInfo(text);
}

WindowInfo parseWindowInfo(const std::string& text) {
    WindowInfo info;
    const auto number = [&](const std::string& label) {
        const auto at = text.find(label);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
    };
    const auto idAt = text.find("Window id: ");
    if (idAt == std::string::npos) return info;
    std::istringstream(text.substr(idAt + 11)) >> info.id;
    info.x = number("Absolute upper-left X:");
    info.y = number("Absolute upper-left Y:");
    info.width = number("Width:");
    info.height = number("Height:");
    info.found = true;
    return info;
}

Rgb Screenshot::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Rgb{0, 0, 0};
    const auto i = static_cast<std::size_t>((y * width + x) * 3);
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
}

Screenshot takeScreenshot() {
    Screenshot shot;
    std::string ppm;
    if (run("import -window root -depth 8 ppm:- 2>/dev/null", &ppm) != 0) return shot;
    std::istringstream in(ppm);
    std::string magic;
    int maxValue = 0;
    in >> magic >> shot.width >> shot.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255) return Screenshot{};
    const auto bytes = static_cast<std::size_t>(shot.width * shot.height * 3);
    const auto start = static_cast<std::size_t>(in.tellg());
    if (ppm.size() < start + bytes) return Screenshot{};
    shot.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(start),
                    ppm.begin() + static_cast<std::ptrdiff_t>(start + bytes));
    return shot;
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        // Without a window to pump (none yet, or closed) just sleep.
        if (WaitWithMessages(5) != 0) Sleep(5);
    }
    return done();
}

std::string uniqueCaption(const std::string& name) {
    return "kit " + name + " " + std::to_string(getpid());
}

TempFolder::TempFolder() {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "kit-window-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void KitWindow::SetUp() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    caption_ = uniqueCaption(test->name());
    ASSERT_EQ(ChangeWindowMode(1), 0);
    ASSERT_EQ(SetWindowCaption(caption_.c_str()), 0);
    ASSERT_EQ(StartKit(), 0) << log();
    started_ = true;
}

void KitWindow::TearDown() {
    if (started_) {
        EXPECT_EQ(ShutdownKit(), 0);
    }
}

}  // namespace kitwin
