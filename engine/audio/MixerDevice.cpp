#include "engine/audio/MixerDevice.h"

#include <SDL2/SDL.h>

#include <mutex>

namespace eng::mixdev {
namespace {

std::mutex g_mutex;
int g_opens = 0;
bool g_decodersLoaded = false;

constexpr int kRate = 44100;
constexpr int kOutChannels = 2;
constexpr int kChunkSize = 1024;

// A chunk with no samples, or a decoder that returned garbage, is not a usable clip.
Mix_Chunk* checked(Mix_Chunk* chunk, std::string& error) {
  if (!chunk) {
    error = SDL_GetError();
    if (error.empty()) error = "cannot decode";
    return nullptr;
  }
  if (chunk->alen == 0) {
    Mix_FreeChunk(chunk);
    error = "no audio in file";
    return nullptr;
  }
  return chunk;
}

// Decodes and always closes the source ourselves: SDL_mixer 2.6 leaks the source when asked to
// free it and an MP3-looking file fails to decode.
Mix_Chunk* decodeRW(SDL_RWops* rw, std::string& error) {
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
  SDL_RWclose(rw);
  return checked(chunk, error);
}

}  // namespace

bool open(bool dummyDriver, std::string& error) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const bool audioWasRunning = SDL_WasInit(SDL_INIT_AUDIO) != 0;
  if (dummyDriver && !audioWasRunning) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  }
  const int initRc = SDL_InitSubSystem(SDL_INIT_AUDIO);
  if (dummyDriver && !audioWasRunning) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (initRc != 0) {
    error = std::string("SDL audio: ") + SDL_GetError();
    return false;
  }
  if (!g_decodersLoaded) {
    // Mix_Init does not stack and is left loaded for the life of the process.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    g_decodersLoaded = true;
  }
  // Every open asks for the same format, so SDL_mixer counts it instead of reopening.
  if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, kOutChannels, kChunkSize) != 0) {
    error = std::string("Mix_OpenAudio: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  ++g_opens;
  return true;
}

void close() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_opens <= 0) return;
  --g_opens;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* decodeFile(const std::string& file, std::string& error) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) {
    error = SDL_GetError();
    return nullptr;
  }
  return decodeRW(rw, error);
}

Mix_Chunk* decodeMemory(const void* data, size_t size, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) {
    error = SDL_GetError();
    return nullptr;
  }
  return decodeRW(rw, error);
}

double chunkDurationMs(const Mix_Chunk* chunk) {
  int freq = 0;
  int channels = 0;
  Uint16 format = 0;
  if (!chunk || Mix_QuerySpec(&freq, &format, &channels) == 0 || freq <= 0 || channels <= 0) return 0;
  const int bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
  if (bytesPerFrame <= 0) return 0;
  const double frames = static_cast<double>(chunk->alen / static_cast<Uint32>(bytesPerFrame));
  return frames * 1000.0 / freq;
}

}  // namespace eng::mixdev
