/*
 * Turns the argument list into one of three commands: run the server, verify one run, or show the
 * help. The parser fills the server's and the verifier's options side by side in a single pass,
 * because the mode is settled only at the end, and then checks that the chosen one has what it
 * needs. Bad input leaves as EUsageError, with the user's text quoted through PrintableExcerpt.
 * DatabaseForLog stands apart from the parsing and shortens a database name for printing.
 */
#include "server/ServerOptions.h"

#include "platform/Printable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <thread>

namespace yr::server {

namespace {

std::string Quoted(std::string_view text) { return "\"" + PrintableExcerpt(text) + "\""; }

// Both bounds are inclusive. The whole text must be used up: "12x" stops the parse at the x, short
// of the end, and is refused, as are an empty text, a leading plus sign or space, and a number too
// large for 64 bits.
std::int64_t WholeNumber(const std::string& option, const std::string& text, std::int64_t low, std::int64_t high) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw EUsageError("option '" + option + "' takes a whole number from " + std::to_string(low) + " to " +
                          std::to_string(high) + ", not " + Quoted(text));
    return value;
}

double Rate(const std::string& option, const std::string& text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan" as numbers. A NaN would slip through both comparisons,
    // so isfinite has to catch it.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0 || value > 1e9)
        throw EUsageError("option '" + option + "' takes a positive number, not " + Quoted(text));
    return value;
}

// "HOST:PORT", the host a numeric IPv4 address, a name, or "[IPv6]".
void ParseListen(const std::string& text, TServerOptions& options) {
    // The last colon divides host from port, since an IPv6 host has colons of its own:
    // "[::1]:8080" gives the host "::1" and the port 8080.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        throw EUsageError("option '--listen' takes HOST:PORT, such as 127.0.0.1:8080, not " + Quoted(text));
    std::string host = text.substr(0, colon);
    // The brackets only mark where an IPv6 address ends, so they are taken off before the host is
    // stored.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    options.Host = host;
    options.Port = static_cast<int>(WholeNumber("--listen", text.substr(colon + 1), 1, 65535));
}

} // namespace

// The defaults quoted here are plain text, so a change to those in TServerOptions has to be made
// here too.
std::string ServerUsage() {
    return "usage: yulerunner-server --listen HOST:PORT --db FILE|postgresql://... --data DIR [--site DIR]\n"
           "         [--workers N] [--verify-cpu-seconds S] [--submit-rate PER_MINUTE] [--read-rate PER_SECOND]\n"
           "         [--http-threads N]\n"
           "\n"
           "Keeps shared score boards for the levels in DIR and lists a run only after playing its\n"
           "replay again. The API lives under /api/v1/ (docs/leaderboard.md); --site serves the\n"
           "browser page from its folder as well.\n"
           "\n"
           "  --listen HOST:PORT         the address to listen on, and only that one\n"
           "  --db FILE                  a SQLite file, created when new\n"
           "  --db postgresql://...      a PostgreSQL database, shared by several servers\n"
           "  --data DIR                 the game's files (Map.map, levels/): the levels served\n"
           "  --site DIR                 the page's files, served at /\n"
           "  --workers N                runs verified at once (default: the cores)\n"
           "  --verify-cpu-seconds S     the CPU time one verification may take (default 30)\n"
           "  --submit-rate PER_MINUTE   submissions an address may make a minute, and at once (default 6)\n"
           "  --read-rate PER_SECOND     API reads an address may make a second (default 50, twice that at once)\n"
           "  --http-threads N           requests answered at once (default 96)\n"
           "  --help                     this text\n";
}

