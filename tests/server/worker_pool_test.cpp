#include "server/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace yr::server {
namespace {

using namespace std::chrono_literals;

// A job that holds its thread until the test lets it go.
class TGate {
public:
    void Open() { opened_.set_value(); }
    [[nodiscard]] std::function<void()> Job(std::atomic<int>& ran) {
        return [this, &ran] {
            gate_.wait();
            ++ran;
        };
    }

private:
    std::promise<void> opened_;
    std::shared_future<void> gate_ = opened_.get_future().share();
};

TEST(WorkerPool, AFullLineHoldsTheCallerUntilAThreadIsFree) {
    std::atomic<int> ran{0};
    TGate gate;
    std::promise<void> taken;
    TWorkerPool pool(1, 2);
    pool.Enqueue([&] {
        taken.set_value();
        gate.Job(ran)();
    });
    taken.get_future().wait(); // the one thread is held, the line is empty
    pool.Enqueue([&ran] { ++ran; });
    pool.Enqueue([&ran] { ++ran; });
    std::atomic<bool> queued{false};
    std::thread caller([&] {
        pool.Enqueue([&ran] { ++ran; });
        queued = true;
    });
    // The line is full for as long as the gate is shut, so the caller stays held.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(queued.load());
    EXPECT_EQ(ran.load(), 0);
    gate.Open();
    caller.join();
    EXPECT_TRUE(queued.load());
    pool.Shutdown();
    EXPECT_EQ(ran.load(), 4);
}

TEST(WorkerPool, ShutdownRunsWhatIsQueuedAndLaterJobsRunOnTheCaller) {
    std::atomic<int> ran{0};
    TGate gate;
    TWorkerPool pool(2, 8);
    pool.Enqueue(gate.Job(ran));
    pool.Enqueue(gate.Job(ran));
    for (int i = 0; i < 6; ++i) pool.Enqueue([&ran] { ++ran; });
    gate.Open();
    pool.Shutdown();
    // Every queued job ran (each closes a connection), none was dropped.
    EXPECT_EQ(ran.load(), 8);
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id where;
    pool.Enqueue([&] { where = std::this_thread::get_id(); });
    EXPECT_EQ(where, caller);
    pool.Shutdown(); // a second stop, as the destructor makes, is harmless
}

} // namespace
} // namespace yr::server
