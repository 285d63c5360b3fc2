// Arbitrary bytes as the text of a level file, split into lines the way the text file reader
// splits them and read by the level grammar in memory: no files, no pictures, so it runs many
// times faster than the loader's target. Besides "no crash, no sanitizer report, no exception":
// - problems come in line order, each on a line of the file, each error on a line whose entry
//   did not read and each entry that did not read with an error on its line;
// - numbers read as the game's conversion reads them;
// - nothing below a line changes how it reads: the lines down to the first error read exactly as
//   the whole file reads them, which is what lets the loader raise that error after the ghosts
//   above it;
// - a level without errors, written out again in full, reads back the same and without problems.
#include "level/LevelGrammar.h"
#include "platform/Convert.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using yr::TLevelDescription;
using yr::TLevelProblem;
using yr::TLevelSeverity;

void Check(bool holds) {
    if (!holds) std::abort();
}

// Problems are known to be in line order by the time this is asked.
bool HasErrorOn(const TLevelDescription& level, std::int32_t line) {
    const auto byLine = [](const TLevelProblem& p, std::int32_t l) { return p.Line < l; };
    for (auto p = std::lower_bound(level.Problems.begin(), level.Problems.end(), line, byLine);
         p != level.Problems.end() && p->Line == line; ++p)
        if (p->Severity == TLevelSeverity::Error) return true;
    return false;
}

// Each entry sits on a line that begins with its key, lines only go down the file, and an entry
// reads exactly when its line has no error.
template <typename Entry>
void CheckEntries(const std::vector<Entry>& entries, yr::TLevelKey key, std::span<const std::string_view> lines,
                  const TLevelDescription& level) {
    std::int32_t previous = 1;
    for (const Entry& e : entries) {
        Check(e.Line > previous && static_cast<std::size_t>(e.Line) <= lines.size());
        const yr::TLevelKeyName* matched = yr::MatchLevelKey(lines[static_cast<std::size_t>(e.Line) - 1]);
        Check(matched != nullptr && matched->Key == key);
        Check(e.Read == !HasErrorOn(level, e.Line));
        previous = e.Line;
    }
}

void CheckSetting(const yr::TLevelSetting& setting, yr::TLevelKey key, std::span<const std::string_view> lines) {
    if (setting.Line == 0) {
        Check(setting.Value == 0);
        return;
    }
    Check(setting.Line > 1 && static_cast<std::size_t>(setting.Line) <= lines.size());
    const yr::TLevelKeyName* matched = yr::MatchLevelKey(lines[static_cast<std::size_t>(setting.Line) - 1]);
    Check(matched != nullptr && matched->Key == key);
}

void CheckProblems(const TLevelDescription& level, std::span<const std::string_view> lines) {
    if (lines.empty()) {
        Check(level.Problems.size() == 1 && level.Problems[0].Line == 1 && level.FirstError() == &level.Problems[0]);
        return;
    }
    Check(level.PictureName == lines[0]);
    std::int32_t previous = 2;
    for (const TLevelProblem& p : level.Problems) {
        // Line 1 names the picture, which the grammar takes whole.
        Check(p.Line >= previous && static_cast<std::size_t>(p.Line) <= lines.size() && !p.Message.empty());
        Check(yr::MatchLevelKey(lines[static_cast<std::size_t>(p.Line) - 1]) != nullptr);
        previous = p.Line;
    }
    const TLevelProblem* first = level.FirstError();
    for (const TLevelProblem& p : level.Problems) {
        if (&p == first) break;
        Check(p.Severity == TLevelSeverity::Warning);
    }
}

// Every kind that read holds what the game's conversion makes of the text after its key, and the
// text the first error quotes as a bad number is one the conversion refuses. (That the refusal is
// worded as the raising conversion words it is a unit test's job: a throw on every run would
// cost the fuzzer a tenth of its speed.)
void CheckNumbersReadAsTheConversionReadsThem(const TLevelDescription& level, std::span<const std::string_view> lines) {
    const std::size_t keyLength = yr::MatchLevelKey("PowerUp:")->Name.size();
    for (const yr::TLevelKind& k : level.PowerUpKinds) {
        if (k.Read) Check(yr::TryStrToInt(lines[static_cast<std::size_t>(k.Line) - 1].substr(keyLength)) == k.Kind);
    }
    const TLevelProblem* error = level.FirstError();
    constexpr std::string_view kSuffix = "' is not a valid integer value";
    if (error == nullptr || !error->Message.ends_with(kSuffix)) return;
    Check(error->Message.front() == '\'');
    const std::string_view text = std::string_view(error->Message).substr(1, error->Message.size() - 1 - kSuffix.size());
    Check(!yr::TryStrToInt(text).has_value());
}

// The entries of `part` are the leading entries of `whole`, and `whole` has no more of them on
// the lines down to `last`.
template <typename Entry>
bool SameAbove(const std::vector<Entry>& part, const std::vector<Entry>& whole, std::int32_t last) {
    if (part.size() > whole.size() || !std::equal(part.begin(), part.end(), whole.begin())) return false;
    return part.size() == whole.size() || whole[part.size()].Line > last;
}

