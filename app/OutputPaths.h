#pragma once
// Output files are settled before a run reads or writes anything: each must be a file that can
// be made in a folder that exists, and none may be a file the run reads or another output.
// `--trace Map.map` would otherwise empty the level, and `--trace o --record o` would weave two
// streams into one file.
#include <string>
#include <vector>

namespace yr::app {

struct TNamedPath {
    std::string Role; // how the message names it: "--trace", "the level file", ...
    std::string Path;
};

// Raises ECliError naming the option when an output is empty, is a directory, lies in a folder
// that does not exist, or is the same file as an input or another output. Two names are the
// same file when they lead to one file after symbolic links, hard links and the game's
// case-insensitive lookup (an output that would be found in place of an input counts).
void CheckOutputPaths(const std::vector<TNamedPath>& outputs, const std::vector<TNamedPath>& inputs);

// Every file a level may read, named as the game would look for it: the level file, its maze
// picture, its ghost strips and the fixed strips and item pictures, each in `startDir` and in
// `dataDir`. Names that lead nowhere are left out; a level that cannot be read gives just itself.
[[nodiscard]] std::vector<TNamedPath> LevelInputFiles(const std::string& levelFile, const std::string& startDir,
                                                      const std::string& dataDir);

// Writes `bytes` to `path` through a temporary file in the same folder renamed into place, so
// a write that fails leaves the file that was there untouched. Raises ECliError with the
// system's reason.
void ReplaceFileWith(const std::string& path, const std::vector<unsigned char>& bytes);

} // namespace yr::app
