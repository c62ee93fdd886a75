#pragma once
// Diagnostic output. Lines go to stderr; tests can capture them or silence them.
#include <functional>
#include <string>

namespace eng {

void logLine(const std::string& line);
// Replaces the sink (nullptr restores stderr). Returns nothing; used by tests.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace eng
