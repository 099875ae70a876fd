#pragma once
// One worker thread that processes jobs in the order they were submitted,
// with at most `max_queued` jobs waiting, which bounds the memory. Used for
// both background jobs of a conversion (the line pass and the deflating of
// the print rows): the results never depend on timing, exactly as if the jobs
// had run one after the other on the calling thread.
//
// A job's storage is recycled: once processed, it comes back to the caller in
// place of a later submitted job, so that buffers keep their capacity.
//
// The first exception the process throws is kept; from then on jobs are
// dropped, and drain() or rethrow_failure() throws it on the calling thread.
// The owner declares its BoundedWorker after everything the process uses, so
// that the thread starts last and stops first.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fiche {

template <class Job>
class BoundedWorker {
public:
    using Process = std::function<void(Job&)>;

    // `process` runs on the worker thread.
    BoundedWorker(std::size_t max_queued, Process process)
        : max_queued_(max_queued), process_(std::move(process)), thread_([this] { work(); }) {}

    // Stops the worker; jobs still queued are dropped.
    ~BoundedWorker() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            queue_.clear();
        }
        work_ready_.notify_all();
        thread_.join();
    }
    BoundedWorker(const BoundedWorker&) = delete;
    BoundedWorker& operator=(const BoundedWorker&) = delete;

    // Queues `job` and leaves in its place a processed job's storage, or a
    // default-constructed Job when none is spare. Waits while the queue is
    // full. Returns false, dropping the job, once the process has failed.
    bool submit(Job& job) {
        std::unique_lock lock(mutex_);
        work_done_.wait(lock, [this] { return queue_.size() < max_queued_ || failure_; });
        if (failure_) return false;
        queue_.push_back(std::move(job));
        if (spare_.empty()) {
            job = Job{};
        } else {
            job = std::move(spare_.back());
            spare_.pop_back();
        }
        lock.unlock();
        work_ready_.notify_one();
        return true;
    }

    // Throws what the process threw, if it failed.
    void rethrow_failure() {
        const std::lock_guard lock(mutex_);
        if (failure_) std::rethrow_exception(failure_);
    }

    // Waits until every queued job has been processed; throws what the
    // process threw, if it failed. What the process wrote may be read on the
    // calling thread afterwards, until the next submit().
    void drain() {
        std::unique_lock lock(mutex_);
        work_done_.wait(lock, [this] { return (queue_.empty() && !busy_) || failure_; });
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            std::exception_ptr failure;
            try {
                process_(job);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            busy_ = false;
            if (failure) {
                failure_ = failure;
                queue_.clear();
            } else if (spare_.size() < max_queued_) {
                spare_.push_back(std::move(job));
            }
            work_done_.notify_all();
        }
    }

    const std::size_t max_queued_;
    const Process process_;
    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable work_done_;
    std::deque<Job> queue_;
    std::vector<Job> spare_;  // processed jobs, handed back by submit()
    bool busy_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace fiche
