#pragma once
// Output files are settled before a run reads or writes anything: each must be a file that can
// be made in a folder that exists, and none may be a file the run reads or another output.
// `--trace Map.map` would otherwise empty the level, and `--trace o --record o` would weave two
// streams into one file.
#include "app/CliError.h"

#include <string>
#include <string_view>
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

// The exit status of a run that could not write one of its outputs, whichever it was.
inline constexpr int kOutputFailedStatus = 1;

// An output that could not be opened, written or put in place; what() names the file and says
// why.
class EOutputError : public ECliError {
public:
    using ECliError::ECliError;
};

// One output of a run. A run never destroys what an output's name stood for:
// - a regular file, or a name with nothing there yet, is written into a temporary file in the
//   same folder that is synced and renamed over the name only by Commit(), so a run that fails
//   leaves the old file exactly as it was;
// - a symbolic link is followed, and the file it leads to is written that same way, so the
//   link stays a link;
// - a device or a named pipe is written through: opened as it is, never created, emptied,
//   removed or replaced (a pipe nobody reads is refused rather than waited on); so is
//   anything under /dev and /proc (/dev/stdout, say), where no file is ever made.
class TOutputFile {
public:
    // `noun` names the output in messages: "the trace", "the replay", ... Raises EOutputError
    // when the output cannot be opened.
    TOutputFile(std::string path, std::string noun);
    // Without Commit() the temporary goes and the name keeps what it had.
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // Appends `bytes`; false once a write has failed, after which nothing more is written.
    bool Write(std::string_view bytes);
    // Puts the file in place (done once); false when it or any write before it failed.
    bool Commit();
    [[nodiscard]] bool Failed() const { return !error_.empty(); }
    // "PATH: cannot write NOUN: REASON" once something failed.
    [[nodiscard]] const std::string& Error() const { return error_; }
    [[nodiscard]] const std::string& Path() const { return path_; }
    // Where the bytes written so far are: the temporary until Commit(), then the file itself.
    [[nodiscard]] const std::string& WritingTo() const { return committed_ || temporary_.empty() ? target_ : temporary_; }
    // True when the output is a device or a pipe written as it is.
    [[nodiscard]] bool WrittenThrough() const { return temporary_.empty(); }

private:
    void Fail(const std::string& what, int error);

    std::string path_;      // as named
    std::string noun_;
    std::string target_;    // the file the name leads to after links
    std::string temporary_; // empty when written through
    int fd_ = -1;
    bool committed_ = false;
    std::string error_;
};

} // namespace yr::app
