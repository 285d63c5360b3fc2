/*
 * Writes the state of the form as one line of JSON per tick. TraceLine reads the form and
 * assembles the line from TJsonObject, JsonArray, SpriteJson and JsonString, which only build
 * strings. TTraceWriter gathers such lines in memory and passes them to its output file in blocks.
 * A run must end with Close, since the lines still held back are not written by destruction.
 */
#include "app/Trace.h"

#include "app/CliError.h"

#include <array>
#include <cerrno>
#include <concepts>
#include <cstring>
#include <vector>

namespace yr::app {

namespace {

// Builds a JSON object field by field in the order given; the key names are fixed by the
// trace format, so nothing here ever needs escaping in a key.
class TJsonObject {
public:
    // Bool counts as integral, so it is shut out here and left to the overload that writes true or
    // false.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    TJsonObject& Field(std::string_view key, T value) {
        // Unsigned bytes print as numbers, never as characters.
        return Raw(key, std::to_string(static_cast<std::int64_t>(value)));
    }
    TJsonObject& Field(std::string_view key, bool value) { return Raw(key, value ? "true" : "false"); }
    // `json` must already be valid JSON, since it goes in unquoted and unchecked; text values come
    // through JsonString first.
    TJsonObject& Raw(std::string_view key, std::string_view json) {
        // A length of 1 means only the opening brace is there, so the first field gets no comma: x
        // = 5 and y = 7 become {"x":5,"y":7}.
        text_ += text_.size() == 1 ? "\"" : ",\"";
        text_ += key;
        text_ += "\":";
        text_ += json;
        return *this;
    }
    [[nodiscard]] std::string Close() { return text_ + "}"; }

private:
    std::string text_ = "{";
};

// `format` must return finished JSON for an item; an empty range gives [].
template <typename Range, typename Format> std::string JsonArray(const Range& items, Format format) {
    std::string text = "[";
    bool first = true;
    for (const auto& item : items) {
        if (!first) text += ",";
        text += format(item);
        first = false;
    }
    return text + "]";
}

} // namespace

std::string JsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // JSON forbids raw control characters in strings. Byte 0x1B has the high digit 1 and
            // the low digit 11, so it ends in 001b.
            if (u < 0x20) {
                out += "\\u00";
                out += kHex[u >> 4];
                out += kHex[u & 0xF];
            } else {
                // Bytes from 0x80 on pass as they are: the locale's separator is UTF-8 text.
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string SpriteJson(const TSprite& s) {
    return TJsonObject()
        .Field("x", s.X)
        .Field("y", s.Y)
        .Field("prevX", s.PrevX)
        .Field("prevY", s.PrevY)
        .Field("direction", s.Direction)
        .Field("animFrame", s.AnimFrame)
        .Field("animCounter", s.AnimCounter)
        .Field("speed", s.Speed)
        .Field("level", s.Level)
        .Field("kind", s.Kind)
        .Field("frozen", s.Frozen)
        .Field("freezeTicks", s.FreezeTicks)
        .Close();
}

std::string TraceLine(const TForm1& form, std::int64_t tick) {
    // Collects pointers so that JsonArray has a range to loop over without copying sprites; they
    // are used only within this call.
    std::vector<const TSprite*> ghosts;
    for (std::int32_t i = 0; i < form.Ghosts.Count(); ++i) ghosts.push_back(&form.Ghosts[i]);
    const TPowerUp& present = form.ThePowerUp;
    const std::string powerUp = TJsonObject()
                                    .Field("x", present.X)
                                    .Field("y", present.Y)
                                    .Field("ticksLeft", present.TicksLeft)
                                    .Field("kind", present.Kind)
                                    .Close();
    const std::array<std::string, 4> hud = form.HudTexts();
    std::string mouse = "[";
    mouse += std::to_string(form.MousePos.X);
    mouse += ',';
    mouse += std::to_string(form.MousePos.Y);
    mouse += ']';
    // The order of the calls is the order in the line. Without a map presentsTotal is 0, and an
    // empty game-over message becomes null rather than an empty string.
    return TJsonObject()
        .Field("tick", tick)
        .Field("timer", form.MainGameTimer.Enabled())
        .Field("score", form.Score)
        .Field("shotsLeft", form.ShotsLeft)
        .Field("presentsCollected", form.PresentsCollected)
        .Field("presentsTotal", form.TheMap ? form.TheMap->PresentsTotal : 0)
        .Raw("mouse", mouse)
        .Raw("player", SpriteJson(form.Actors[0]))
        .Raw("crosshair", SpriteJson(form.Actors[1]))
        .Raw("ghosts", JsonArray(ghosts, [](const TSprite* g) { return SpriteJson(*g); }))
        .Raw("powerUp", powerUp)
        .Raw("hud", JsonArray(hud, [](const std::string& t) { return JsonString(t); }))
        .Raw("message", form.GameOverMessage.empty() ? std::string("null") : JsonString(form.GameOverMessage))
        .Close();
}

TTraceWriter::TTraceWriter(const std::string& file) : out_(file, "the trace") {}

void TTraceWriter::Write(const TForm1& form, std::int64_t tick) {
    // A line is about a kilobyte; writing some sixty at a time keeps a long run from making a
    // system call a tick, and a failure still shows within a second of play.
    constexpr std::size_t kHeldBack = 64 * 1024;
    pending_ += TraceLine(form, tick);
    pending_ += '\n';
    if (pending_.size() >= kHeldBack) Flush();
}

bool TTraceWriter::Flush() {
    const bool ok = out_.Write(pending_);
    // Emptied even after a failed write, so a full disk does not make the held text grow; the lost
    // lines are not tried again.
    pending_.clear();
    return ok;
}

bool TTraceWriter::Close() {
    // Must come before Commit, or the last lines would be missing from the finished file. The
    // result is dropped here, which leaves it to Commit to report an earlier failure.
    Flush();
    return out_.Commit();
}

} // namespace yr::app
