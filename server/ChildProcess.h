#pragma once
// One program run to its end with a text on its standard input, its output kept up to a bound and
// a wall-clock deadline after which it is killed. Whatever the child does (loops, crashes,
// floods its output) the caller gets an answer by the deadline and keeps no process behind.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace yr::server {

struct TChildRun {
    std::vector<std::string> Argv{}; // Argv[0] is the program's path
    std::string Input{};             // written to its standard input, which is then closed
    std::chrono::milliseconds Deadline{10'000};
    std::size_t MaxOutput = 64 * 1024; // of stdout and of stderr each; the rest is read and dropped
};

struct TChildResult {
    bool Started = false; // false: it could not be started (see Error)
    bool Exited = false;  // ended by exit(); ExitStatus holds its status
    int ExitStatus = 0;
    int Signal = 0;        // ended by this signal
    bool TimedOut = false; // killed by us at the deadline
    std::string Out{};
    std::string Err{};
    bool OutCut = false; // more than MaxOutput came on stdout
    std::string Error{}; // why it could not be started
};

[[nodiscard]] TChildResult RunChild(const TChildRun& run);

} // namespace yr::server
