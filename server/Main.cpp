// yulerunner-server: the shared leaderboard (docs/leaderboard.md). Also, started by itself with
// --verify-one, the child that plays one run again.
#include "server/Api.h"
#include "server/HttpServer.h"
#include "server/Log.h"
#include "server/ServedLevels.h"
#include "server/ServerOptions.h"
#include "server/Store.h"
#include "server/Verifier.h"
#include "server/VerifyChild.h"

#include "platform/Printable.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace {

using namespace yr::server;

int Serve(const TServerOptions& options) {
    // SIGINT and SIGTERM are taken by one thread of ours, which stops the server cleanly; every
    // thread started from here on inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::error_code ec;
    const std::string dataDir = std::filesystem::absolute(options.DataDir, ec).string();
    const TServedLevels levels(dataDir);
    if (levels.All().empty()) {
        Log(yr::Printable(dataDir) + ": there are no levels in this folder (no Map.map, no levels/)");
        return 1;
    }
    std::unique_ptr<IStore> store;
    try {
        store = OpenStore(options.Db);
    } catch (const EStoreError& e) {
        Log(e.what());
        return 1;
    }
    TVerifier verifier(
        *store, levels,
        TVerifierSettings{.DataDir = dataDir, .Workers = options.Workers, .CpuSeconds = options.VerifyCpuSeconds});
    TApi api(*store, levels,
             TApiSettings{.SubmitPerMinute = options.SubmitPerMinute,
                          .ReadPerSecond = options.ReadPerSecond,
                          .Submitted = [&verifier] { verifier.Wake(); }});
    std::unique_ptr<THttpServer> http;
    try {
        http = std::make_unique<THttpServer>(api, THttpSettings{.Host = options.Host,
                                                                .Port = options.Port,
                                                                .SiteDir = options.SiteDir,
                                                                .Threads = options.HttpThreads});
    } catch (const std::exception& e) {
        Log(e.what());
        return 1;
    }
    std::int64_t pending = 0;
    try {
        pending = store->PendingCount();
    } catch (const EStoreError& e) {
        Log(std::string("the database failed: ") + e.what());
    }
    Log("listening on http://" + options.Host + ":" + std::to_string(http->Port()) + " with " +
        std::to_string(levels.All().size()) + " levels, the database " + yr::Printable(DatabaseForLog(options.Db)) +
        ", " + std::to_string(options.Workers) + " verifiers, " + std::to_string(pending) + " runs pending" +
        (options.SiteDir.empty() ? std::string() : ", the site " + yr::Printable(options.SiteDir)));

    std::atomic<bool> stopping = false;
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (stopping.exchange(true)) return;
        Log("stopping");
        http->Stop();
    });
    http->Serve();
    // Serve can end on its own too (the socket failed): the stopper is woken with a signal of ours.
    if (!stopping.exchange(true)) pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    TServerCommand command;
    try {
        command = ParseServerCommandLine(args);
    } catch (const EUsageError& e) {
        std::cerr << "yulerunner-server: " << e.what() << "\n(yulerunner-server --help lists the options)\n";
        return 2;
    }
    if (std::holds_alternative<THelpRequest>(command)) {
        std::cout << ServerUsage();
        return 0;
    }
    if (const auto* verify = std::get_if<TVerifyOneOptions>(&command)) return RunVerifyOne(*verify);
    return Serve(std::get<TServerOptions>(command));
}
