/*
 * Runs jobs on a fixed set of threads fed from a bounded first-in, first-out line. Enqueue and
 * Work share one mutex and two condition variables, one announcing a job and the other a freed
 * place; Shutdown sets the flag that both waits look at.
 */
#include "server/WorkerPool.h"

#include <algorithm>

namespace yr::server {

TWorkerPool::TWorkerPool(std::size_t threads, std::size_t waiting) : waiting_(std::max<std::size_t>(1, waiting)) {
    threads = std::max<std::size_t>(1, threads);
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

TWorkerPool::~TWorkerPool() { Shutdown(); }

void TWorkerPool::Enqueue(std::function<void()> job) {
    {
        std::unique_lock lock(mutex_);
        roomInLine_.wait(lock, [this] { return stopping_ || line_.size() < waiting_; });
        if (!stopping_) {
            line_.push_back(std::move(job));
            jobReady_.notify_one();
            return;
        }
    }
    // Reached only when stopping, with the lock already released, so a long job does not hold up
    // the workers.
    job();
}

void TWorkerPool::Shutdown() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    jobReady_.notify_all();
    roomInLine_.notify_all();
    // A joined thread is no longer joinable, so the destructor can follow an explicit Shutdown.
    for (std::thread& thread : threads_)
        if (thread.joinable()) thread.join();
}

void TWorkerPool::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            jobReady_.wait(lock, [this] { return stopping_ || !line_.empty(); });
            // What was queued before the stop still runs: each job closes its connection.
            if (line_.empty()) return;
            job = std::move(line_.front());
            line_.pop_front();
        }
        roomInLine_.notify_one();
        job();
    }
}

} // namespace yr::server
