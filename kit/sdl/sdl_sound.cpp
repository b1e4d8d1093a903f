// The SDL2 kit: sound effects and music.
#include "asset_checks.h"
#include "kit.h"
#include "sdl_state.h"

#include <glob.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace kit {
namespace {

// General MIDI patches for SDL_mixer's built-in Timidity.  FluidSynth with
// its sound font takes a noticeable while to load and reports a tune as
// playing for seconds after it has ended.
constexpr const char* kTimidityConfig = "/etc/timidity/freepats.cfg";

// Sound servers and cards that are there to be asked.  Asking ALSA for a
// card that does not exist fills the terminal with its complaints, so a
// machine without one is not asked.
bool anyFileMatches(const std::string& pattern) {
    glob_t found{};
    const bool any = glob(pattern.c_str(), GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

// The audio drivers to try, in SDL's own order, leaving out those with
// nothing to talk to; empty when SDL_AUDIODRIVER already decides.
std::string audioDrivers() {
    if (std::getenv("SDL_AUDIODRIVER") != nullptr) return "";
    std::string drivers;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = runtime != nullptr ? runtime : "";
    if (std::getenv("PULSE_SERVER") != nullptr || (!folder.empty() && access((folder + "/pulse/native").c_str(), F_OK) == 0)) {
        drivers += "pulseaudio,";
    }
    if (!folder.empty() && anyFileMatches(folder + "/pipewire-*")) drivers += "pipewire,";
    if (anyFileMatches("/dev/snd/pcmC*")) drivers += "alsa,";
    if (anyFileMatches("/dev/dsp*")) drivers += "dsp,";
    return drivers.empty() ? "dummy" : drivers.substr(0, drivers.size() - 1);
}

bool openAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

MixerFormat mixerFormat() {
    MixerFormat format;
    Uint16 sampleFormat = AUDIO_S16SYS;
    if (Mix_QuerySpec(&format.rate, &sampleFormat, &format.channels) == 0) return format;
    format.bytesPerSample = SDL_AUDIO_BITSIZE(sampleFormat) / 8;
    return format;
}

// The work of the bounded children that decode sounds and try tunes.
// Neither frees what it loaded: freeing a chunk or a tune takes the audio
// lock, which the audio thread may have held when the child was made, and
// then holds for good in the child.  The child's memory goes as it leaves.
std::string decodeSamples(const std::vector<std::uint8_t>& bytes, const ChildAnswer& answer) {
    const Mix_Chunk* chunk = Mix_LoadWAV_RW(readFromMemory(bytes), 1);
    if (chunk == nullptr) return failure(Mix_GetError());
    answer.send(chunk->abuf, chunk->alen);
    return "";
}

std::string tryTune(const std::vector<std::uint8_t>& bytes) {
    const Mix_Music* tried = Mix_LoadMUSType_RW(readFromMemory(bytes), MUS_MID, 1);
    return tried != nullptr ? "" : failure(Mix_GetError());
}

}  // namespace

void startSound(State& kit) {
    // A cut-off WAV is a broken asset, not a shorter sound.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    SDL_SetHint("SDL_MIXER_DISABLE_FLUIDSYNTH", "1");
    if (access(kTimidityConfig, R_OK) == 0) {
        Mix_SetTimidityCfg(kTimidityConfig);
    } else {
        logLine("StartKit: %s is missing; MIDI music may stay silent", kTimidityConfig);
    }
    // A library format that fails to start only costs that format.
    const int formats = MIX_INIT_MID;
    if ((Mix_Init(formats) & formats) != formats) logLine("StartKit: MIDI support missing: %s", Mix_GetError());
    kit.mixerLibrary = Started(Mix_Quit);

    const std::string drivers = audioDrivers();
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
    if (drivers == "dummy") logLine("StartKit: no sound server or card; running silent");
    if (!openAudioDevice()) {
        // No sound card: mix into nothing so every sound call still works.
        logLine("StartKit: no sound device (%s); running silent", SDL_GetError());
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const bool opened = openAudioDevice();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!opened) {
            logLine("StartKit: sound did not start at all: %s", SDL_GetError());
            return;
        }
    }
    kit.audioDevice = Started(Mix_CloseAudio);
    kit.audioOpen = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    kit.audioDummy = driver == nullptr || std::strcmp(driver, "dummy") == 0;
    kit.mixerChannels = 0;
    Mix_AllocateChannels(0);
    logLine("audio driver %s", driver != nullptr ? driver : "none");
}

void stopSound(State& kit) {
    if (!kit.audioOpen) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    kit.music.reset();
    kit.musicBytes.clear();
    kit.sounds.clear();
}

}  // namespace kit

using kit::running;

