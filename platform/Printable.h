#pragma once
// Messages quote what players and level authors typed, and a level file can hold any byte.
// Before a message reaches a terminal or a dialog, bytes that would act instead of show
// (control characters, escape sequences, a NUL that would end the text early) are written as
// \xNN; text in UTF-8, accented names included, passes unchanged.
#include <string>
#include <string_view>

namespace yr {

[[nodiscard]] std::string Printable(std::string_view text);
// The same for a message built for the purpose: one that is plain ASCII already, as nearly all
// are, is handed back without a copy.
[[nodiscard]] std::string Printable(std::string&& text);
// Appends `text` to `out` as Printable writes it, for a message whose other parts are plain.
void AppendPrintable(std::string& out, std::string_view text);

} // namespace yr
