#pragma once
// The line pass on a worker thread: the thread that reads the sheet hands
// each line over and goes on reading, while the worker writes the fiche
// records and the print rows (and waits on the disk when the declaration's
// writes block). Lines go over in batches, in row order, to one worker, so
// the output is exactly that of a LinePass on the calling thread.
//
// The sinks are called on the worker until finish() returns; the caller must
// not touch what they write to before that.

#include <cstdint>
#include <string>
#include <vector>

#include "base/bounded_worker.h"
#include "declaration/line_pass.h"

namespace fiche {

class LinePassWorker {
public:
    static constexpr std::size_t lines_per_batch = 256;
    static constexpr std::size_t max_queued_batches = 4;

    // `out`, `writer`, `general`, `print_row` and `log` must outlive the worker.
    LinePassWorker(const TextSink& out, const DeclarationWriter& writer, const GeneralData& general,
                   const PrintRowSink& print_row, const DebugLog& log);
    // Stops the worker; lines not yet passed are dropped.
    ~LinePassWorker();
    LinePassWorker(const LinePassWorker&) = delete;
    LinePassWorker& operator=(const LinePassWorker&) = delete;

    // The next line, copied. Once the pass has failed, lines are dropped: the
    // failure comes out of finish().
    void line(std::int64_t row, const Line& line);

    // Waits until every line has passed and returns the figures; throws what
    // the pass threw (AmountOverflow, or whatever a sink threw).
    LinePassFigures finish();

private:
    struct Batch {
        std::vector<std::int64_t> rows;
        std::vector<Line> lines;
        std::size_t size = 0;
    };

    void hand_over();

    std::string buffer_;
    LinePass pass_;
    Batch filling_;
    bool dropping_ = false;  // the caller's view of a failure, so it stops copying lines
    BoundedWorker<Batch> worker_;  // last: starts once the pass exists
};

}  // namespace fiche
