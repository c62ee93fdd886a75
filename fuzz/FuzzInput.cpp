/*
 * Splits text with the engine's own line splitter, eng::splitLines.
 */
#include "FuzzInput.h"

#include "engine/files/Files.h"

namespace lumora::fuzz {

std::vector<std::string> linesOf(std::string_view text) { return eng::splitLines(text); }

}  // namespace lumora::fuzz
