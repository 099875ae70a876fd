#pragma once
// A raw deflate stream fed from one thread and compressed on another, so that
// the print rows of a large workbook are deflated on a second core while the
// main thread reads the line sheet and writes the declaration.
//
// The pieces reach the deflate stream whole and in the order they were
// written, exactly as on one thread: the compressed bytes never depend on
// timing. At most `max_queued` pieces wait, which bounds the memory.

#include <string>

#include "base/bounded_worker.h"
#include "xlsx/raw_deflate.h"

namespace fiche {

class BackgroundDeflate {
public:
    static constexpr std::size_t max_queued = 4;

    // `sink` is called on the worker thread; what it fills may be read on the
    // calling thread after drained().
    BackgroundDeflate(CompressedSink sink, int level);
    // Stops the worker; pieces still queued are dropped.
    ~BackgroundDeflate();
    BackgroundDeflate(const BackgroundDeflate&) = delete;
    BackgroundDeflate& operator=(const BackgroundDeflate&) = delete;

    // Queues `piece` and leaves in its place an empty string, with capacity
    // when an earlier piece's buffer can be reused. Waits while the queue is
    // full. Rethrows the worker's failure, if any.
    void write(std::string& piece);

    // Waits until every queued piece has been compressed and gives the stream
    // to the caller (for sync_flush, the CRC and the sizes) until the next
    // write(). Rethrows the worker's failure, if any.
    RawDeflate& drained();

private:
    RawDeflate deflate_;
    BoundedWorker<std::string> worker_;  // last: starts once the stream exists
};

}  // namespace fiche
