#include "server/Verifier.h"

#include "platform/Printable.h"
#include "server/Json.h"
#include "server/Log.h"

#include <chrono>
#include <csignal>
#include <cstring>

namespace yr::server {

namespace {

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string SignalName(int signal) {
    const char* abbrev = ::sigabbrev_np(signal);
    return abbrev ? std::string("SIG") + abbrev : "signal " + std::to_string(signal);
}

// How long an idle worker waits before it looks at the queue again of its own accord: runs of
// another server sharing the database, and leases that ran out, are found this way.
constexpr std::chrono::milliseconds kIdleRound{500};

} // namespace

TOutcome Decide(std::int64_t claimed, const TVerdict& verdict) {
    if (!verdict.Earned) return TRejected{verdict.Refusal};
    const app::TGameResult& earned = *verdict.Earned;
    if (earned.Score != claimed)
        return TRejected{"the score differs: claimed " + std::to_string(claimed) + ", earned " +
                         std::to_string(earned.Score)};
    return TVerified{.Score = earned.Score, .Presents = earned.Presents, .Ticks = earned.Tick};
}

TOutcome ReadChild(std::int64_t claimed, const TChildResult& child) {
    if (!child.Started) return TFailed{"the verifier failed: it could not be started"};
    // The CPU cap ends the child with SIGXCPU (SIGKILL past the hard limit); the deadline with ours.
    if (child.TimedOut || child.Signal == SIGXCPU || child.Signal == SIGKILL)
        return TFailed{"the verifier failed: it ran out of time"};
    if (child.Signal != 0) return TFailed{"the verifier failed: it crashed (" + SignalName(child.Signal) + ")"};
    const std::string_view out = child.Out;
    const std::string_view line = out.substr(0, out.find('\n'));
    if (child.ExitStatus != 0) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("failed") && j["failed"].is_string())
            return TFailed{"the verifier failed: " + PrintableExcerpt(j["failed"].get<std::string>())};
        return TFailed{"the verifier failed: it stopped with status " + std::to_string(child.ExitStatus)};
    }
    const std::optional<TVerdict> verdict = ParseVerdictLine(line);
    if (!verdict || child.OutCut) return TFailed{"the verifier failed: its answer could not be read"};
    return Decide(claimed, *verdict);
}

TVerifier::TVerifier(IStore& store, const TServedLevels& levels, TVerifierSettings settings)
    : store_(store), levels_(levels), settings_(std::move(settings)) {
    for (int i = 0; i < std::max(1, settings_.Workers); ++i) workers_.emplace_back([this] { Work(); });
}

TVerifier::~TVerifier() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void TVerifier::Wake() {
    {
        const std::lock_guard lock(mutex_);
        ++wakes_;
    }
    wake_.notify_one();
}

TOutcome TVerifier::PlayOnce(const TClaim& claim) const {
    const TServedLevel* level = levels_.Find(claim.LevelHash);
    if (level == nullptr) return TRejected{"unknown level"};
    TChildRun run{.Argv = {settings_.Program, "--verify-one", "--data", settings_.DataDir, "--level", level->File,
                           "--level-hash", level->Hash, "--verify-cpu-seconds", std::to_string(settings_.CpuSeconds)},
                  .Input = claim.Replay,
                  // CPU time is at most wall time; twice the cap leaves room for a busy machine.
                  .Deadline = std::chrono::milliseconds(2000LL * settings_.CpuSeconds),
                  .MaxOutput = 4096};
    const TChildResult child = RunChild(run);
    if (!child.Err.empty())
        Log("run " + std::to_string(claim.Id) + ": the verifier said: " + PrintableExcerpt(child.Err, 400));
    if (!child.Error.empty()) Log("run " + std::to_string(claim.Id) + ": " + child.Error);
    return ReadChild(claim.ClaimedScore, child);
}

void TVerifier::Finish(const TClaim& claim) {
    // The claim has counted once already; a failing verifier is given the run again here, while
    // attempts are left, and a server killed in the middle counts too when the run is claimed anew.
    for (std::int32_t attempt = claim.Attempts;; ++attempt) {
        const TOutcome outcome = PlayOnce(claim);
        const std::string run = "run " + std::to_string(claim.Id);
        if (const auto* verified = std::get_if<TVerified>(&outcome)) {
            store_.MarkVerified(claim.Id, verified->Score, verified->Presents, verified->Ticks, NowMs());
            Log(run + " verified: " + std::to_string(verified->Score) + " points, " +
                std::to_string(verified->Presents) + " presents, " + std::to_string(verified->Ticks) + " ticks");
            return;
        }
        const std::string reason = std::holds_alternative<TRejected>(outcome) ? std::get<TRejected>(outcome).Reason
                                                                              : std::get<TFailed>(outcome).Reason;
        if (std::holds_alternative<TFailed>(outcome) && attempt < kMaxAttempts) {
            Log(run + ": " + reason + " (attempt " + std::to_string(attempt) + " of " + std::to_string(kMaxAttempts) +
                ")");
            const std::lock_guard lock(mutex_);
            if (stopping_) return; // the lease runs out and the next server takes it up
            continue;
        }
        store_.MarkRejected(claim.Id, reason, NowMs());
        Log(run + " rejected: " + PrintableExcerpt(reason, 300));
        return;
    }
}

void TVerifier::Work() {
    const std::int64_t leaseMs = (static_cast<std::int64_t>(settings_.CpuSeconds) + 30) * 1000;
    for (;;) {
        std::uint64_t seen = 0;
        {
            const std::lock_guard lock(mutex_);
            if (stopping_) return;
            seen = wakes_;
        }
        bool worked = false;
        try {
            if (const std::optional<TClaim> claim = store_.ClaimNext(NowMs(), leaseMs)) {
                worked = true;
                Finish(*claim);
            }
        } catch (const EStoreError& e) {
            Log(std::string("the verifier could not reach the database: ") + e.what());
        } catch (const std::exception& e) {
            // Out of memory or threads, say: the run stays leased and is taken up again later.
            Log(std::string("the verifier failed: ") + e.what());
        }
        if (worked) continue;
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, kIdleRound, [&] { return stopping_ || wakes_ != seen; });
    }
}

} // namespace yr::server
