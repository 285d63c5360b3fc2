#pragma once
// Messages quote what players and level authors typed, and a level file can hold any byte.
// Before a message reaches a terminal or a dialog, bytes that would act instead of show
// (control characters, escape sequences, a NUL that would end the text early) are written as
// \xNN; text in UTF-8, accented names included, passes unchanged.
#include <cstddef>
#include <string>
#include <string_view>

namespace yr {

// The length of the well-formed UTF-8 sequence that starts at text[i] (shortest form, a
// Unicode scalar value; control characters included), or 0 when none does.
[[nodiscard]] std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

[[nodiscard]] std::string Printable(std::string_view text);
// The same for a message built for the purpose: one that is plain ASCII already, as nearly all
// are, is handed back without a copy.
[[nodiscard]] std::string Printable(std::string&& text);
// Appends `text` to `out` as Printable writes it, for a message whose other parts are plain.
void AppendPrintable(std::string& out, std::string_view text);

// The same for a message of several lines: each line is escaped, the line breaks between them
// kept, so a list in a message reads as one.
[[nodiscard]] std::string PrintableLines(std::string_view text);

// How much of a quoted text a message shows: a binary file taken for a level has "lines" of
// megabytes, and a message is read by a person.
inline constexpr std::size_t kExcerptLength = 80;
// `text` escaped as Printable does, cut after `limit` characters (a UTF-8 sequence counts as
// one, an escaped byte as one) with "..." after the cut.
[[nodiscard]] std::string PrintableExcerpt(std::string_view text, std::size_t limit = kExcerptLength);
// `message`, already printable, with every place it quotes `text` in full quoting its excerpt
// instead: for messages from readers that quote a name as they were given it.
[[nodiscard]] std::string WithExcerptOf(std::string message, std::string_view text);
// Appends PrintableExcerpt(text, limit) to `out`.
void AppendPrintableExcerpt(std::string& out, std::string_view text, std::size_t limit = kExcerptLength);

} // namespace yr