void CheckNothingBelowChangesALine(const TLevelDescription& whole, std::span<const std::string_view> lines,
                                   std::size_t cut) {
    const TLevelDescription part = yr::ParseLevel(lines.first(cut));
    const auto last = static_cast<std::int32_t>(cut);
    Check(SameAbove(part.Walls, whole.Walls, last) && SameAbove(part.Ghosts, whole.Ghosts, last) &&
          SameAbove(part.PowerUpKinds, whole.PowerUpKinds, last) && SameAbove(part.Problems, whole.Problems, last));
    for (const auto& [mine, all] : {std::pair{&part.PresentsTotal, &whole.PresentsTotal},
                                    std::pair{&part.PowerUpTimer, &whole.PowerUpTimer},
                                    std::pair{&part.PowerUpDuration, &whole.PowerUpDuration}}) {
        if (all->Line <= last) Check(*mine == *all);
    }
}

// The level written out with every field spelled out and every list closed.
class TWriter {
public:
    explicit TWriter(std::size_t lineCount) { lines_.reserve(lineCount); }

    TWriter& Line(std::string_view text) {
        lines_.emplace_back(text);
        lines_.back().reserve(48);
        return *this;
    }
    TWriter& Add(std::string_view text) {
        lines_.back() += text;
        return *this;
    }
    TWriter& Add(std::int32_t number) {
        std::array<char, 16> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
        lines_.back().append(digits.data(), end);
        return *this;
    }
    [[nodiscard]] const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

std::vector<std::string> WrittenOut(const TLevelDescription& level) {
    TWriter out(level.Walls.size() + level.Ghosts.size() + level.PowerUpKinds.size() + 4);
    out.Line(level.PictureName);
    for (const yr::TLevelWall& w : level.Walls)
        out.Line("Rect:").Add(w.Wall.Left).Add(",").Add(w.Wall.Top).Add(",").Add(w.Wall.Right).Add(",").Add(
            w.Wall.Bottom).Add(";");
    if (level.PresentsTotal.Line > 0) out.Line("Presents:").Add(level.PresentsTotal.Value).Add(";");
    for (const yr::TLevelGhost& g : level.Ghosts)
        out.Line("Ghost:").Add(g.Ghost.FileName).Add(",").Add(g.Ghost.X).Add(",").Add(g.Ghost.Y).Add(";");
    for (const yr::TLevelKind& k : level.PowerUpKinds) out.Line("PowerUp:").Add(k.Kind);
    if (level.PowerUpTimer.Line > 0) out.Line("PowerUpTimer:").Add(level.PowerUpTimer.Value);
    if (level.PowerUpDuration.Line > 0) out.Line("PowerUpDuration:").Add(level.PowerUpDuration.Value);
    return out.Lines();
}

void CheckReadsBackWrittenOut(const TLevelDescription& level) {
    const TLevelDescription again = yr::ParseLevel(WrittenOut(level));
    Check(again.Problems.empty() && again.PictureName == level.PictureName);
    const auto sameAs = [](const auto& a, const auto& b, auto field) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [&](const auto& x, const auto& y) { return field(x) == field(y); });
    };
    Check(sameAs(again.Walls, level.Walls, [](const yr::TLevelWall& w) { return w.Wall; }));
    Check(sameAs(again.Ghosts, level.Ghosts, [](const yr::TLevelGhost& g) { return g.Ghost; }));
    Check(sameAs(again.PowerUpKinds, level.PowerUpKinds, [](const yr::TLevelKind& k) { return k.Kind; }));
    Check(again.PresentsTotal.Value == level.PresentsTotal.Value &&
          again.PowerUpTimer.Value == level.PowerUpTimer.Value &&
          again.PowerUpDuration.Value == level.PowerUpDuration.Value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> lines =
        yr::SplitLineViews(std::string_view(reinterpret_cast<const char*>(data), size));
    const TLevelDescription level = yr::ParseLevel(lines);

    CheckProblems(level, lines);
    CheckEntries(level.Walls, yr::TLevelKey::Rect, lines, level);
    CheckEntries(level.Ghosts, yr::TLevelKey::Ghost, lines, level);
    CheckEntries(level.PowerUpKinds, yr::TLevelKey::PowerUp, lines, level);
    CheckSetting(level.PresentsTotal, yr::TLevelKey::Presents, lines);
    CheckSetting(level.PowerUpTimer, yr::TLevelKey::PowerUpTimer, lines);
    CheckSetting(level.PowerUpDuration, yr::TLevelKey::PowerUpDuration, lines);
    if (lines.empty()) return 0;
    CheckNumbersReadAsTheConversionReadsThem(level, lines);

    // A level with an error is cut just below it, where the loader stops; one without is
    // written out in full and read back.
    // (An error on the last line leaves nothing below it to cut.)
    if (const TLevelProblem* error = level.FirstError()) {
        if (static_cast<std::size_t>(error->Line) < lines.size())
            CheckNothingBelowChangesALine(level, lines, static_cast<std::size_t>(error->Line));
    }
    else
        CheckReadsBackWrittenOut(level);
    return 0;
}
