#pragma once
// The lines of a sheet read on a thread of their own, a few hundred lines
// ahead of the visitor. Reading a large line sheet (inflating and parsing
// its XML) costs about as much as validating and converting its lines; read
// ahead, the two share the machine's cores instead of taking turns.
//
// Nothing else changes for the caller: the visitor runs on the calling
// thread, in row order, with exactly the lines of the wrapped sheet. A
// failure of the reading (a damaged sheet) is thrown after the lines read
// before it were visited, as when the sheet is walked on the calling
// thread. When the visitor throws, the reading stops and the visitor's
// exception comes out.

#include <cstddef>

#include "form/input_workbook.h"

namespace fiche {

class ReadAheadLines final : public LineSheet {
public:
    static constexpr std::size_t lines_per_batch = 256;
    static constexpr std::size_t batches_ahead = 4;

    // `lines` must outlive this object; only one walk of it runs at a time.
    explicit ReadAheadLines(const LineSheet& lines) : lines_(lines) {}

    void for_each_line(const LineVisitor& visit) const override;

private:
    const LineSheet& lines_;
};

}  // namespace fiche
