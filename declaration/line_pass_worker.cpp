/*
 * Gathers lines into batches and lets worker_ run them through one LinePass, so the figures build
 * up across batches. The caller feeds line() in row order and ends with finish(), which hands over
 * the last, partly filled batch.
 */
#include "declaration/line_pass_worker.h"

namespace fiche {
namespace {

// Full length from the start lets line() assign by index; Batch::size, not the vector length, says
// how many entries count.
void make_room(std::vector<std::int64_t>& rows, std::vector<Line>& lines) {
    rows.resize(LinePassWorker::lines_per_batch);
    lines.resize(LinePassWorker::lines_per_batch);
}

}  // namespace

LinePassWorker::LinePassWorker(const TextSink& out, const DeclarationWriter& writer, const GeneralData& general,
                               const PrintRowSink& print_row, const DebugLog& log)
    : pass_(out, buffer_, writer, general, print_row, log), worker_(max_queued_batches, [this](Batch& batch) {
          // Stops at batch.size because entries beyond it may be left over from an earlier use.
          for (std::size_t i = 0; i < batch.size; ++i) pass_.line(batch.rows[i], batch.lines[i]);
      }) {
    make_room(filling_.rows, filling_.lines);
}

LinePassWorker::~LinePassWorker() = default;

void LinePassWorker::line(std::int64_t row, const Line& line) {
    if (dropping_) return;
    filling_.rows[filling_.size] = row;
    filling_.lines[filling_.size] = line;  // reuses the text buffers of the batch's earlier lines
    if (++filling_.size == lines_per_batch) hand_over();
}

void LinePassWorker::hand_over() {
    // Once a batch is refused, this one and all later lines are discarded.
    if (!worker_.submit(filling_)) {
        dropping_ = true;
        filling_.size = 0;
        return;
    }
    if (filling_.rows.empty()) make_room(filling_.rows, filling_.lines);  // a new batch, not a spare one
    filling_.size = 0;
}

LinePassFigures LinePassWorker::finish() {
    if (!dropping_ && filling_.size > 0) hand_over();
    // The figures change while batches run, so they are read only after the queue is drained.
    worker_.drain();
    return pass_.figures();
}

}  // namespace fiche
