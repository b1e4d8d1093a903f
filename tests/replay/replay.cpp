// Replays scripted input through the program's real entry function and frame
// loop against the scripted kit, and writes the game state after start-up and
// after each frame as one JSON object per line.
//
//   replay_brenvik [--every N] < input
//   replay_brenvik --check < input
//
// Each input line is "x y buttons space escape [count]": the mouse position,
// the mouse buttons (bit 0 left, 1 right, 2 middle: 0 to 7), the space and
// Escape keys (0 or 1), held for `count` frames (default 1, at most
// 100000000).  "#" starts a comment.  Every field is a whole decimal number,
// and a line is at most 4096 characters.  After the last scripted frame the
// window counts as closed.
//
// The input is streamed: a line is read once the frames of the line before
// have run and been written, so output comes while the input is still being
// written, and lines the run never reaches (after Escape) are never read.
// Nothing grows with the input: a long count, or endless lines that run no
// frame, cost no memory.
//
// --check writes no state.  It runs without the kit's records and checks the
// game's invariants at the end of every frame, and that the frame loop never
// allocates (the kit's reading of asset files aside); it prints one summary
// line, or the first failure and exits 1.
//
// The game runs in a fresh folder under $TMPDIR (/tmp when unset), removed on
// every way out.  Exit status: the game's own (0 for a run that ended), 1 for
// a --check failure, 2 when the tool could not do its work (bad arguments,
// refused before anything runs; a bad input line, refused once the frames of
// the lines before it have run and been written; a failed read of the input;
// no working folder; stdout failed), each with one line on stderr.  SIGINT,
// SIGTERM, SIGHUP, and a reader of stdout that goes away, end the run at the
// next frame boundary, or at once while the tool waits for input; the
// process then dies of that signal (SIGPIPE for the reader).
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "alloc_count.h"
#include "game.h"
#include "game_run.h"
#include "scripted_kit.h"

namespace {

// --- ways out ---
//
// The working folder goes when the GameRun does, so every way out must end
// the game's run and leave through main's return.  A stop signal or a failed
// write to stdout only notes itself here; the frame's end then closes the
// window, and main ends the process the way the signal would have once the
// folder is gone.

volatile std::sig_atomic_t stopSignal = 0;  // the signal that asked to stop, or 0
int writeError = 0;                         // errno of the first failed write to stdout, or 0
bool pipeSignalIgnored = false;             // SIGPIPE was ignored from the start

void noteStopSignal(int signal) { stopSignal = signal; }

bool ignoredFromStart(int signal) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_IGN;
}

// From here on SIGINT, SIGTERM and SIGHUP only note themselves (one ignored
// from the start stays ignored), and a reader that goes away shows as EPIPE
// from a write instead of killing the process.  No SA_RESTART, so that a
// write blocked on a full pipe returns and the run can stop.
void catchStopSignals() {
    struct sigaction note {};
    note.sa_handler = noteStopSignal;
    sigemptyset(&note.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        if (!ignoredFromStart(signal)) sigaction(signal, &note, nullptr);
    }
    pipeSignalIgnored = ignoredFromStart(SIGPIPE);
    std::signal(SIGPIPE, SIG_IGN);
}

bool stopping() { return stopSignal != 0 || writeError != 0; }

// A reader that went away ends the process by SIGPIPE, as a plain write would
// have, unless whoever started it ignores SIGPIPE: then it is a failed write.
bool endsBySigpipe() { return writeError == EPIPE && !pipeSignalIgnored; }

// Sends out what stdout holds so far, noting a failure as writeFrame does.
void flushOutput() {
    errno = 0;
    if (std::fflush(stdout) != 0 && !writeError) writeError = errno ? errno : EIO;
}

// Closes the window at the next frame boundary.  Frame 0 is seen inside
// frame 1's loop head, so that frame ends unshown.
void endRunAfter(int frame) {
    scripted::closeAt(frame + 1, frame == 0 ? scripted::ClosePoint::EndOfFrame
                                            : scripted::ClosePoint::LoopHead);
}

// Ends the process by `signal`, as if it had arrived with its default action.
[[noreturn]] void endBy(int signal) {
    std::fflush(stderr);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}

// --- the state of one frame, as one JSON line ---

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
    if (stopping()) return;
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
    errno = 0;
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) {
        writeError = errno ? errno : EIO;
    }
}

// --- the script, read as the frames need it ---

// One line of input: the fields, a comment and room to spare.  A longer line
// is refused rather than gathered, so that no input can make the tool grow.
constexpr size_t longestLine = 4096;

