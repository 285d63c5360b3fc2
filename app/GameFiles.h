#pragma once
// The files a run needs, settled once before anything starts: the game's data folder and the
// level to play or check.
#include "app/CommandLine.h"
#include "app/Levels.h"

#include <stdexcept>
#include <string>

namespace yr::app {

struct TGameFiles {
    std::string DataDir;
    TLevelChoice Level;
};

// Why the files could not be settled, with the exit status that says so: 1 when there is no data
// folder (the game cannot run), 2 when the level named on the command line is not there.
class EGameFilesError : public std::runtime_error {
public:
    EGameFilesError(int status, const std::string& message) : std::runtime_error(message), Status(status) {}
    int Status;
};

// The data folder from --data or the usual places (app/DataFolder.h), then the level: the one
// named on the command line; without one, Map.map in the current directory, or the game's own
// when there is none (DefaultLevel). Raises EGameFilesError.
[[nodiscard]] TGameFiles FindGameFiles(const TCommandLine& cl);

} // namespace yr::app
