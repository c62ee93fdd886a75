#pragma once
// Starting desktop helper programs (the link opener, the mail client) without a shell.
// The argument vector goes to the program exactly as given: no word splitting, no globbing,
// no variable expansion, so text that came from outside cannot turn into a command.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace eng {

// Starts argv[0] (looked up on PATH when it has no slash) with the remaining elements as its
// arguments and returns whether the program could be started. It never waits for the program;
// the child is reaped in the background so it leaves no zombie.
using ProcessLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// The real launcher: posix_spawnp, stdin from /dev/null.
bool spawnDetached(const std::vector<std::string>& argv);

// Finds an executable by name on PATH (or checks the path when it has a slash). Empty when
// there is none.
std::filesystem::path findExecutable(const std::string& name);

}  // namespace eng
