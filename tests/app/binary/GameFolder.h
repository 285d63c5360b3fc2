#pragma once
// The real yulerunner binary, run in a folder of its own with a level the test writes, the way a
// player runs it: a copy of the program beside its level, so the game's habit of looking for
// strips in its own directory finds the test's strips and nothing else.
#include "support/TestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace yr::app::test {

// The binary under test, from the command line of the test program.
[[nodiscard]] const std::string& BinaryPath();

struct RunResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

class GameFolder {
public:
    // Writes the standard small level with `mapText` as its Map.map.
    explicit GameFolder(const std::string& mapText);

    [[nodiscard]] const std::filesystem::path& Path() const { return dir_.Path(); }
    [[nodiscard]] const yr::test::ScopedLevelDir& Dir() const { return dir_; }
    void WriteText(const std::string& name, const std::string& text) const { dir_.WriteText(name, text); }

    // Runs the binary in the folder with no display and no message boxes. With `limitSeconds`,
    // a run that is still going after that long is stopped, with status 124.
    [[nodiscard]] RunResult Run(const std::vector<std::string>& args, int limitSeconds = 0) const;
    // The trace file's lines.
    [[nodiscard]] std::vector<std::string> Lines(const std::string& name) const;

private:
    yr::test::ScopedLevelDir dir_;
};

} // namespace yr::app::test
