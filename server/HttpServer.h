#pragma once
// The HTTP side: cpp-httplib on one address, with every bound a server facing strangers needs
// (body size, read and write timeouts, keep-alive limits, a fixed pool of threads), the API at
// /api/ and the page's files at /.
#include "server/Api.h"

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace yr::server {

struct THttpSettings {
    std::string Host{};
    int Port = 0;          // 0: any free port (the tests), see Port()
    std::string SiteDir{}; // empty: no files, the API only
    int Threads = 96;
};

class THttpServer {
public:
    // Binds the address; raises std::runtime_error when it cannot.
    THttpServer(TApi& api, const THttpSettings& settings);
    ~THttpServer();
    THttpServer(const THttpServer&) = delete;
    THttpServer& operator=(const THttpServer&) = delete;

    [[nodiscard]] int Port() const { return port_; }
    // Answers requests until Stop() is called from another thread (or a signal handler's thread).
    void Serve();
    void Stop();

private:
    std::unique_ptr<httplib::Server> http_;
    int port_ = 0;
    int listening_ = -1; // the listening socket, owned by httplib
};

} // namespace yr::server