// When an option is repeated the last value wins. Values are taken blindly: in "--db --help" the
// second word is the database's name, not a request for help.
TServerCommand ParseServerCommandLine(const std::vector<std::string>& args) {
    TServerOptions server;
    TVerifyOneOptions verify;
    bool verifyOne = false;
    bool listen = false;
    std::optional<int> workers;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Help ends the parse where it is met, before the checks for required options, but a
        // mistake further left is reported first.
        if (option == "--help" || option == "-h") return THelpRequest{};
        if (option == "--verify-one") {
            verifyOne = true;
            continue;
        }
        if (option.rfind("--", 0) != 0) throw EUsageError("unexpected argument " + Quoted(option));
        static constexpr std::string_view kTakeValues[] = {
            "--listen",      "--db",        "--data",         "--site",  "--workers",   "--verify-cpu-seconds",
            "--submit-rate", "--read-rate", "--http-threads", "--level", "--level-hash"};
        // Names are checked before a value is looked for, so an unknown option at the end of the
        // line is called unknown rather than short of a value. The two level options count as
        // known only after --verify-one, which must therefore come before them.
        if (std::find(std::begin(kTakeValues), std::end(kTakeValues), option) == std::end(kTakeValues) ||
            ((option == "--level" || option == "--level-hash") && !verifyOne))
            throw EUsageError("unknown option " + Quoted(option));
        if (i + 1 >= args.size()) throw EUsageError("option '" + option + "' needs a value");
        const std::string& value = args[++i];
        if (option == "--listen") {
            ParseListen(value, server);
            listen = true;
        } else if (option == "--db") {
            server.Db = value;
        } else if (option == "--data") {
            // Shared by both modes, as --verify-one may still follow.
            server.DataDir = verify.DataDir = value;
        } else if (option == "--site") {
            server.SiteDir = value;
        } else if (option == "--workers") {
            workers = static_cast<int>(WholeNumber(option, value, 1, 1024));
        } else if (option == "--verify-cpu-seconds") {
            server.VerifyCpuSeconds = verify.CpuSeconds = static_cast<int>(WholeNumber(option, value, 1, 3600));
        } else if (option == "--submit-rate") {
            server.SubmitPerMinute = Rate(option, value);
        } else if (option == "--read-rate") {
            server.ReadPerSecond = Rate(option, value);
        } else if (option == "--http-threads") {
            server.HttpThreads = static_cast<int>(WholeNumber(option, value, 1, 4096));
        } else if (option == "--level" && verifyOne) {
            verify.LevelFile = value;
        } else if (option == "--level-hash" && verifyOne) {
            verify.LevelHash = value;
        } else {
            throw EUsageError("unknown option " + Quoted(option));
        }
    }
    // Server options given together with --verify-one are still parsed and range-checked, then
    // dropped.
    if (verifyOne) {
        if (verify.DataDir.empty() || verify.LevelFile.empty() || verify.LevelHash.empty())
            throw EUsageError("--verify-one needs --data, --level and --level-hash");
        return verify;
    }
    if (!listen) throw EUsageError("option '--listen HOST:PORT' is needed");
    if (server.Db.empty()) throw EUsageError("option '--db FILE' (or a postgresql:// URL) is needed");
    if (server.DataDir.empty()) throw EUsageError("option '--data DIR' is needed");
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the number of cores cannot be told, and one worker is
    // then used.
    server.Workers = workers.value_or(cores > 0 ? static_cast<int>(cores) : 1);
    return server;
}

std::string DatabaseForLog(const std::string& where) {
    const std::size_t scheme = where.find("://");
    if (scheme == std::string::npos) return where;
    const std::size_t hostStart = scheme + 3;
    // The authority ends at the first slash, question mark or hash, so an @ later in the URL is
    // not taken for the end of the password.
    const std::size_t pathStart = where.find_first_of("/?#", hostStart);
    const std::string authority =
        where.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
    // The last @ is the divider, so a password that itself contains an @ is cut off whole.
    const std::size_t at = authority.rfind('@');
    std::string shown = where.substr(0, hostStart) + (at == std::string::npos ? authority : authority.substr(at + 1));
    // The query may hold a password too (?password=...): it is left out whole.
    if (pathStart != std::string::npos) {
        // The search starts at pathStart itself: when the query follows the host directly, nothing
        // is added.
        const std::size_t query = where.find_first_of("?#", pathStart);
        shown += where.substr(pathStart, query == std::string::npos ? std::string::npos : query - pathStart);
    }
    return shown;
}

} // namespace yr::server
