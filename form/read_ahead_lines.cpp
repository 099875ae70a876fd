#include "form/read_ahead_lines.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace fiche {
namespace {

struct Batch {
    std::vector<std::int64_t> rows;
    std::vector<Line> lines;
    std::size_t size = 0;
};

// Thrown into the reading walk once the visitor has stopped, so the walk
// unwinds like any other interrupted walk.
struct WalkStopped {};

// The batches between the reading thread and the visiting one. Visited
// batches come back to the reader with their storage, so the texts of the
// cells keep their buffers from batch to batch.
class Handover {
public:
    // Reader side.
    Batch empty_batch() {
        const std::lock_guard lock(mutex_);
        Batch batch;
        if (!spare_.empty()) {
            batch = std::move(spare_.back());
            spare_.pop_back();
        } else {
            batch.rows.resize(ReadAheadLines::lines_per_batch);
            batch.lines.resize(ReadAheadLines::lines_per_batch);
        }
        batch.size = 0;
        return batch;
    }

    // Waits while enough batches are ahead; false once the visitor stopped.
    bool put(Batch&& batch) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return full_.size() < ReadAheadLines::batches_ahead || stopped_; });
        if (stopped_) return false;
        full_.push_back(std::move(batch));
        lock.unlock();
        changed_.notify_all();
        return true;
    }

    void end(std::exception_ptr failure) {
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
            failure_ = std::move(failure);
        }
        changed_.notify_all();
    }

    // Visitor side: the next batch, or nothing once the reader has ended
    // and every batch was taken.
    std::optional<Batch> next() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !full_.empty() || ended_; });
        if (full_.empty()) return std::nullopt;
        Batch batch = std::move(full_.front());
        full_.pop_front();
        lock.unlock();
        changed_.notify_all();
        return batch;
    }

    void give_back(Batch&& batch) {
        const std::lock_guard lock(mutex_);
        if (spare_.size() < ReadAheadLines::batches_ahead) spare_.push_back(std::move(batch));
    }

    void stop() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
    }

    // What the reading threw; read after the reader has ended.
    std::exception_ptr failure() {
        const std::lock_guard lock(mutex_);
        return failure_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> full_;
    std::vector<Batch> spare_;
    bool ended_ = false;
    bool stopped_ = false;
    std::exception_ptr failure_;
};

void read_into(const LineSheet& lines, Handover& handover) {
    std::exception_ptr failure;
    Batch batch;
    try {
        batch = handover.empty_batch();
        lines.for_each_line([&](std::int64_t row, const Line& line) {
            batch.rows[batch.size] = row;
            batch.lines[batch.size] = line;  // reuses the buffers of the batch's earlier lines
            if (++batch.size < ReadAheadLines::lines_per_batch) return;
            if (!handover.put(std::move(batch))) throw WalkStopped{};
            batch = handover.empty_batch();
        });
    } catch (const WalkStopped&) {
        // The visitor stopped; its own exception is the one that counts.
    } catch (...) {
        failure = std::current_exception();
    }
    // The lines read before a failure are visited before it comes out.
    if (batch.size > 0) handover.put(std::move(batch));
    handover.end(std::move(failure));
}

}  // namespace

void ReadAheadLines::for_each_line(const LineVisitor& visit) const {
    Handover handover;
    std::thread reader([this, &handover] { read_into(lines_, handover); });
    try {
        while (std::optional<Batch> batch = handover.next()) {
            for (std::size_t i = 0; i < batch->size; ++i) visit(batch->rows[i], batch->lines[i]);
            handover.give_back(std::move(*batch));
        }
    } catch (...) {
        handover.stop();
        reader.join();
        throw;
    }
    reader.join();
    if (const std::exception_ptr failure = handover.failure()) std::rethrow_exception(failure);
}

}  // namespace fiche
