/*
 * Parses a text into a tree of Json values by recursive descent. ParseJson builds a JsonReader
 * over the text and calls Read, which has Value read one value and then insists that only blanks
 * follow it. Value picks the kind by the first character and calls itself for members and
 * elements, and all the methods share one cursor that moves only forward. Errors leave as
 * exceptions, either from Fail, which adds the position, or straight from the standard library's
 * checked calls, so no partial tree is returned.
 */
#pragma once
// Just enough JSON to read the trace back in tests: objects, arrays, integers, strings, true,
// false and null. Anything else fails the test that reads it.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace yr::app::test {

// K tells which one of the other members was filled; the rest keep their defaults, so Int() on a
// string gives 0 and a false differs from a null only by K.
struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object } K = Kind::Null;
    bool B = false;
    std::int64_t N = 0;
    std::string S;
    std::vector<Json> A;
    std::map<std::string, Json> O;

    // Never adds a key, unlike std::map's own operator[]. In a chain such as
    // tick["powerUp"]["ticksLeft"] the first missing link throws and names its key.
    [[nodiscard]] const Json& operator[](const std::string& key) const {
        const auto it = O.find(key);
        if (K != Kind::Object || it == O.end()) throw std::runtime_error("no key " + key);
        return it->second;
    }
    [[nodiscard]] const Json& operator[](std::size_t i) const { return A.at(i); }
    [[nodiscard]] std::int64_t Int() const { return N; }
};

class JsonReader {
public:
    explicit JsonReader(const std::string& text) : t_(text) {}
    Json Read() {
        Json v = Value();
        Skip();
        if (i_ != t_.size()) Fail("text after the value");
        return v;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("bad JSON at " + std::to_string(i_) + ": " + what);
    }
    void Skip() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\t' || t_[i_] == '\r')) ++i_;
    }
    void Expect(char c) {
        Skip();
        if (i_ >= t_.size() || t_[i_] != c) Fail(std::string("expected ") + c);
        ++i_;
    }
    bool Word(const char* w) {
        const std::string word(w);
        // Moves the cursor only on a full match, so Value can try one word after another from the
        // same place.
        if (t_.compare(i_, word.size(), word) != 0) return false;
        i_ += word.size();
        return true;
    }
    std::string String() {
        Expect('"');
        std::string s;
        while (i_ < t_.size() && t_[i_] != '"') {
            if (t_[i_] == '\\') {
                ++i_;
                const char e = t_.at(i_);
                if (e == 'n') s += '\n';
                else if (e == 't') s += '\t';
                else if (e == 'r') s += '\r';
                else if (e == 'u') {
                    s += static_cast<char>(std::stoi(t_.substr(i_ + 1, 4), nullptr, 16));
                    i_ += 4;
                } else s += e;
                ++i_;
            } else {
                s += t_[i_++];
            }
        }
        Expect('"');
        return s;
    }
    Json Value() {
        Skip();
        Json v;
        if (i_ >= t_.size()) Fail("unexpected end");
        const char c = t_[i_];
        if (c == '{') {
            v.K = Json::Kind::Object;
            ++i_;
            Skip();
            // at() throws when the text ends here, where a plain index would read past the end.
            if (t_.at(i_) == '}') {
                ++i_;
                return v;
            }
            for (;;) {
                const std::string key = String();
                Expect(':');
                // A key given twice keeps its last value.
                v.O[key] = Value();
                Skip();
                // After a comma another member must follow: {"a":1,} fails because String finds no
                // quote.
                if (t_.at(i_) == ',') {
                    ++i_;
                    continue;
                }
                Expect('}');
                return v;
            }
        }
        if (c == '[') {
            v.K = Json::Kind::Array;
            ++i_;
            Skip();
            if (t_.at(i_) == ']') {
                ++i_;
                return v;
            }
            for (;;) {
                v.A.push_back(Value());
                Skip();
                if (t_.at(i_) == ',') {
                    ++i_;
                    continue;
                }
                Expect(']');
                return v;
            }
        }
        if (c == '"') {
            v.K = Json::Kind::String;
            v.S = String();
            return v;
        }
        if (Word("true")) {
            v.K = Json::Kind::Bool;
            v.B = true;
            return v;
        }
        if (Word("false")) {
            v.K = Json::Kind::Bool;
            return v;
        }
        if (Word("null")) return v;
        std::size_t used = 0;
        v.K = Json::Kind::Number;
        // stoll stops at the first character that is no digit: "12}" gives 12 with used at 2. Of
        // "1.5" it takes the 1, and the ".5" left over fails in the caller.
        v.N = std::stoll(t_.substr(i_), &used);
        i_ += used;
        return v;
    }

    // A reference, so the text must outlive the reader. ParseJson meets this by finishing the read
    // within one expression, and the Json it returns owns its strings.
    const std::string& t_;
    std::size_t i_ = 0;
};

[[nodiscard]] inline Json ParseJson(const std::string& text) { return JsonReader(text).Read(); }

} // namespace yr::app::test
