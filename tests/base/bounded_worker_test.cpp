/*
 * Runs jobs through a worker thread and checks what the submitting thread gets back: the order of
 * the work, reusable storage and a job's exception. Results are read only after drain().
 */
#include "base/bounded_worker.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace fiche {
namespace {

TEST(BoundedWorker, ProcessesJobsInSubmissionOrderAndHandsStorageBack) {
    std::vector<std::string> seen;  // written on the worker, read after drain()
    BoundedWorker<std::string> worker(2, [&](std::string& job) {
        seen.push_back(job);
        job.clear();
    });
    std::string job;
    bool storage_came_back = false;
    for (int i = 0; i < 100; ++i) {
        job.assign(64, static_cast<char>('a' + i % 26));
        ASSERT_TRUE(worker.submit(job));
        // An earlier job's emptied buffer, or a fresh one.
        EXPECT_TRUE(job.empty());
        // clear() empties the string but keeps its buffer, so a capacity of 64 or more shows that
        // a used buffer was returned by submit(); a fresh string starts smaller.
        storage_came_back = storage_came_back || job.capacity() >= 64;
    }
    worker.drain();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)][0], 'a' + i % 26) << i;
    EXPECT_TRUE(storage_came_back);
}

TEST(BoundedWorker, TheFirstFailureComesOutOnTheCallingThreadAndLaterJobsAreDropped) {
    std::vector<int> seen;
    BoundedWorker<int> worker(4, [&](int& job) {
        if (job == 3) throw std::runtime_error("taak 3");
        seen.push_back(job);
    });
    bool refused = false;
    // How many jobs get in behind job 3 depends on thread timing, so the loop ends at the first
    // refusal.
    for (int i = 0; i < 1000 && !refused; ++i) {
        int job = i;
        refused = !worker.submit(job);
    }
    EXPECT_THROW(worker.drain(), std::runtime_error);
    // drain() does not use the failure up: it can be thrown again.
    EXPECT_THROW(worker.rethrow_failure(), std::runtime_error);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    int late = 2000;
    EXPECT_FALSE(worker.submit(late));
}

}  // namespace
}  // namespace fiche
