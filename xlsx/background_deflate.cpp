#include "xlsx/background_deflate.h"

namespace fiche {

BackgroundDeflate::BackgroundDeflate(CompressedSink sink, int level)
    : deflate_(std::move(sink), level), worker_([this] { work(); }) {}

BackgroundDeflate::~BackgroundDeflate() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    work_ready_.notify_all();
    worker_.join();
}

void BackgroundDeflate::rethrow_failure() const {
    if (failure_) std::rethrow_exception(failure_);
}

void BackgroundDeflate::write(std::string& piece) {
    if (piece.empty()) return;
    std::unique_lock lock(mutex_);
    rethrow_failure();
    work_done_.wait(lock, [this] { return queue_.size() < max_queued || failure_; });
    rethrow_failure();
    queue_.push_back(std::move(piece));
    piece.clear();
    if (!spare_.empty()) {
        piece.swap(spare_.back());
        spare_.pop_back();
    }
    lock.unlock();
    work_ready_.notify_one();
}

RawDeflate& BackgroundDeflate::drained() {
    std::unique_lock lock(mutex_);
    work_done_.wait(lock, [this] { return (queue_.empty() && !busy_) || failure_; });
    rethrow_failure();
    return deflate_;
}

void BackgroundDeflate::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::string piece = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            deflate_.write(piece);
        } catch (...) {
            failure = std::current_exception();
        }
        piece.clear();
        lock.lock();
        busy_ = false;
        if (failure) {
            failure_ = failure;
            queue_.clear();
        } else if (spare_.size() < max_queued) {
            spare_.push_back(std::move(piece));
        }
        work_done_.notify_all();
    }
}

}  // namespace fiche
