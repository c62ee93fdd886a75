#pragma once
// 16-bit mono PCM WAV files, as the stand-in generators and speech write them.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

std::vector<uint8_t> makeWav(const std::vector<int16_t>& samples, int sampleRate);
// Writes bytes to a temporary file beside path and renames it into place, so a reader never sees
// half a file. Creates missing parent folders.
bool writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace eng
