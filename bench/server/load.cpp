// The load the server's figures are measured under, from threads of one process on the loopback
// address: each client is a thread with a keep-alive connection of its own, sending its next
// request as soon as the last is answered.
//
//   yr_server_load reads  --port P --path PATH [--clients 64] [--seconds 30] [--fresh 1]
//   yr_server_load submit --port P --bodies DIR [--clients 8] [--wait SECONDS] [--fresh 1]
//
// --fresh 1 opens a new connection for every request instead of keeping one alive.
// `reads` GETs PATH for the given time and prints the answers by status and the latency of the
// answered ones (p50, p99, max). `submit` POSTs every file of DIR to /api/v1/runs once, prints
// submissions a second, then polls the runs it was given ids for until none is pending (at most
// --wait seconds) and prints how long that took and what the verified runs played. Output is
// one JSON object on standard output; everything stops by itself.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct TArgs {
    std::string Mode;
    int Port = 0;
    std::string Path = "/api/v1/levels";
    std::string Bodies;
    int Clients = 64;
    double Seconds = 30;
    double Wait = 600;
    bool Fresh = false; // a new connection for every request instead of keep-alive
};

[[noreturn]] void Usage(const std::string& why) {
    std::cerr << "yr_server_load: " << why << "\n"
              << "usage: yr_server_load reads --port P --path PATH [--clients N] [--seconds S]\n"
              << "       yr_server_load submit --port P --bodies DIR [--clients N] [--wait S]\n";
    std::exit(2);
}

TArgs Parse(int argc, char** argv) {
    if (argc < 2) Usage("no mode");
    TArgs args;
    args.Mode = argv[1];
    if (args.Mode != "reads" && args.Mode != "submit") Usage("unknown mode " + args.Mode);
    if (args.Mode == "submit") args.Clients = 8;
    for (int i = 2; i < argc; i += 2) {
        const std::string key = argv[i];
        if (i + 1 >= argc) Usage(key + " needs a value");
        const std::string value = argv[i + 1];
        try {
            if (key == "--port") args.Port = std::stoi(value);
            else if (key == "--path") args.Path = value;
            else if (key == "--bodies") args.Bodies = value;
            else if (key == "--clients") args.Clients = std::stoi(value);
            else if (key == "--seconds") args.Seconds = std::stod(value);
            else if (key == "--wait") args.Wait = std::stod(value);
            else if (key == "--fresh") args.Fresh = value == "1";
            else Usage("unknown option " + key);
        } catch (const std::logic_error&) {
            Usage("bad value for " + key);
        }
    }
    if (args.Port <= 0 || args.Port > 65535) Usage("--port is needed");
    if (args.Clients < 1 || args.Clients > 1024) Usage("--clients from 1 to 1024");
    if (args.Seconds <= 0 || args.Seconds > 3600 || args.Wait < 0 || args.Wait > 3600) Usage("times from 0 to 3600 s");
    return args;
}

std::unique_ptr<httplib::Client> Connect(int port, bool keepAlive) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_keep_alive(keepAlive);
    // Requests go out in one piece, as a browser sends them; Nagle would hold a second write
    // back for the server's delayed ACK.
    client->set_tcp_nodelay(true);
    client->set_connection_timeout(5, 0);
    client->set_read_timeout(10, 0);
    client->set_write_timeout(10, 0);
    return client;
}

double Rank(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    const auto at = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

// Status 0 stands for a request that got no answer at all (refused, reset, timed out).
struct TTally {
    std::map<int, std::int64_t> ByStatus;
    std::vector<double> LatencyMs;
    void Merge(const TTally& other) {
        for (const auto& [status, n] : other.ByStatus) ByStatus[status] += n;
        LatencyMs.insert(LatencyMs.end(), other.LatencyMs.begin(), other.LatencyMs.end());
    }
    nlohmann::json Statuses() const {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [status, n] : ByStatus) out[std::to_string(status)] = n;
        return out;
    }
};

