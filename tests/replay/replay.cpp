// Replays scripted input through the program's real entry function and frame
// loop against the scripted kit, and writes the game state after start-up and
// after each frame as one JSON object per line.
//
//   replay_brenvik [--every N] < input
//   replay_brenvik --check < input
//
// Each input line is "x y buttons space escape [count]": the mouse position,
// the mouse buttons (bit 0 left), the space and Escape keys (0 or 1), held for
// `count` frames (default 1).  "#" starts a comment.  After the last scripted
// frame the window counts as closed.
//
// --check writes no state.  It runs without the kit's records and checks the
// game's invariants at the end of every frame, and that the frame loop never
// allocates; it prints one summary line, or the first failure and exits 1.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

#include "alloc_count.h"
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

// --- check mode ---

// A set of small non-negative codes as the bits of one word: testing one is
// a shift rather than a memory read, which keeps the per-frame check cheap
// under the sanitizers.
constexpr uint32_t setOf(std::initializer_list<int32_t> codes) {
    uint32_t set = 0;
    for (int32_t code : codes) set |= 1u << code;
    return set;
}
constexpr bool inSet(uint32_t set, int32_t code) {
    return static_cast<uint32_t>(code) < 32 && (set >> code & 1u) != 0;
}
// low <= value <= high, in one unsigned comparison that cannot overflow.
constexpr bool within(int32_t value, int32_t low, int32_t high) {
    return static_cast<uint32_t>(value) - static_cast<uint32_t>(low) <=
           static_cast<uint32_t>(high) - static_cast<uint32_t>(low);
}

// The tile codes each program's board can ever hold: its level's codes and
// what the rules make of them.  Every rule writes only codes of the tile
// table, but a level without ghosts, switches, a bomb or spawners can never
// see the codes those turn into, so each program is held to its own set.
//
// Object kinds likewise: every kind is one of the kind table's, and each
// slot is held to the ones it can have.  The hero is slot 0 in both
// programs, and only the hero turns into 15 (knocked out) or 17 (home), so
// no other slot ever holds 1, 15 or 17; a restart puts slot 0 back to 1, and
// a spawner click fills the lowest free slot, which is never slot 0.
#if defined(GAME_TEST_BUILD)
// The test level holds 0, 4, 8, 9, 10, 11, 13, 14, 18 and 19.  A click makes
// 6 of a ghost, 0 of a spawner and 12 around the bomb (cleared to 0 later);
// a switch flip exchanges 7 and 9, 8 and 10; an obstructed ramp becomes 20
// or 21.  No block (2), no goal (3) and no ceiling corner (22, 23): this
// revision has no corners, and nothing writes 2 or 3.
constexpr uint32_t reachableCodes = setOf({0, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 18, 19, 20, 21});
// No goal, so the hero never gets home; spawned walkers are the only other
// objects.
constexpr uint32_t slot0Kinds = setOf({KindHero, KindHeroHit});
constexpr uint32_t slot1Kinds = setOf({KindNone, KindSpawned});
constexpr uint32_t laterKinds = slot1Kinds;
// A click sets 1 and the next frame's swap makes it 2; the blast timer only
// counts up, from the first bomb click on.
constexpr int32_t highestSwitchState = 2;
constexpr int32_t highestBlastTimer = std::numeric_limits<int32_t>::max();
#else
// The release level holds 0, 2, 3, 14, 18, 19, 22 and 23.  A click clears a
// block to 0 and an obstructed ramp becomes 20 or 21 (and opens again); no
// other action tile is on this level, so neither is anything made from one.
constexpr uint32_t reachableCodes = setOf({0, 2, 3, 14, 18, 19, 20, 21, 22, 23});
// The walker of slot 1 never changes; with no spawner, slots 2 to 200 stay
// free.
constexpr uint32_t slot0Kinds = setOf({KindHero, KindHeroHit, KindHeroHome});
constexpr uint32_t slot1Kinds = setOf({KindWalker});
constexpr uint32_t laterKinds = setOf({KindNone});
// No switch and no bomb on the release level: both stay 0 all run.
constexpr int32_t highestSwitchState = 0;
constexpr int32_t highestBlastTimer = 0;
#endif
constexpr uint32_t kindTable = setOf({0, 1, 2, 3, 5, 6, 7, 8, 10, 12, 13, 15, 17});
static_assert(((slot0Kinds | slot1Kinds | laterKinds) & ~kindTable) == 0);

