/*
 * Splits a script into lines and hands them to ParseEventLines from index 0, so errors number
 * lines as the file does.
 */
#include "app/InputScript.h"

#include "app/CliError.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

namespace yr::app {

std::vector<std::string> ReadLinesOf(const std::string& file, const std::string& what) {
    try {
        return ReadTextLines(file);
    } catch (const EPlatformError& e) {
        // Raised as ECliError so that RunHeadless answers an unreadable script with status 2, like
        // a bad line.
        throw ECliError(file + ": cannot read the " + what + ": " + e.what());
    }
}

TInputEvents ParseInputScript(const std::string& text, const std::string& file) {
    return ParseEventLines(SplitLines(text), 0, file);
}

TInputEvents ReadInputScript(const std::string& file) {
    return ParseEventLines(ReadLinesOf(file, "input script"), 0, file);
}

} // namespace yr::app