int OpenSoundFile(const char* file, int voices, int /*flags*/) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    if (file != nullptr && !kit->audioOpen) {
        kit::logLine("OpenSoundFile: \"%s\": no sound", file);
        return -1;
    }
    if (voices < 1 || voices > kMaxVoices) {
        kit::logLine("OpenSoundFile: \"%s\": %d voices (1 to %d allowed)", file != nullptr ? file : "", voices,
                     kMaxVoices);
        return -1;
    }
    std::vector<std::uint8_t> bytes;
    if (!kit::readAsset("OpenSoundFile", file, kit::kMaxSoundFileBytes, bytes)) return -1;
    // Only a WAV sound reaches the decoder, and only one that stays small
    // once turned into the mixer's format.
    const kit::SoundCheck check = kit::checkWave(bytes, kit::mixerFormat());
    if (!check.ok) {
        kit::refuseAsset("OpenSoundFile", file, check.why);
        return -1;
    }
    // Decoded in a bounded child, which sends back the samples in the
    // mixer's format; the sound plays from them here.
    auto samples = kit::decodeInChild(*kit, "OpenSoundFile", file, kit::kMaxDecodedSoundBytes,
                                      [&](const kit::ChildAnswer& answer) { return kit::decodeSamples(bytes, answer); });
    if (!samples) return -1;
    kit::Sound sound;
    sound.samples = std::move(*samples);
    sound.chunk.reset(Mix_QuickLoad_RAW(sound.samples.data(), static_cast<Uint32>(sound.samples.size())));
    if (!sound.chunk) {
        kit::logLine("OpenSoundFile: \"%s\" did not load: %s", file, Mix_GetError());
        return -1;
    }
    sound.firstChannel = kit->mixerChannels;
    sound.voices = voices;
    const int handle = kit::added(kit->sounds, kit::kSoundHandleBase, std::move(sound));
    if (handle < 0) {
        kit::logLine("OpenSoundFile: \"%s\": too many sounds", file);
        return -1;
    }
    kit->mixerChannels += voices;
    Mix_AllocateChannels(kit->mixerChannels);
    return handle;
}

int StartSound(int handle, int once, int /*fromStart*/) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    kit::Sound* sound = kit::named(kit->sounds, kit::kSoundHandleBase, handle);
    if (sound == nullptr) return -1;
    // Voices take turns; one still sounding is cut off and starts over.
    const int channel = sound->firstChannel + sound->nextVoice;
    sound->nextVoice = (sound->nextVoice + 1) % sound->voices;
    Mix_HaltChannel(channel);
    if (Mix_PlayChannel(channel, sound->chunk.get(), once != 0 ? 0 : -1) < 0) {
        kit::logLine("StartSound: %s", Mix_GetError());
        return -1;
    }
    return 0;
}

int StartMusicFile(const char* file, int once) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    if (kit->audioOpen) Mix_HaltMusic();
    if (file != nullptr && !kit->audioOpen) {
        kit::logOnce("StartMusicFile: \"" + std::string(file) + "\": no sound");
        return -1;
    }
    std::vector<std::uint8_t> bytes;
    if (!kit::readAsset("StartMusicFile", file, kit::kMaxMusicFileBytes, bytes)) return -1;
    // The game starts the same tune again at every restart, once a frame
    // while the key is held: a tune already loaded plays again from its
    // start, and one the synthesizer could not load is not tried again.
    if (!kit->music || bytes != kit->musicBytes) {
        // The synthesizer gets only a well-formed standard MIDI file of a
        // sensible length: a broken one can keep it busy, eating memory,
        // for as long as the length it claims.
        const kit::MusicCheck check = kit::checkMidi(bytes);
        if (!check.ok) {
            kit::refuseAsset("StartMusicFile", file, check.why);
            return -1;
        }
        if (bytes == kit->refusedMusic) return -1;
        // A tune cannot be handed over from another process: the
        // synthesizer first reads it in a bounded child, and here only
        // once that has gone well.
        const auto trial = kit::decodeInChild(*kit, "StartMusicFile", file, 0,
                                              [&](const kit::ChildAnswer&) { return kit::tryTune(bytes); });
        if (!trial) {
            kit->refusedMusic = std::move(bytes);
            return -1;
        }
        kit::MusicPtr music(Mix_LoadMUSType_RW(kit::readFromMemory(bytes), MUS_MID, 1));
        if (!music) {
            kit::logOnce("StartMusicFile: \"" + std::string(file) + "\" did not load: " + Mix_GetError());
            kit->refusedMusic = std::move(bytes);
            return -1;
        }
        kit->music = std::move(music);        // the old tune goes before the bytes it played from
        kit->musicBytes = std::move(bytes);
    }
    if (Mix_PlayMusic(kit->music.get(), once != 0 ? 1 : -1) != 0) {
        kit::logOnce("StartMusicFile: \"" + std::string(file) + "\" did not play: " + Mix_GetError());
        return -1;
    }
    return 0;
}

int HaltMusic() {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    if (kit->audioOpen) Mix_HaltMusic();
    return 0;
}
