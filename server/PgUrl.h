#pragma once
// What the PostgreSQL store does with the URL it is given before libpq sees it, and before any
// of it reaches a log: a server's log is read by more people than its configuration.
#include <string>
#include <string_view>
#include <vector>

namespace yr::server {

// True for the two schemes libpq takes as a URL: "postgresql://" and "postgres://".
[[nodiscard]] bool IsPgUrl(std::string_view where);

// The URL fit to print: the user and password before '@' are removed, and so is the value of a
// "password" query parameter ("postgresql://u:secret@host/db?password=x" becomes
// "postgresql://host/db?password=***"). Anything that is not a PostgreSQL URL comes back as
// "(not a postgresql:// URL)", since it may be a key=value string with a password in it.
[[nodiscard]] std::string RedactPgUrl(std::string_view url);

// The passwords the URL carries, in the userinfo and in "password" query parameters, each as
// written and percent-decoded; none when there is none. libpq's own messages are scrubbed of
// them before they go anywhere, as a malformed URL may be quoted back.
[[nodiscard]] std::vector<std::string> PgUrlSecrets(std::string_view url);

// `text` with every occurrence of each non-empty secret replaced by "***".
[[nodiscard]] std::string Scrub(std::string text, const std::vector<std::string>& secrets);

} // namespace yr::server
