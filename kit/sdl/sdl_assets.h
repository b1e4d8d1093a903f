// Inside of the SDL2 kit: reading the asset files the game names, and
// decoding them in a bounded child.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bounded_child.h"

namespace kit {

struct State;

// Reading the asset files the game names (sdl_asset_files.cpp): the whole
// of a regular file of at most maxBytes, or false after a line in the log.
bool readAsset(const char* operation, const char* file, std::size_t maxBytes, std::vector<std::uint8_t>& bytes);
// A file whose bytes were read but failed their checks.
void refuseAsset(const char* operation, const char* file, const std::string& why);
// The bytes as a stream for SDL's loaders; they must outlive it.
SDL_RWops* readFromMemory(const std::vector<std::uint8_t>& bytes);

// Decoding an asset in a bounded child (sdl_asset_decode.cpp), while the
// window's messages are handled: what the work sent, or nothing after one
// line in the log naming the file.  Once the window is closed, every load
// is refused at once.
std::optional<std::vector<std::uint8_t>> decodeInChild(State& kit, const char* operation, const char* file,
                                                       std::size_t maxAnswerBytes, const ChildWork& work);
// A library's error text as a child's reason for failing: never empty.
std::string failure(const char* error);

}  // namespace kit
