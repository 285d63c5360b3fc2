/*
 * Turns a leaderboard server's address, requests and answers from text into typed values and back.
 * ParseServerUrl raises ECliError for a bad address, while the readers of answers return a
 * TRefusal in place of a result. Both readers hand whatever they cannot use to Refusal, so a
 * failed connection, an unwanted status and a malformed body all become one printable message. The
 * id from ReadAccepted is what ReadRunStatus checks later answers against, and RunStatusText words
 * the state it returns. Nothing is kept between calls.
 */
#include "app/SubmitProtocol.h"

#include "app/CliError.h"
#include "platform/Printable.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace yr::app {

namespace {

using nlohmann::json;

// Server text in a message is cut short: a person reads it, and a hostile server may send a
// whole answer's worth in one field.
constexpr std::size_t kQuotedServerText = 200;
// A Retry-After beyond this is taken as this: the user waits, not the program.
constexpr std::int32_t kLongestRetryAfter = 3600;

std::string Quoted(std::string_view s) { return "'" + PrintableExcerpt(s) + "'"; }

std::optional<std::int32_t> Port(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "80a" stops short of the end, "-1" parses but is below 1,
    // and "99999999999" overflows into ec. Leading zeros pass, so "0080" is port 80.
    if (text.empty() || text.front() == '+' || ec != std::errc() || ptr != end || value < 1 || value > 65535)
        return std::nullopt;
    return value;
}

// Goes by how the number was parsed, not by its value: 5.0 is a float to the parser and does not
// count.
bool IsWholeNumber(const json& j) { return j.is_number_integer() || j.is_number_unsigned(); }

std::optional<std::int64_t> WholeNumber(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !IsWholeNumber(*it)) return std::nullopt;
    // The parser keeps non-negative integers as unsigned, so 9223372036854775808 gets this far and
    // would turn negative in the conversion below.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return it->get<std::int64_t>();
}

// The body as a JSON object, or nothing when it is not one.
std::optional<json> ObjectOf(const std::string& body) {
    // The last argument turns parse exceptions off; bad JSON comes back as a discarded value,
    // tested next.
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

std::optional<std::int32_t> RetryAfterSeconds(const std::optional<std::string>& header) {
    if (!header) return std::nullopt;
    std::uint64_t value = 0;
    const std::string& text = *header;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ptr != text.data() + text.size()) return std::nullopt; // an HTTP date: not followed
    // A number too long for 64 bits still has its digits consumed, so it passes the check above
    // and is capped here like any large one: "7200" gives 3600, "120" stays 120.
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && value > kLongestRetryAfter)) return kLongestRetryAfter;
    if (ec != std::errc()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Why a request that did not get the answer it wanted failed, from the status and the
// server's {"error": "..."} when it sent one.
TRefusal Refusal(const THttpAnswer& answer, std::int32_t expectedStatus, std::string_view expected) {
    // With a failure set there is no whole answer, so status and body are not looked at.
    if (!answer.Failure.empty()) return {Printable(answer.Failure), std::nullopt};
    std::string message = "the server answered " + std::to_string(answer.Status);
    const std::optional<json> body = ObjectOf(answer.Body);
    // The empty iterator only fills the type when there is no body; the test below looks at body
    // first and so never uses it.
    const auto error = body ? body->find("error") : json::const_iterator{};
    if (body && error != body->end() && error->is_string() && !error->get_ref<const std::string&>().empty()) {
        message += ": ";
        AppendPrintableExcerpt(message, error->get_ref<const std::string&>(), kQuotedServerText);
    } else if (answer.Status == expectedStatus) {
        // The status was right but the content was not, as in "the server answered 202 but not
        // with a run id".
        message += " but not with " + std::string(expected);
    }
    TRefusal refusal{std::move(message), std::nullopt};
    if (answer.Status == 429) {
        // Set before the message is extended, because the wording depends on whether a usable wait
        // was found.
        refusal.RetryAfterSeconds = RetryAfterSeconds(answer.RetryAfter);
        refusal.Message += refusal.RetryAfterSeconds
                               ? "; try again in " + std::to_string(*refusal.RetryAfterSeconds) + " s"
                               : std::string("; try again later");
    }
    return refusal;
}

} // namespace

std::string TServerUrl::Origin() const {
    return std::string(Tls ? "https://" : "http://") + Host + ":" + std::to_string(Port);
}

