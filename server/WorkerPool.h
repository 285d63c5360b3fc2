#pragma once
// The threads that answer connections, with a bounded line of connections waiting for one.
// httplib's own pool queues every accepted connection without limit, so a flood of connections
// that never send a request would hold an open socket each, until the server runs out of file
// descriptors. Here a full line makes the one thread that accepts wait instead: new connections
// then wait in the kernel's listen queue, which costs this process nothing.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace yr::server {

class TWorkerPool {
public:
    // `threads` at least 1; `waiting`: how many jobs may wait for a thread, at least 1.
    TWorkerPool(std::size_t threads, std::size_t waiting);
    ~TWorkerPool();
    TWorkerPool(const TWorkerPool&) = delete;
    TWorkerPool& operator=(const TWorkerPool&) = delete;

    // Queues `job`, first waiting while the line is full. After Shutdown() the job runs at once on
    // the caller's thread: a connection's job is also what closes its socket, so none is dropped.
    void Enqueue(std::function<void()> job);
    // Runs what is queued, then joins the threads.
    void Shutdown();

private:
    void Work();

    const std::size_t waiting_;
    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable roomInLine_;
    std::deque<std::function<void()>> line_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace yr::server
