#include "server/HttpServer.h"

#include "server/Json.h"
#include "server/Validation.h"
#include "server/WorkerPool.h"

#include <httplib.h>

#include <stdexcept>
#include <sys/socket.h>

namespace yr::server {

namespace {

constexpr time_t kTimeoutSeconds = 5;
// Requests one connection may make before it is closed, so a client cannot hold a thread forever.
constexpr std::size_t kKeepAliveRequests = 100;

void Answer(const TApiResponse& answer, httplib::Response& res) {
    res.status = answer.Status;
    res.set_content(answer.Body, answer.ContentType.c_str());
    res.set_header("Cache-Control", "no-store");
    if (answer.RetryAfter) res.set_header("Retry-After", std::to_string(*answer.RetryAfter));
    if (!answer.Allow.empty()) res.set_header("Allow", answer.Allow);
}

TApiRequest RequestOf(const httplib::Request& req) {
    TApiRequest request{.Method = req.method, .Path = req.path, .Body = req.body, .Address = req.remote_addr};
    for (const auto& [key, value] : req.params) request.Query.emplace(key, value);
    return request;
}

std::string DefaultMessage(int status) {
    switch (status) {
    case 400: return "the request is malformed";
    case 404: return "no such page";
    case 405: return "that method is not taken here";
    case 413: return "the body is over 1 MiB";
    case 414: return "the address is too long";
    case 416: return "that range is not in the file";
    default: return status >= 500 ? "the server could not answer that" : "the request was refused";
    }
}

// How many accepted connections may wait for a thread, for each thread: enough to ride out a
// burst, and with the threads' own sockets well inside the usual limit of 1,024 descriptors at
// the default 96 threads.
constexpr std::size_t kWaitingPerThread = 4;

// httplib's queue of connections, on our pool with its bounded line.
class TConnectionQueue final : public httplib::TaskQueue {
public:
    explicit TConnectionQueue(std::size_t threads) : pool_(threads, threads * kWaitingPerThread) {}
    void enqueue(std::function<void()> fn) override { pool_.Enqueue(std::move(fn)); }
    void shutdown() override { pool_.Shutdown(); }

private:
    TWorkerPool pool_;
};

} // namespace

THttpServer::THttpServer(TApi& api, const THttpSettings& settings) : http_(std::make_unique<httplib::Server>()) {
    httplib::Server& http = *http_;
    const int threads = std::max(1, settings.Threads);
    // httplib owns the queue it is handed.
    http.new_task_queue = [threads] { return new TConnectionQueue(static_cast<std::size_t>(threads)); };
    http.set_read_timeout(kTimeoutSeconds, 0);
    http.set_write_timeout(kTimeoutSeconds, 0);
    http.set_keep_alive_timeout(kTimeoutSeconds);
    http.set_keep_alive_max_count(kKeepAliveRequests);
    // Checked against Content-Length before a byte of the body is read.
    http.set_payload_max_length(kMaxBodyBytes);
    http.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
    // httplib's own options add SO_REUSEPORT, with which a second server on a port already taken
    // starts as if all were well and gets half the requests. Only SO_REUSEADDR, so a restarted
    // server gets its port back at once and a second one is told the port is taken.
    // An answer goes out as its headers and then its body; with Nagle's algorithm on, the body
    // waits for the client's delayed ACK of the headers, some 40 ms on every request.
    http.set_tcp_nodelay(true);
    http.set_socket_options([this](int sock) {
        const int yes = 1;
        (void)::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening_ = sock;
    });

    if (!settings.SiteDir.empty()) {
        if (!http.set_mount_point("/", settings.SiteDir))
            throw std::runtime_error(settings.SiteDir + ": the site folder is not there");
        for (const auto& [extension, type] :
             std::initializer_list<std::pair<const char*, const char*>>{{"wasm", "application/wasm"},
                                                                        {"js", "text/javascript; charset=utf-8"},
                                                                        {"mjs", "text/javascript; charset=utf-8"},
                                                                        {"json", "application/json"},
                                                                        {"webmanifest", "application/manifest+json"},
                                                                        {"html", "text/html; charset=utf-8"},
                                                                        {"css", "text/css; charset=utf-8"},
                                                                        {"svg", "image/svg+xml"},
                                                                        {"png", "image/png"},
                                                                        {"ico", "image/x-icon"},
                                                                        {"bmp", "image/bmp"},
                                                                        {"wav", "audio/wav"},
                                                                        {"ttf", "font/ttf"},
                                                                        {"txt", "text/plain; charset=utf-8"},
                                                                        {"map", "text/plain; charset=utf-8"},
                                                                        {"data", "application/octet-stream"}})
            http.set_file_extension_and_mimetype_mapping(extension, type);
    }

    const auto handler = [&api](const httplib::Request& req, httplib::Response& res) {
        Answer(api.Handle(RequestOf(req)), res);
    };
    const std::string everything = "/api/.*";
    http.Get(everything, handler);
    http.Post(everything, handler);
    http.Put(everything, handler);
    http.Delete(everything, handler);
    http.Patch(everything, handler);
    http.Options(everything, handler);

    // Whatever httplib refuses itself (a body over the limit, a path that climbs out of the site,
    // no such file) is answered in the API's shape too.
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            res.set_content(ErrorBody(DefaultMessage(res.status)), "application/json");
            res.set_header("Cache-Control", "no-store");
        }
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(ErrorBody(DefaultMessage(500)), "application/json");
    });

    if (settings.Port == 0) {
        port_ = http.bind_to_any_port(settings.Host);
        if (port_ <= 0) throw std::runtime_error("cannot listen on " + settings.Host + " (any port)");
    } else {
        if (!http.bind_to_port(settings.Host, settings.Port))
            throw std::runtime_error("cannot listen on " + settings.Host + ":" + std::to_string(settings.Port));
        port_ = settings.Port;
    }
    // httplib listens with a backlog of 5: past that, a burst of new clients has its connection
    // attempts dropped and retried a second or more later. Listening again on the bound socket
    // only widens the queue.
    if (listening_ >= 0) (void)::listen(listening_, SOMAXCONN);
}

THttpServer::~THttpServer() = default;

void THttpServer::Serve() { (void)http_->listen_after_bind(); }

void THttpServer::Stop() { http_->stop(); }

} // namespace yr::server