nlohmann::json Reads(const TArgs& args) {
    std::vector<TTally> tallies(static_cast<std::size_t>(args.Clients));
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(args.Seconds));
    for (auto& tally : tallies) {
        threads.emplace_back([&tally, &args, end] {
            auto client = Connect(args.Port, !args.Fresh);
            tally.LatencyMs.reserve(200'000);
            while (Clock::now() < end) {
                const auto t0 = Clock::now();
                const auto answer = client->Get(args.Path.c_str());
                const auto t1 = Clock::now();
                const int status = answer ? answer->status : 0;
                ++tally.ByStatus[status];
                if (answer) tally.LatencyMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                // A refused connection would otherwise spin; it is counted and tried again shortly.
                if (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    TTally all;
    for (const auto& t : tallies) all.Merge(t);
    std::sort(all.LatencyMs.begin(), all.LatencyMs.end());
    std::int64_t total = 0;
    for (const auto& [status, n] : all.ByStatus) total += n;
    return {{"mode", "reads"},
            {"path", args.Path},
            {"fresh", args.Fresh},
            {"clients", args.Clients},
            {"seconds", seconds},
            {"requests", total},
            {"requests_per_s", static_cast<double>(total) / seconds},
            {"statuses", all.Statuses()},
            {"p50_ms", Rank(all.LatencyMs, 0.50)},
            {"p99_ms", Rank(all.LatencyMs, 0.99)},
            {"max_ms", all.LatencyMs.empty() ? 0.0 : all.LatencyMs.back()}};
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::json Submit(const TArgs& args) {
    std::vector<std::string> bodies;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(args.Bodies)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& f : files) bodies.push_back(ReadFile(f));
    if (bodies.empty()) Usage("no bodies in " + args.Bodies);

    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::vector<std::int64_t> ids;
    std::vector<TTally> tallies(static_cast<std::size_t>(args.Clients));
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (auto& tally : tallies) {
        threads.emplace_back([&] {
            auto client = Connect(args.Port, !args.Fresh);
            for (auto i = next++; i < bodies.size(); i = next++) {
                const auto t0 = Clock::now();
                const auto answer = client->Post("/api/v1/runs", bodies[i], "application/json");
                const auto t1 = Clock::now();
                ++tally.ByStatus[answer ? answer->status : 0];
                if (!answer) continue;
                tally.LatencyMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                if (answer->status == 202) {
                    const auto json = nlohmann::json::parse(answer->body, nullptr, false);
                    if (json.is_object() && json.contains("id") && json["id"].is_number_integer()) {
                        const std::lock_guard lock(mutex);
                        ids.push_back(json["id"].get<std::int64_t>());
                    }
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    const double submitSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    TTally all;
    for (const auto& t : tallies) all.Merge(t);
    std::sort(all.LatencyMs.begin(), all.LatencyMs.end());

    // Poll what is still pending, a round every 20 ms, until nothing is or the wait is over. A
    // connection each, so that the poll's own pace never depends on how the server handles
    // keep-alive.
    auto client = Connect(args.Port, false);
    std::vector<std::int64_t> pending = ids;
    std::map<std::string, std::int64_t> states;
    std::map<std::string, std::int64_t> reasons;
    std::int64_t ticks = 0;
    const auto waitEnd = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(args.Wait));
    auto lastDone = Clock::now();
    while (!pending.empty() && Clock::now() < waitEnd) {
        std::vector<std::int64_t> still;
        for (const auto id : pending) {
            const auto answer = client->Get(("/api/v1/runs/" + std::to_string(id)).c_str());
            const auto json = answer && answer->status == 200 ? nlohmann::json::parse(answer->body, nullptr, false)
                                                              : nlohmann::json();
            const std::string status = json.is_object() ? json.value("status", "") : "";
            if (status == "verified" || status == "rejected") {
                ++states[status];
                if (status == "verified") ticks += json.value("ticks", std::int64_t{0});
                else ++reasons[json.value("reason", "")];
                lastDone = Clock::now();
            } else {
                still.push_back(id);
            }
        }
        pending = std::move(still);
        if (!pending.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double verifySeconds = std::chrono::duration<double>(lastDone - start).count();
    return {{"mode", "submit"},
            {"clients", args.Clients},
            {"fresh", args.Fresh},
            {"bodies", bodies.size()},
            {"statuses", all.Statuses()},
            {"submit_seconds", submitSeconds},
            {"submissions_per_s", static_cast<double>(bodies.size()) / submitSeconds},
            {"submit_p50_ms", Rank(all.LatencyMs, 0.50)},
            {"submit_p99_ms", Rank(all.LatencyMs, 0.99)},
            {"accepted", ids.size()},
            {"left_pending", pending.size()},
            {"states", states},
            {"reasons", reasons},
            {"verified_ticks", ticks},
            {"verify_seconds", verifySeconds}};
}

} // namespace

int main(int argc, char** argv) {
    const auto args = Parse(argc, argv);
    const auto result = args.Mode == "reads" ? Reads(args) : Submit(args);
    std::cout << result.dump() << "\n";
    return 0;
}
