/*
 * Turns arbitrary bytes into showable text by cutting them into units: a plain ASCII character,
 * one well-formed longer UTF-8 sequence, or a single byte to escape. PrintableSequence classifies
 * the unit at an index, and the two appending walkers step by the length it returns. A length of 0
 * means escape one byte and move on by one, so a bad byte never swallows the bytes after it.
 */
#include "platform/Printable.h"

#include <cstdint>
#include <utility>

namespace yr {

namespace {

void Escape(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // For byte 0x1B this gives \x1B. The array has no closing NUL, so its size goes to append.
    const char escaped[] = {'\\', 'x', kHex[byte >> 4U], kHex[byte & 0x0FU]};
    out.append(escaped, sizeof escaped);
}

bool IsPlainAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

// The length of the well-formed UTF-8 sequence starting at text[i] that is not a control
// character, or 0.
std::size_t PrintableSequence(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (IsPlainAscii(lead)) return 1;
    // Control characters and DEL end here; Utf8SequenceLength would accept them with length 1.
    if (lead < 0x80) return 0;
    const std::size_t length = Utf8SequenceLength(text, i);
    // The C1 controls (U+0080 to U+009F), which some terminals obey.
    if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return 0;
    return length;
}

} // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    // 0xC0 and 0xC1 could only start overlong forms, so the overlong test below needs no case for
    // length 2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07U;
    } else {
        return 0;
    }
    // Keeps the loop from reading past the end when the text stops in mid-sequence.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0U) != 0x80U) return 0;
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
        code = (code << 6U) | (next & 0x3FU);
    }
    // Overlong forms, surrogates and values past Unicode.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    // E0 80 80 is overlong, ED A0 80 gives the surrogate 0xD800, and F4 90 80 80 gives 0x110000.
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

std::string Printable(std::string&& text) {
    for (const char c : text)
        if (!IsPlainAscii(static_cast<unsigned char>(c))) return Printable(std::string_view(text));
    return std::move(text);
}

std::string Printable(std::string_view text) {
    std::string out;
    AppendPrintable(out, text);
    return out;
}

void AppendPrintable(std::string& out, std::string_view text) {
    // A lower bound only: an escaped byte grows from one to four.
    out.reserve(out.size() + text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain ASCII, nearly all of any message, goes over in whole runs.
        std::size_t run = i;
        while (run < text.size() && IsPlainAscii(static_cast<unsigned char>(text[run]))) ++run;
        out.append(text.data() + i, run - i);
        i = run;
        // The run may have reached the end, where PrintableSequence would have no byte to read.
        if (i == text.size()) break;
        const std::size_t length = PrintableSequence(text, i);
        if (length == 0) {
            Escape(out, static_cast<unsigned char>(text[i]));
            ++i;
        } else {
            out.append(text.data() + i, length);
            i += length;
        }
    }
}

std::string PrintableLines(std::string_view text) {
    std::string out;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        // A carriage return before the break is escaped as \x0D. After a final line break the last
        // piece is empty, so that break is kept.
        AppendPrintable(out, text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return out;
        out += '\n';
        start = end + 1;
    }
}

void AppendPrintableExcerpt(std::string& out, std::string_view text, std::size_t limit) {
    std::size_t i = 0;
    // The limit counts units, not bytes: 80 units can take 320 bytes, plus the dots.
    for (std::size_t shown = 0; i < text.size() && shown < limit; ++shown) {
        const std::size_t length = PrintableSequence(text, i);
        if (length == 0) {
            Escape(out, static_cast<unsigned char>(text[i]));
            ++i;
        } else {
            out.append(text.data() + i, length);
            i += length;
        }
    }
    if (i < text.size()) out += "...";
}

std::string PrintableExcerpt(std::string_view text, std::size_t limit) {
    std::string out;
    AppendPrintableExcerpt(out, text, limit);
    return out;
}

std::string WithExcerptOf(std::string message, std::string_view text) {
    const std::string whole = Printable(text);
    const std::string cut = PrintableExcerpt(text);
    // Equal when the text fits the limit. An empty text also leaves here, before find could match
    // it at every position.
    if (whole == cut) return message;
    // The search resumes behind the inserted excerpt, so that is not scanned again.
    for (std::size_t at = message.find(whole); at != std::string::npos; at = message.find(whole, at + cut.size()))
        message.replace(at, whole.size(), cut);
    return message;
}

} // namespace yr
