#pragma once
// Input scripts for headless runs: events by tick, one a line, '#' starting a comment.
#include "app/InputEvents.h"

#include <string>

namespace yr::app {

// Parses the text of a script; `file` names it in error messages.
[[nodiscard]] TInputEvents ParseInputScript(const std::string& text, const std::string& file);
// Reads and parses a script file. Raises ECliError naming the file (and the line when a line
// is at fault).
[[nodiscard]] TInputEvents ReadInputScript(const std::string& file);

// The file's lines, or ECliError naming what the file is for and why it cannot be read.
[[nodiscard]] std::vector<std::string> ReadLinesOf(const std::string& file, const std::string& what);

} // namespace yr::app
