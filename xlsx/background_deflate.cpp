/*
 * Hands pieces from the calling thread to a worker that writes them into one raw deflate stream.
 */
#include "xlsx/background_deflate.h"

namespace fiche {

BackgroundDeflate::BackgroundDeflate(CompressedSink sink, int level)
    : deflate_(std::move(sink), level), worker_(max_queued, [this](std::string& piece) {
          deflate_.write(piece);
          // Emptying the string keeps its capacity, so the buffer can be reused.
          piece.clear();
      }) {}

BackgroundDeflate::~BackgroundDeflate() = default;

void BackgroundDeflate::write(std::string& piece) {
    if (piece.empty()) return;
    if (!worker_.submit(piece)) worker_.rethrow_failure();
}

RawDeflate& BackgroundDeflate::drained() {
    worker_.drain();
    return deflate_;
}

}  // namespace fiche