constexpr uint32_t kindsOf(int slot) {
    return slot == 0 ? slot0Kinds : slot == 1 ? slot1Kinds : laterKinds;
}

// The ranges of the per-slot movement fields.
struct SlotRange {
    const char* name;
    const int32_t* values;
    int32_t low, high;
};
const SlotRange slotRanges[] = {
    {"objDir", objDir, 0, 1},
    {"objFall", objFall, 0, fallFrames},
    {"objPhase", objPhase, -(cellSize - 1), cellSize - 1},
    {"objSlashState", objSlashState, -2, 1},
    {"objBackslashState", objBackslashState, -2, 1},
    {"objBob", objBob, 0, 10},  // the largest entry of the bob tables
};

char failure[256];

bool fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(failure, sizeof failure, format, args);
    va_end(args);
    return false;
}

bool inRange(const char* name, int32_t value, int32_t low, int32_t high) {
    if (within(value, low, high)) return true;
    return fail("%s is %d, outside %d..%d", name, value, low, high);
}

// The state a frame leaves must be one the rules can reach.  Fills `failure`
// and returns false at the first value that breaks an invariant.
bool invariantsHold() {
    for (int e = 0; e < Build::boardSize; e++) {
        if (!inSet(reachableCodes, board[e])) {
            return fail("board element %d holds %d, not a tile code this program can reach", e,
                        board[e]);
        }
    }
    for (int s = 0; s < slotCount; s++) {
        if (!inSet(kindsOf(s), objKind[s])) {
            return fail("slot %d has kind %d, which it cannot have in this program", s, objKind[s]);
        }
    }
    for (const SlotRange& range : slotRanges) {
        for (int s = 0; s < slotCount; s++) {
            if (!within(range.values[s], range.low, range.high)) {
                return fail("slot %d: %s is %d, outside %d..%d", s, range.name, range.values[s],
                            range.low, range.high);
            }
        }
    }
    // A hit sets 2 and the hit-sound step makes it 3 in the same frame.
    if (hitSoundState != 0 && hitSoundState != 3) {
        return fail("hitSoundState is %d at the end of a frame, not 0 or 3", hitSoundState);
    }
    if (animPhase != 0 && animPhase != 30) return fail("animPhase is %d, not 0 or 30", animPhase);
    return inRange("animCounter", animCounter, 0, animPeriodMax) &&
           inRange("slowStep", slowStep, 0, 1) && inRange("fallStep", fallStep, 4, 4) &&
           inRange("switchState", switchState, 0, highestSwitchState) &&
           inRange("blastTimer", blastTimer, 0, highestBlastTimer);
}

// Runs the whole script with the invariants checked after start-up and at the
// end of every frame, and allocations counted from the start of frame 1 to
// the end of the run.
int runChecked(GameRun& game) {
    game.kit = [] { scripted::setRecording(false); };
    int failedAt = -1;
    int framesRun = 0;
    auto stopAt = [&](int frame) {
        allocCount::stop();
        failedAt = frame;
        // End the run at the next loop head; a fault found after start-up is
        // seen inside frame 1's loop head already, so that frame ends unshown.
        scripted::closeAt(frame + 1, frame == 0 ? scripted::ClosePoint::EndOfFrame
                                                : scripted::ClosePoint::LoopHead);
    };
    game.setup = [&] {
        if (!invariantsHold()) return stopAt(0);
        allocCount::start();
    };
    game.afterFrame = [&](int frame) {
        framesRun = frame;
        if (failedAt >= 0) return;
        if (!invariantsHold()) return stopAt(frame);
        if (allocCount::count() > 0) {
            fail("%ld allocations in the frame loop", allocCount::count());
            stopAt(frame);
        }
    };
    const int exitCode = game.run();
    allocCount::stop();

    if (failedAt < 0 && allocCount::count() > 0) {
        failedAt = framesRun;
        fail("%ld allocations after the last frame", allocCount::count());
    }
    if (failedAt < 0 && exitCode != 0) {
        failedAt = framesRun;
        fail("the game ended with exit code %d", exitCode);
    }
    if (failedAt >= 0) {
        std::printf("frame %d: %s\n", failedAt, failure);
        return exitCode != 0 ? exitCode : 1;
    }
    std::printf("%d frames, invariants held, 0 allocations\n", framesRun);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    long every = 1;
    bool check = false;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg == "--every" && i + 1 < argc) {
            every = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--check") {
            check = true;
        } else {
            std::cerr << "usage: " << argv[0] << " [--every N | --check] < input\n";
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
    if (check) return runChecked(game);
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
