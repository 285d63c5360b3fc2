// A child run to its end whatever it does: its input written, its output bounded, its status
// told apart from a signal, and killed at the deadline.
#include "server/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>

namespace yr::server {
namespace {

using namespace std::chrono_literals;

TChildRun Shell(const std::string& script, std::string input = {}, std::chrono::milliseconds deadline = 20'000ms) {
    return TChildRun{
        .Argv = {"/bin/sh", "-c", script}, .Input = std::move(input), .Deadline = deadline, .MaxOutput = 1000};
}

TEST(ServerChildProcess, InputGoesInAndOutputComesBack) {
    // Larger than a pipe holds, so writing and reading have to take turns.
    const std::string input(300'000, 'y');
    TChildRun run = Shell("wc -c; echo oops >&2; exit 4", input);
    const TChildResult r = RunChild(run);
    ASSERT_TRUE(r.Started);
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitStatus, 4);
    EXPECT_EQ(r.Out, "300000\n");
    EXPECT_EQ(r.Err, "oops\n");
    EXPECT_FALSE(r.TimedOut);
}

TEST(ServerChildProcess, OutputPastTheBoundIsDroppedAndSaidSo) {
    const TChildResult r = RunChild(Shell("head -c 1000000 /dev/zero"));
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.Out.size(), 1000U);
    EXPECT_TRUE(r.OutCut);
}

TEST(ServerChildProcess, SignalsAndDeadlinesAreTold) {
    const TChildResult crashed = RunChild(Shell("kill -SEGV $$"));
    EXPECT_FALSE(crashed.Exited);
    EXPECT_EQ(crashed.Signal, SIGSEGV);
    EXPECT_FALSE(crashed.TimedOut);

    const auto start = std::chrono::steady_clock::now();
    const TChildResult spun = RunChild(Shell("while :; do :; done", {}, 300ms));
    EXPECT_TRUE(spun.TimedOut);
    EXPECT_EQ(spun.Signal, SIGKILL);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "killed at its deadline, not waited for";

    // One that closes its output and lingers is no different.
    const TChildResult lingering = RunChild(Shell("exec >&- 2>&-; sleep 30", {}, 300ms));
    EXPECT_TRUE(lingering.TimedOut);

    // One that never reads its input does not hold us up either.
    const TChildResult deaf = RunChild(Shell("exit 0", std::string(1'000'000, 'x')));
    EXPECT_TRUE(deaf.Exited);
    EXPECT_EQ(deaf.ExitStatus, 0);
}

TEST(ServerChildProcess, TheChildDoesNotInheritOurSignalMaskOrIgnoredSigpipe) {
    // The server blocks its stop signals in every thread and ignores SIGPIPE.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigset_t old;
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &old), 0);
    const TChildResult r = RunChild(Shell("grep -E '^Sig(Blk|Ign)' /proc/self/status"));
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ASSERT_TRUE(r.Exited) << r.Err;
    EXPECT_NE(r.Out.find("SigBlk:\t0000000000000000"), std::string::npos) << r.Out;
    // SIGPIPE is signal 13, bit 12 of the mask.
    const std::size_t ign = r.Out.find("SigIgn:\t");
    ASSERT_NE(ign, std::string::npos) << r.Out;
    const unsigned long long ignored = std::stoull(r.Out.substr(ign + 8, 16), nullptr, 16);
    EXPECT_EQ(ignored & (1ULL << (SIGPIPE - 1)), 0ULL) << r.Out;
}

TEST(ServerChildProcess, AProgramThatIsNotThereIsNotStarted) {
    const TChildResult r = RunChild(TChildRun{.Argv = {"/nonexistent/program"}});
    EXPECT_FALSE(r.Started);
    EXPECT_NE(r.Error.find("/nonexistent/program"), std::string::npos) << r.Error;
}

} // namespace
} // namespace yr::server
