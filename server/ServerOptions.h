#pragma once
// yulerunner-server's command line. The verifier's child mode (--verify-one) is the same program
// started by the server itself; it is left out of --help, as no person needs to type it.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace yr::server {

struct TServerOptions {
    std::string Host{};
    int Port = 0;
    std::string Db{};
    std::string DataDir{};
    std::string SiteDir{}; // empty: the API only
    int Workers = 0;       // verifiers at once; 0 is filled in with the cores
    int VerifyCpuSeconds = 30;
    double SubmitPerMinute = 6;
    double ReadPerSecond = 50;
    int HttpThreads = 96;
};

struct TVerifyOneOptions {
    std::string DataDir{};
    std::string LevelFile{};
    std::string LevelHash{};
    int CpuSeconds = 30;
};

struct THelpRequest {};

// A command line that makes no sense; what() says why.
class EUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using TServerCommand = std::variant<TServerOptions, TVerifyOneOptions, THelpRequest>;

// `args` without the program's name. Raises EUsageError.
[[nodiscard]] TServerCommand ParseServerCommandLine(const std::vector<std::string>& args);

[[nodiscard]] std::string ServerUsage();

// A database name fit for the log: a URL's user and password are left out.
[[nodiscard]] std::string DatabaseForLog(const std::string& where);

} // namespace yr::server
