#include "server/PgUrl.h"

#include <array>
#include <cctype>

namespace yr::server {
namespace {

constexpr std::array kSchemes{std::string_view{"postgresql://"}, std::string_view{"postgres://"}};

std::size_t SchemeLength(std::string_view url) {
    for (const auto scheme : kSchemes) {
        if (url.size() >= scheme.size()) {
            bool same = true;
            for (std::size_t i = 0; i < scheme.size(); ++i) {
                same = same && std::tolower(static_cast<unsigned char>(url[i])) == scheme[i];
            }
            if (same) return scheme.size();
        }
    }
    return 0;
}

// Where the userinfo ends: the last '@' of the whole URL. libpq stops at the first '/' or '@',
// but a password with a raw '/' or '?' in it would then leak its tail; cutting at the last '@'
// can only remove too much, never too little.
std::size_t UserinfoEnd(std::string_view rest) { return rest.rfind('@'); }

// Calls `each(nameBegin, valueBegin, valueEnd)` for every query parameter of `url`.
template <typename F>
void ForEachParameter(std::string_view url, F each) {
    const auto query = url.find('?');
    if (query == std::string_view::npos) return;
    std::size_t at = query + 1;
    while (at <= url.size()) {
        auto end = url.find('&', at);
        if (end == std::string_view::npos) end = url.size();
        const auto eq = url.find('=', at);
        if (eq != std::string_view::npos && eq < end) each(at, eq + 1, end);
        at = end + 1;
    }
}

bool NameIsPassword(std::string_view url, std::size_t nameBegin, std::size_t valueBegin) {
    const auto name = url.substr(nameBegin, valueBegin - 1 - nameBegin);
    constexpr std::string_view kPassword = "password";
    if (name.size() != kPassword.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) != kPassword[i]) return false;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace

bool IsPgUrl(std::string_view where) { return SchemeLength(where) != 0; }

std::string RedactPgUrl(std::string_view url) {
    const auto scheme = SchemeLength(url);
    if (scheme == 0) return "(not a postgresql:// URL)";
    std::string out(url.substr(0, scheme));
    auto rest = url.substr(scheme);
    if (const auto at = UserinfoEnd(rest); at != std::string_view::npos) rest.remove_prefix(at + 1);
    // Offsets below are into `rest`.
    std::size_t copied = 0;
    ForEachParameter(rest, [&](std::size_t name, std::size_t value, std::size_t end) {
        if (!NameIsPassword(rest, name, value)) return;
        out.append(rest.substr(copied, value - copied));
        out.append("***");
        copied = end;
    });
    out.append(rest.substr(copied));
    return out;
}

std::vector<std::string> PgUrlSecrets(std::string_view url) {
    std::vector<std::string> secrets;
    const auto scheme = SchemeLength(url);
    if (scheme == 0) return secrets;
    const auto rest = url.substr(scheme);
    const auto add = [&](std::string_view written) {
        if (written.empty()) return;
        secrets.emplace_back(written);
        const auto decoded = PercentDecoded(written);
        if (decoded != written) secrets.push_back(decoded);
    };
    if (const auto at = UserinfoEnd(rest); at != std::string_view::npos) {
        const auto userinfo = rest.substr(0, at);
        if (const auto colon = userinfo.find(':'); colon != std::string_view::npos) add(userinfo.substr(colon + 1));
    }
    ForEachParameter(rest, [&](std::size_t name, std::size_t value, std::size_t end) {
        if (NameIsPassword(rest, name, value)) add(rest.substr(value, end - value));
    });
    return secrets;
}

std::string Scrub(std::string text, const std::vector<std::string>& secrets) {
    for (const auto& secret : secrets) {
        if (secret.empty()) continue;
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) {
            text.replace(at, secret.size(), "***");
        }
    }
    return text;
}

} // namespace yr::server
