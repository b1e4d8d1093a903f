// The SDL2 kit: sound effects and music.
#include "kit.h"
#include "sdl_state.h"

#include <cstring>
#include <utility>

#include <unistd.h>

namespace kit {
namespace {

// Each voice takes one mixer channel of its own, so this also caps how many channels a single
// sound can claim.
constexpr int kMaxVoices = 32;

// General MIDI patches for SDL_mixer's built-in Timidity.  FluidSynth with
// its sound font takes a noticeable while to load and reports a tune as
// playing for seconds after it has ended.
constexpr const char* kTimidityConfig = "/etc/timidity/freepats.cfg";

// Opens SDL's audio subsystem, then the mixer in stereo with a 1024-sample buffer. If the mixer
// fails, the subsystem is shut again, so the retry with the dummy driver in startSound starts from
// nothing.
bool openAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// A handle is kSoundHandleBase plus an index into kit.sounds: the base itself is the first sound
// loaded. Any handle below the base or past the last sound gives nullptr.
Sound* findSound(State& kit, int handle) {
    const int index = handle - kSoundHandleBase;
    if (index < 0 || index >= static_cast<int>(kit.sounds.size())) return nullptr;
    return &kit.sounds[static_cast<std::size_t>(index)];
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
    const int formats = MIX_INIT_MID | MIX_INIT_OGG;
    if ((Mix_Init(formats) & formats) != formats) {
        logLine("StartKit: MIDI or Ogg support missing: %s", Mix_GetError());
    }
    // Kept even when some formats failed to start, so Mix_Quit still runs when the State is
    // destroyed.
    kit.mixerLibrary = Started(Mix_Quit);

    if (!openAudioDevice()) {
        // No sound card: mix into nothing so every sound call still works.
        logLine("StartKit: no sound device (%s); running silent", SDL_GetError());
        // Override priority lets the dummy driver win over any driver already chosen; the hint is
        // reset afterwards so it applies to this one open only.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const bool opened = openAudioDevice();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!opened) {
            logLine("StartKit: sound did not start at all: %s", SDL_GetError());
            return;
        }
    }
    // audioDevice is declared after mixerLibrary in State, so Mix_CloseAudio runs before Mix_Quit.
    kit.audioDevice = Started(Mix_CloseAudio);
    kit.audioOpen = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    kit.audioDummy = driver == nullptr || std::strcmp(driver, "dummy") == 0;
    // Channels start at zero; each OpenSoundFile adds its own voices to the count.
    kit.mixerChannels = 0;
    Mix_AllocateChannels(0);
    logLine("audio driver %s", driver != nullptr ? driver : "none");
}

// Music and every channel are halted before the tune and chunks are freed, so nothing is freed
// while the mixer still plays it. The device itself stays open until audioDevice is destroyed.
void stopSound(State& kit) {
    if (!kit.audioOpen) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    kit.music.reset();
    kit.sounds.clear();
}

}  // namespace kit

using kit::running;

// Example: a first sound with 3 voices gets channels 0 to 2 and handle kSoundHandleBase. A second
// sound with 2 voices gets channels 3 and 4, and 5 channels are allocated in all.
int OpenSoundFile(const char* file, int voices, int /*flags*/) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    if (file == nullptr) {
        kit::logLine("OpenSoundFile: no file name");
        return -1;
    }
    if (!kit->audioOpen) {
        kit::logLine("OpenSoundFile: \"%s\": no sound", file);
        return -1;
    }
    if (voices < 1 || voices > kit::kMaxVoices) {
        kit::logLine("OpenSoundFile: \"%s\": %d voices (1 to %d allowed)", file, voices, kit::kMaxVoices);
        return -1;
    }
    kit::ChunkPtr chunk(Mix_LoadWAV(file));
    if (!chunk) {
        kit::logLine("OpenSoundFile: \"%s\" did not load: %s", file, Mix_GetError());
        return -1;
    }
    // The chunk is already loaded here; returning frees it through ChunkPtr.
    if (kit->sounds.size() >= static_cast<std::size_t>(kit::kHandleRange)) {
        kit::logLine("OpenSoundFile: \"%s\": too many sounds", file);
        return -1;
    }
    kit::Sound sound;
    sound.chunk = std::move(chunk);
    sound.firstChannel = kit->mixerChannels;
    sound.voices = voices;
    kit->mixerChannels += voices;
    Mix_AllocateChannels(kit->mixerChannels);
    kit->sounds.push_back(std::move(sound));
    return kit::kSoundHandleBase + static_cast<int>(kit->sounds.size()) - 1;
}

// A nonzero once plays the sound a single time (0 extra loops); zero loops it until the channel is
// halted.
int StartSound(int handle, int once, int /*fromStart*/) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    kit::Sound* sound = kit::findSound(*kit, handle);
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

// The current tune is stopped and freed before anything is checked, so even a failed call leaves
// no music playing. A nonzero once plays the tune one time; zero loops it.
int StartMusicFile(const char* file, int once) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    if (kit->audioOpen) {
        Mix_HaltMusic();
        kit->music.reset();
    }
    if (file == nullptr) {
        kit::logLine("StartMusicFile: no file name");
        return -1;
    }
    if (!kit->audioOpen) {
        kit::logLine("StartMusicFile: \"%s\": no sound", file);
        return -1;
    }
    kit::MusicPtr music(Mix_LoadMUS(file));
    if (!music) {
        kit::logLine("StartMusicFile: \"%s\" did not load: %s", file, Mix_GetError());
        return -1;
    }
    if (Mix_PlayMusic(music.get(), once != 0 ? 1 : -1) != 0) {
        kit::logLine("StartMusicFile: \"%s\" did not play: %s", file, Mix_GetError());
        return -1;
    }
    // The tune is kept only once it is playing; on any earlier return MusicPtr frees it.
    kit->music = std::move(music);
    return 0;
}

// Returns 0 even when there is no audio device, since there is then nothing to halt.
int HaltMusic() {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    if (kit->audioOpen) {
        Mix_HaltMusic();
        kit->music.reset();
    }
    return 0;
}
