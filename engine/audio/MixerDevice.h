#pragma once
// Shared SDL2_mixer set-up for both backends: one device format for the whole process (SDL_mixer
// keeps a single open device and counts opens), decoding files into chunks, and measuring them.
#include <SDL2/SDL_mixer.h>

#include <cstddef>
#include <string>

namespace eng::mixdev {

// Opens (or counts another user of) the mixer device. dummyDriver: when SDL audio is not yet
// running, start it on the "dummy" driver so nothing reaches a sound card.
bool open(bool dummyDriver, std::string& error);
// Undoes one successful open().
void close();

// Fully decodes a file (WAV, MP3, OGG, ...) into the device format. Null and error on failure.
Mix_Chunk* decodeFile(const std::string& file, std::string& error);
Mix_Chunk* decodeMemory(const void* data, size_t size, std::string& error);
// Length of a decoded chunk in milliseconds at the open device's rate.
double chunkDurationMs(const Mix_Chunk* chunk);

}  // namespace eng::mixdev