// The fields of an input line, in order, and the values each may take.
struct Field {
    const char* name;
    long long low, high;
};
constexpr Field lineFields[] = {
    {"x", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
    {"y", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
    {"buttons", 0, 7},  // bit 0 left, bit 1 right, bit 2 middle
    {"space", 0, 1},
    {"escape", 0, 1},
    {"count", 0, 100'000'000},
};
constexpr size_t fieldCount = std::size(lineFields);
// Frame numbers are ints; however many lines there are, they stay well
// within one.
constexpr long long maxScriptFrames = 2'000'000'000;

// Reads `text` as a whole decimal number, an optional minus sign and digits
// with nothing before or after, within [low, high].
bool wholeNumber(std::string_view text, long long low, long long high, long long& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && stop == end && value >= low && value <= high;
}

// The blank-separated words of a line: how many there are, and the first
// ones, as many as `found` holds.
template <size_t N>
size_t words(std::string_view line, std::string_view (&found)[N]) {
    constexpr std::string_view blanks = " \t\r\v\f";
    size_t count = 0;
    for (size_t at = line.find_first_not_of(blanks); at != std::string_view::npos;
         at = line.find_first_not_of(blanks, at)) {
        const size_t end = std::min(line.find_first_of(blanks, at), line.size());
        if (count < N) found[count] = line.substr(at, end - at);
        count++;
        at = end;
    }
    return count;
}

// The input, a line at a time, each one read only once the frames of the
// one before have run: in fixed memory, with no allocation, and ended at
// once by a stop signal even while it waits for more.
class Script {
public:
    // The next line that holds frames: its input and count.  False at the
    // end of the input, at a stop signal, and at a bad line or a failed read
    // (failed() then, after one line on stderr).
    bool next(scripted::FrameInput& input, int& count) {
        for (;;) {
            std::string_view line;
            switch (readLine(line)) {
                case Got::Line: break;
                case Got::End: return false;
                case Got::TooLong:
                    return refuse("line %lld: longer than %zu characters", lineNumber_, longestLine);
                case Got::Failed: return refuse("reading the input failed: %s", std::strerror(errno));
            }
            if (!parse(line.substr(0, line.find('#')), input, count)) return false;
            if (count > 0) return true;
        }
    }
    bool failed() const { return failed_; }

private:
    enum class Got { Line, End, TooLong, Failed };

    bool refuse(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        std::vfprintf(stderr, format, args);
        va_end(args);
        std::fputc('\n', stderr);
        failed_ = true;
        return false;
    }

    // Reads a line's fields; false after the message when they are bad.  A
    // line with no fields is a count of 0.
    bool parse(std::string_view line, scripted::FrameInput& input, int& count) {
        std::string_view fields[fieldCount];
        const size_t found = words(line, fields);
        count = 0;
        if (found == 0) return true;
        if (found < fieldCount - 1 || found > fieldCount) {
            return refuse("line %lld: expected x y buttons space escape [count], not %zu fields", lineNumber_,
                          found);
        }
        long long values[fieldCount] = {0, 0, 0, 0, 0, 1};
        for (size_t i = 0; i < found; i++) {
            const Field& field = lineFields[i];
            if (!wholeNumber(fields[i], field.low, field.high, values[i])) {
                return refuse("line %lld: %s must be a whole number from %lld to %lld, not \"%.*s\"", lineNumber_,
                              field.name, field.low, field.high, static_cast<int>(fields[i].size()),
                              fields[i].data());
            }
        }
        frames_ += values[5];
        if (frames_ > maxScriptFrames) {
            return refuse("line %lld: the script runs past %lld frames", lineNumber_, maxScriptFrames);
        }
        input.x = static_cast<int>(values[0]);
        input.y = static_cast<int>(values[1]);
        input.buttons = static_cast<int>(values[2]);
        input.space = values[3] != 0;
        input.escape = values[4] != 0;
        count = static_cast<int>(values[5]);
        return true;
    }

    // The next line, without its newline; the last one may lack it.
    Got readLine(std::string_view& line) {
        lineNumber_++;
        size_t length = 0;
        for (;;) {
            if (start_ == end_) {
                const Got filled = fill();
                if (filled == Got::End && length > 0) break;
                if (filled != Got::Line) return filled;
            }
            const char* from = buffer_ + start_;
            const char* newline = static_cast<const char*>(std::memchr(from, '\n', end_ - start_));
            const size_t taken = static_cast<size_t>((newline ? newline : buffer_ + end_) - from);
            if (length + taken > longestLine) return Got::TooLong;
            std::memcpy(line_ + length, from, taken);
            length += taken;
            start_ += taken + (newline ? 1 : 0);
            if (newline) break;
        }
        line = std::string_view(line_, length);
        return Got::Line;
    }

    // Refills the buffer from stdin: Line when it holds bytes again.  The
    // frames written so far go out first, since more input may be a while.
    // The wait for input is ended by a stop signal, which counts as the
    // end: the signals are held back from the check until the wait, so that
    // one cannot slip in between and leave the tool waiting.
    Got fill() {
        flushOutput();
        if (writeError) return Got::End;
        sigset_t stops, before;
        sigemptyset(&stops);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, signal);
        for (;;) {
            sigprocmask(SIG_BLOCK, &stops, &before);
            pollfd in{STDIN_FILENO, POLLIN, 0};
            const int ready = stopSignal ? 0 : ppoll(&in, 1, nullptr, &before);
            const int pollError = errno;
            sigprocmask(SIG_SETMASK, &before, nullptr);
            if (stopSignal) return Got::End;
            if (ready < 0 && pollError != EINTR) {
                errno = pollError;
                return Got::Failed;
            }
            if (ready <= 0) continue;
            const ssize_t got = read(STDIN_FILENO, buffer_, sizeof buffer_);
            if (got > 0) {
                start_ = 0;
                end_ = static_cast<size_t>(got);
                return Got::Line;
            }
            if (got == 0) return Got::End;
            if (errno != EINTR && errno != EAGAIN) return Got::Failed;
        }
    }

    char buffer_[65536];
    size_t start_ = 0, end_ = 0;  // the bytes of buffer_ not yet taken
    char line_[longestLine];
    long long lineNumber_ = 0;
    long long frames_ = 0;
    bool failed_ = false;
};

Script script;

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

// Runs the script, with the kit recording nothing, the invariants
// checked after start-up and at the end of every frame, and allocations
// counted from the start of frame 1 to the end of the run.  A stop signal
// or a bad line ends the run without a summary.
int runChecked(GameRun& game) {
    int failedAt = -1;
    int framesRun = 0;
    auto stopAt = [&](int frame) {
        allocCount::stop();  // closing the window allocates
        failedAt = frame;
        endRunAfter(frame);
    };
    game.setup = [&] {
        if (!invariantsHold()) return stopAt(0);
        allocCount::start();
    };
    game.afterFrame = [&](int frame) {
        framesRun = frame;
        if (failedAt >= 0) return;
        if (stopSignal) return stopAt(frame);
        if (!invariantsHold()) return stopAt(frame);
        if (allocCount::count() > 0) {
            fail("%ld allocations in the frame loop", allocCount::count());
            stopAt(frame);
        }
    };
    const int exitCode = game.run();
    allocCount::stop();
    if (stopSignal || script.failed()) return exitCode;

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

// Writes frame 0 and every `every`th frame; a stop signal or a failed write
// ends the run at the frame's end.  Frame 0 goes out with frame 1, or at the
// end when no line runs a frame; a bad line before any frame ran leaves
// nothing written.
int runWritten(GameRun& game, long long every) {
    bool startWritten = false;
    game.setup = [&] {
        writeFrame(0);
        startWritten = true;
        scripted::clearRecords();
    };
    game.afterFrame = [&](int frame) {
        if (frame % every == 0) writeFrame(frame);
        scripted::clearRecords();
        if (stopping()) endRunAfter(frame);
    };
    const int exitCode = game.run();
    if (!startWritten && exitCode == 0 && !script.failed()) writeFrame(0);
    return exitCode;
}

// Everything but the last way out: the GameRun, and with it the working
// folder, is gone when this returns.
int replay(int argc, char** argv) {
    long long every = 1;
    bool check = false;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg == "--every" && i + 1 < argc) {
            if (!wholeNumber(argv[++i], 1, std::numeric_limits<int32_t>::max(), every)) {
                std::cerr << "--every must be a whole number from 1 to "
                          << std::numeric_limits<int32_t>::max() << ", not \"" << argv[i] << "\"\n";
                return 2;
            }
        } else if (arg == "--check") {
            check = true;
        } else {
            std::cerr << "usage: " << argv[0] << " [--every N | --check] < input\n";
            return 2;
        }
    }

    GameRun game;
    game.withAssets = true;
    game.kit = [&] {
        scripted::streamFrames([](scripted::FrameInput& input, int& count) { return script.next(input, count); });
        scripted::setRecording(!check);
        // Reading and checking the files the game names is the kit's work,
        // as in the SDL kit: not the game's allocations.
        scripted::onFileWork(allocCount::pause);
    };
    catchStopSignals();
    int exitCode = 0;
    try {
        exitCode = check ? runChecked(game) : runWritten(game, every);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 2;
    }
    flushOutput();
    if (writeError && !endsBySigpipe() && !stopSignal) {
        std::cerr << "writing the output failed: " << std::strerror(writeError) << "\n";
        return 2;
    }
    return script.failed() ? 2 : exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    const int exitCode = replay(argc, argv);
    if (stopSignal) endBy(stopSignal);
    if (endsBySigpipe()) endBy(SIGPIPE);
    return exitCode;
}
