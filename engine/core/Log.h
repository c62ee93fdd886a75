#pragma once
// Diagnostic output. Lines go to stderr; tests can capture them or silence them.
#include <functional>
#include <string>

namespace eng {

void logLine(const std::string& line);
// Replaces the sink (nullptr restores stderr). Returns nothing; used by tests.
void setLogSink(std::function<void(const std::string&)> sink);
// Quiet: lines meant for stderr are dropped (a sink set with setLogSink still gets them).
void setLogQuiet(bool quiet);
bool logQuiet();

}  // namespace eng
