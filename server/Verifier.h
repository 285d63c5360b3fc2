#pragma once
// The verifiers: a pool of threads, each taking the oldest pending run from the store, playing it
// again in a child process (VerifyChild) and writing down what it earned. The queue is the
// database, so the pool holds nothing a restart would lose; a POST only wakes it.
#include "server/ChildProcess.h"
#include "server/ServedLevels.h"
#include "server/Store.h"
#include "server/VerifyChild.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace yr::server {

// How many claims a run gets before a verifier that keeps failing on it rejects it.
inline constexpr std::int32_t kMaxAttempts = 3;

struct TVerifierSettings {
    std::string Program = "/proc/self/exe"; // started with --verify-one
    std::string DataDir{};
    int Workers = 1;
    int CpuSeconds = 30;
};

// What becomes of a claimed run.
struct TVerified {
    std::int64_t Score = 0;
    std::int64_t Presents = 0;
    std::int64_t Ticks = 0;
};
struct TRejected {
    std::string Reason{};
};
// The verifier broke down; the run is tried again while it has attempts left.
struct TFailed {
    std::string Reason{}; // "the verifier failed: ..."
};
using TOutcome = std::variant<TVerified, TRejected, TFailed>;

// The verdict compared with the claim.
[[nodiscard]] TOutcome Decide(std::int64_t claimed, const TVerdict& verdict);
// What a child's run says, when it said anything: its verdict, or why it failed.
[[nodiscard]] TOutcome ReadChild(std::int64_t claimed, const TChildResult& child);

class TVerifier {
public:
    TVerifier(IStore& store, const TServedLevels& levels, TVerifierSettings settings);
    TVerifier(const TVerifier&) = delete;
    TVerifier& operator=(const TVerifier&) = delete;
    // Stops the workers; a run being played is played to its end (or its deadline) first.
    ~TVerifier();

    // A run has been added: an idle worker looks at once rather than at its next round.
    void Wake();

    // The outcome of playing `claim` once, in a child.
    [[nodiscard]] TOutcome PlayOnce(const TClaim& claim) const;

private:
    void Work();
    void Finish(const TClaim& claim);

    IStore& store_;
    const TServedLevels& levels_;
    TVerifierSettings settings_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::uint64_t wakes_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace yr::server
