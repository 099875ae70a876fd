#include "report/failure_marking.h"

#include "form/form_layout.h"

namespace fiche {

MarkedFailure marked_failure(const Failure& failure) {
    MarkedFailure marked;
    marked.field = failure.field;
    marked.value = value_text(failure.value);
    marked.messages = failure.messages;
    if (failure.sheet == FailureSheet::general) {
        marked.sheet = 0;
        // Column C, counted from 1 in the layout and from 0 here. Row 0: a field the tool fills itself, in no cell of the workbook.
        if (failure.row > 0) marked.cells.push_back({failure.row, general_data_column - 1});
        return marked;
    }
    marked.sheet = 1;
    if (failure.is_cross_field_check()) {
        for (const CheckedCell& cell : failure.checked_cells) marked.cells.push_back({cell.row, cell.column});
    } else {
        marked.cells.push_back({failure.row, failure.column});
    }
    return marked;
}

}  // namespace fiche
