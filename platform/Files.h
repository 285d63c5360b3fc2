#pragma once
// Files and directories as the game names them: relative names against the current directory,
// a backslash as a path separator, and a case-insensitive fallback so a level written on a
// system that ignores letter case still loads.
#include <string>

namespace yr {

// The path to open for `name`: the exact name when it exists, otherwise a case-insensitive
// match found component by component, otherwise the name with separators normalised.
[[nodiscard]] std::string ResolveFileName(const std::string& name);
[[nodiscard]] bool FileExists(const std::string& name);
// The directory that holds the running executable, unless a test or a headless run has put
// another in its place.
[[nodiscard]] std::string ProgramDirectory();
void OverrideProgramDirectory(const std::string& dir); // empty: back to the executable's
// Raises EPlatformError when the directory cannot be entered.
void SetCurrentDir(const std::string& dir);
[[nodiscard]] std::string GetCurrentDir();

} // namespace yr
