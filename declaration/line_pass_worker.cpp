#include "declaration/line_pass_worker.h"

namespace fiche {

LinePassWorker::LinePassWorker(const TextSink& out, const GeneralData& general, const PrintRowSink& print_row,
                               const DebugLog& log)
    : pass_(out, buffer_, general, print_row, log), worker_([this] { work(); }) {
    filling_.rows.resize(lines_per_batch);
    filling_.lines.resize(lines_per_batch);
}

LinePassWorker::~LinePassWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    work_ready_.notify_all();
    worker_.join();
}

void LinePassWorker::line(std::int64_t row, const Line& line) {
    if (dropping_) return;
    filling_.rows[filling_.size] = row;
    filling_.lines[filling_.size] = line;  // reuses the text buffers of the batch's earlier lines
    if (++filling_.size == lines_per_batch) hand_over();
}

void LinePassWorker::hand_over() {
    std::unique_lock lock(mutex_);
    work_done_.wait(lock, [this] { return queue_.size() < max_queued_batches || failure_; });
    if (failure_) {
        dropping_ = true;
        filling_.size = 0;
        return;
    }
    queue_.push_back(std::move(filling_));
    if (spare_.empty()) {
        filling_ = Batch{};
        filling_.rows.resize(lines_per_batch);
        filling_.lines.resize(lines_per_batch);
    } else {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
    }
    filling_.size = 0;
    lock.unlock();
    work_ready_.notify_one();
}

LinePassFigures LinePassWorker::finish() {
    if (!dropping_ && filling_.size > 0) hand_over();
    std::unique_lock lock(mutex_);
    work_done_.wait(lock, [this] { return (queue_.empty() && !busy_) || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    return pass_.figures();
}

void LinePassWorker::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Batch batch = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            for (std::size_t i = 0; i < batch.size; ++i) pass_.line(batch.rows[i], batch.lines[i]);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        busy_ = false;
        if (failure) {
            failure_ = failure;
            queue_.clear();
        } else if (spare_.size() < max_queued_batches) {
            spare_.push_back(std::move(batch));
        }
        work_done_.notify_all();
    }
}

}  // namespace fiche