TServerUrl ParseServerUrl(std::string_view url) {
    const auto bad = [&url](const std::string& why) {
        return ECliError("option '--submit' needs a server's address such as http://127.0.0.1:8080, found " +
                         Quoted(url) + ": " + why);
    };
    TServerUrl server;
    std::string_view rest;
    if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else if (url.starts_with("https://")) {
        server.Tls = true;
        rest = url.substr(8);
    } else {
        throw bad("it must start with http:// or https://");
    }
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f)
            throw bad("it may hold no spaces, control characters or other than ASCII");
    if (rest.find_first_of("?#") != std::string_view::npos) throw bad("it may have no query or fragment");
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    if (authority.find('@') != std::string_view::npos) throw bad("it may name no user");
    std::string_view host = authority;
    std::string_view port;
    if (authority.starts_with("[")) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) throw bad("the IPv6 address has no ']'");
        // The brackets stay part of the host: "[::1]:8080" gives "[::1]" and "8080". Bracketed
        // addresses need this branch because the one below splits at the first colon.
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (!after.starts_with(":")) throw bad("only a port may follow the address");
            port = after.substr(1);
            if (port.empty()) throw bad("the port is empty");
        }
    } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        // Refused here because an empty port further down means that none was written, and "host:"
        // would quietly get the default.
        if (port.empty()) throw bad("the port is empty");
    }
    if (host.empty() || host == "[]") throw bad("it names no host");
    server.Host = std::string(host);
    if (port.empty()) {
        server.Port = server.Tls ? 443 : 80;
    } else if (const std::optional<std::int32_t> p = Port(port)) {
        server.Port = *p;
    } else {
        throw bad("the port must be a number from 1 to 65535");
    }
    while (path.ends_with("/")) path.remove_suffix(1);
    // With the trailing slashes gone, "/yule//" is kept as "/yule" and a lone "/" as nothing, so a
    // path starting with '/' can be appended directly.
    server.Prefix = std::string(path);
    return server;
}

std::string RunRequestBody(const TLevelId& level, const std::string& player, std::int64_t score,
                           const std::string& replay) {
    // A braced list made up only of pairs that start with a string becomes a JSON object; any
    // other item among them would make it an array.
    const json body = {{"level", {{"name", level.Name}, {"hash", level.Hash}}},
                       {"player", player},
                       {"score", score},
                       {"replay", replay}};
    // A name or a level read from a damaged file may hold bytes that are not UTF-8; they go as
    // U+FFFD rather than stopping the request.
    return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::variant<TAccepted, TRefusal> ReadAccepted(const THttpAnswer& answer) {
    if (answer.Failure.empty() && answer.Status == 202) {
        if (const std::optional<json> body = ObjectOf(answer.Body)) {
            const std::optional<std::int64_t> id = WholeNumber(*body, "id");
            // An id of zero or below counts as no id and falls through to the refusal.
            if (id && *id > 0) return TAccepted{*id};
        }
    }
    return Refusal(answer, 202, "a run id");
}

std::variant<TRunStatus, TRefusal> ReadRunStatus(const THttpAnswer& answer, std::int64_t id) {
    if (!answer.Failure.empty() || answer.Status != 200) return Refusal(answer, 200, "the run's state");
    const std::optional<json> body = ObjectOf(answer.Body);
    const auto notState = [&answer] { return Refusal(answer, 200, "the run's state"); };
    // A missing or non-integer id compares unequal to every id, so this also rejects an answer
    // that names no run or a different one.
    if (!body || WholeNumber(*body, "id") != id) return notState();
    const auto state = body->find("status");
    if (state == body->end() || !state->is_string()) return notState();
    const std::string& name = state->get_ref<const std::string&>();
    TRunStatus status;
    if (name == "pending") {
        status.State = TRunState::Pending;
    } else if (name == "verified") {
        status.State = TRunState::Verified;
        const auto score = WholeNumber(*body, "score");
        const auto presents = WholeNumber(*body, "presents");
        const auto ticks = WholeNumber(*body, "ticks");
        // A verdict lacking any of the three numbers is refused whole rather than shown with
        // zeros.
        if (!score || !presents || !ticks) return notState();
        status.Score = *score;
        status.Presents = *presents;
        status.Ticks = *ticks;
    } else if (name == "rejected") {
        status.State = TRunState::Rejected;
        const auto reason = body->find("reason");
        if (reason == body->end() || !reason->is_string()) return notState();
        status.Reason = reason->get<std::string>();
        // Both scores are optional here: a rejection stands without them. The server's "score"
        // goes to Earned, and Score stays 0.
        status.Claimed = WholeNumber(*body, "claimed");
        status.Earned = WholeNumber(*body, "score");
    } else {
        // An unknown state is a refusal, not taken for pending.
        return notState();
    }
    return status;
}

std::string RunStatusText(const TRunStatus& status) {
    switch (status.State) {
    case TRunState::Pending: return "pending";
    case TRunState::Verified:
        return "verified: " + std::to_string(status.Score) + " points, " + std::to_string(status.Presents) +
               (status.Presents == 1 ? " present, " : " presents, ") + std::to_string(status.Ticks) + " ticks";
    case TRunState::Rejected: {
        std::string text = "rejected: ";
        AppendPrintableExcerpt(text, status.Reason, kQuotedServerText);
        // Added after the shortened reason, so a long reason cannot push the scores out. Claimed
        // 1500 and earned 1400 are both shown; equal scores, or only one of them, add nothing.
        if (status.Claimed && status.Earned && *status.Claimed != *status.Earned)
            text += " (claimed " + std::to_string(*status.Claimed) + ", earned " + std::to_string(*status.Earned) + ")";
        return text;
    }
    }
    // Reached only if State holds none of the named values, since each case returns.
    return {};
}

} // namespace yr::app
