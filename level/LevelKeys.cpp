#include "level/LevelKeys.h"

#include "platform/Convert.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace yr {

namespace {

// A line's head is lowered once into two machine words and tested against each key that begins
// with its first letter by two masked word comparisons. Bytes past the end of a short line read
// as zero, which no key holds, so a line shorter than a key never matches it.
constexpr std::size_t kHeadBytes = 16;
using THead = std::array<std::uint64_t, 2>;

struct TKeyPattern {
    THead Text{};
    THead Mask{};
    std::size_t Index = 0; // in kLevelKeys
};

// Eight bytes from `first` on as one word, the first byte lowest. Put together byte by byte
// rather than copied, so the keys' patterns made at compile time and the heads of lines read at
// run time agree on any machine; only lines whose first letter begins a key get this far.
template <std::size_t N>
constexpr std::uint64_t Word(const std::array<char, N>& bytes, std::size_t first) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 8; ++i)
        word |= std::uint64_t{static_cast<unsigned char>(bytes[first + i])} << (8U * i);
    return word;
}

constexpr THead Words(const std::array<char, kHeadBytes>& bytes) { return {Word(bytes, 0), Word(bytes, 8)}; }

// Every byte of `word` from 'A' to 'Z' in lower case, the rest as they are, eight at a time.
// Adding to the low seven bits of each byte never carries into the next byte, so the high bit
// of each sum says on which side of a bound that byte lies.
constexpr std::uint64_t LowerAsciiLetters(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101U;
    constexpr std::uint64_t kHigh = 0x80U * kOnes;
    const std::uint64_t low7 = word & ~kHigh;
    const std::uint64_t atLeastA = low7 + (0x80U - 'A') * kOnes;
    const std::uint64_t pastZ = low7 + (0x80U - 'Z' - 1) * kOnes;
    const std::uint64_t upper = atLeastA & ~pastZ & ~word & kHigh;
    return word | (upper >> 2U);
}
// Every byte value, in every place of the word, with its neighbours holding other values.
constexpr bool LowersAsTheTableDoes() {
    for (int value = 0; value < 256; ++value) {
        for (std::size_t place = 0; place < 8; ++place) {
            std::array<char, 8> bytes{};
            for (std::size_t i = 0; i < 8; ++i)
                bytes[i] = static_cast<char>(i == place ? value : (value + 37 * static_cast<int>(i) + 90) % 256);
            std::array<char, 8> lowered{};
            for (std::size_t i = 0; i < 8; ++i) lowered[i] = AsciiLower(bytes[i]);
            if (LowerAsciiLetters(Word(bytes, 0)) != Word(lowered, 0))
                return false;
        }
    }
    return true;
}
static_assert(LowersAsTheTableDoes());

constexpr TKeyPattern Pattern(std::size_t index) {
    const std::string_view name = kLevelKeys[index].Name;
    std::array<char, kHeadBytes> text{};
    std::array<char, kHeadBytes> mask{};
    for (std::size_t i = 0; i < name.size(); ++i) {
        text[i] = AsciiLower(name[i]);
        mask[i] = static_cast<char>(0xFF);
    }
    return {Words(text), Words(mask), index};
}

// A line is the entry of the first key it begins with. Because no key begins another, at most
// one key can match, and the keys can be tried in any order: here grouped by first letter.
constexpr bool KeysArePrefixFree() {
    for (std::size_t a = 0; a < kLevelKeys.size(); ++a)
        for (std::size_t b = 0; b < kLevelKeys.size(); ++b)
            if (a != b && StartsText(kLevelKeys[b].Name, kLevelKeys[a].Name)) return false;
    return true;
}
static_assert(KeysArePrefixFree());
// Every key fits the head of a line and holds no NUL, which is what a short line is padded with.
constexpr bool KeysFitTheHead() {
    for (const TLevelKeyName& key : kLevelKeys)
        if (key.Name.empty() || key.Name.size() > kHeadBytes || key.Name.find('\0') != std::string_view::npos)
            return false;
    return true;
}
static_assert(KeysFitTheHead());

// The patterns sorted by first letter, and for each byte the run of patterns that begin with it.
struct TKeyIndex {
    std::array<TKeyPattern, kLevelKeys.size()> Patterns{};
    std::array<std::uint8_t, 256> First{};
    std::array<std::uint8_t, 256> Count{};
};
constexpr TKeyIndex kKeyIndex = [] {
    TKeyIndex index;
    std::size_t next = 0;
    for (int letter = 0; letter < 256; ++letter) {
        index.First[static_cast<std::size_t>(letter)] = static_cast<std::uint8_t>(next);
        for (std::size_t k = 0; k < kLevelKeys.size(); ++k) {
            if (static_cast<unsigned char>(AsciiLower(kLevelKeys[k].Name[0])) != letter) continue;
            index.Patterns[next++] = Pattern(k);
            ++index.Count[static_cast<std::size_t>(letter)];
        }
    }
    return index;
}();

} // namespace

const TLevelKeyName* MatchLevelKey(std::string_view line) {
    // Most lines of a level are comments; the first letter settles nearly all of them.
    if (line.empty()) return nullptr;
    const auto letter = static_cast<unsigned char>(AsciiLower(line[0]));
    const std::size_t count = kKeyIndex.Count[letter];
    if (count == 0) return nullptr;
    std::array<char, kHeadBytes> bytes{};
    std::memcpy(bytes.data(), line.data(), std::min(line.size(), bytes.size()));
    THead head = Words(bytes);
    for (std::uint64_t& word : head) word = LowerAsciiLetters(word);
    const std::size_t first = kKeyIndex.First[letter];
    for (std::size_t i = first; i < first + count; ++i) {
        const TKeyPattern& key = kKeyIndex.Patterns[i];
        if ((head[0] & key.Mask[0]) == key.Text[0] && (head[1] & key.Mask[1]) == key.Text[1])
            return &kLevelKeys[key.Index];
    }
    return nullptr;
}

} // namespace yr
