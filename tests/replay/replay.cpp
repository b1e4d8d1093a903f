// Replays scripted input through the program's real entry function and frame
// loop against the scripted kit, and writes the game state after start-up and
// after each frame as one JSON object per line.
//
//   replay_brenvik [--every N] < input
//
// Each input line is "x y buttons space escape [count]": the mouse position,
// the mouse buttons (bit 0 left), the space and Escape keys (0 or 1), held for
// `count` frames (default 1).  "#" starts a comment.  After the last scripted
// frame the window counts as closed.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "game.h"
#include "game_run.h"
#include "scripted_kit.h"

namespace {

std::string out;

void key(const char* name) {
    out += ",\"";
    out += name;
    out += "\":";
}

void ints(const char* name, const int32_t* values, int count) {
    key(name);
    out += '[';
    for (int i = 0; i < count; i++) {
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    out += ']';
}

void jsonString(const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

void strings(const char* name, const std::vector<std::string>& values) {
    key(name);
    out += '[';
    for (size_t i = 0; i < values.size(); i++) {
        if (i) out += ',';
        jsonString(values[i]);
    }
    out += ']';
}

void writeFrame(int frame) {
    out = "{\"frame\":" + std::to_string(frame);
    ints("board", board, Build::boardSize);
    ints("objKind", objKind, slotCount);
    ints("objX", objX, slotCount);
    ints("objY", objY, slotCount);
    ints("objDir", objDir, slotCount);
    ints("objPhase", objPhase, slotCount);
    ints("objFall", objFall, slotCount);
    ints("objSlashState", objSlashState, slotCount);
    ints("objBob", objBob, slotCount);
    ints("objBackslashState", objBackslashState, slotCount);
    const std::pair<const char*, int32_t> values[] = {
        {"animPhase", animPhase},         {"animCounter", animCounter}, {"slowStep", slowStep},
        {"switchState", switchState},     {"blastTimer", blastTimer},   {"hitSoundState", hitSoundState},
        {"mouseCol", mouseCol},           {"mouseRow", mouseRow},       {"launchCount", launchCount}};
    for (const auto& [name, value] : values) {
        key(name);
        out += std::to_string(value);
    }

    key("blits");
    out += '[';
    bool first = true;
    for (const scripted::Blit& blit : scripted::blits()) {
        if (!first) out += ',';
        first = false;
        out += '[';
        if (blit.sheetCell >= 0) {
            out += std::to_string(blit.sheetCell);
        } else {
            jsonString(scripted::imageFile(blit.handle));
        }
        out += ',' + std::to_string(blit.x) + ',' + std::to_string(blit.y) + ']';
    }
    out += ']';

    key("texts");
    out += '[';
    first = true;
    for (const scripted::Text& text : scripted::texts()) {
        if (!first) out += ',';
        first = false;
        out += '[' + std::to_string(text.x) + ',' + std::to_string(text.y) + ',';
        jsonString(text.text);
        out += ']';
    }
    out += ']';

    strings("sounds", scripted::soundsStarted());
    strings("music", scripted::musicStarted());
    key("sleeps");
    out += '[';
    const std::vector<int> sleeps = scripted::sleeps();
    for (size_t i = 0; i < sleeps.size(); i++) {
        if (i) out += ',';
        out += std::to_string(sleeps[i]);
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
}

bool readScript(std::istream& in, std::vector<scripted::FrameInput>& frames) {
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        lineNumber++;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::vector<long long> values;
        long long value = 0;
        while (fields >> value) values.push_back(value);
        if (!fields.eof()) {
            std::cerr << "line " << lineNumber << ": not a whole number\n";
            return false;
        }
        if (values.empty()) continue;
        if (values.size() < 5 || values.size() > 6) {
            std::cerr << "line " << lineNumber << ": expected x y buttons space escape [count]\n";
            return false;
        }
        const long long count = values.size() == 6 ? values[5] : 1;
        if (count < 0 || count > 100'000'000) {
            std::cerr << "line " << lineNumber << ": count out of range\n";
            return false;
        }
        scripted::FrameInput frame;
        frame.x = static_cast<int>(values[0]);
        frame.y = static_cast<int>(values[1]);
        frame.buttons = static_cast<int>(values[2]);
        frame.space = values[3] != 0;
        frame.escape = values[4] != 0;
        frames.insert(frames.end(), static_cast<size_t>(count), frame);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    long every = 1;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg == "--every" && i + 1 < argc) {
            every = std::strtol(argv[++i], nullptr, 10);
        } else {
            std::cerr << "usage: " << argv[0] << " [--every N] < input\n";
            return 2;
        }
    }
    if (every < 1) {
        std::cerr << "--every takes a whole number of 1 or more\n";
        return 2;
    }

    GameRun game;
    game.withAssets = true;
    if (!readScript(std::cin, game.input)) return 2;
    bool startWritten = false;
    game.setup = [&] {
        writeFrame(0);
        startWritten = true;
        scripted::clearRecords();
    };
    game.afterFrame = [&](int frame) {
        if (frame % every == 0) writeFrame(frame);
        scripted::clearRecords();
    };
    const int exitCode = game.run();
    if (!startWritten && exitCode == 0) writeFrame(0);
    std::fflush(stdout);
    return exitCode;
}
