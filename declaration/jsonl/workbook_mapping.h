#pragma once
// From the workbook's cells to the 2026 declaration, with the 2026 rules on
// the way: every value the format cannot take becomes a failure naming its
// cell, and nothing is guessed. The 2023 rules (required fields, kinds,
// lengths of the XML years, the cross-field checks) are judged elsewhere and
// are expected to have passed; where one did not, the mapping still refuses
// the value rather than write something else.
//
// Cells are passed as read: the general data as the cells of column C from
// C1 down (column_c[0] is C1, a shorter span means empty cells), a line as
// its cells from column A on (24 values for a 2023-layout workbook, 27 with
// the 2026 columns; missing ones are empty).

#include <cstdint>
#include <span>
#include <string>

#include "declaration/jsonl/declaration_2026.h"
#include "declaration/jsonl/failure.h"
#include "declaration/jsonl/key_table.h"
#include "base/cell_value.h"

namespace fiche::jsonl {

struct MappedGeneral {
    GeneralData data;
    Failures failures;
};

struct MappedFiche {
    Fiche fiche;
    Failures failures;
};

struct MappedDeletion {
    Deletion deletion;
    Failures failures;
};

// The contact and the declaring party, keys included.
MappedGeneral map_general_data(std::span<const CellValue> column_c);

// One line without its fiche key (Fiche::key stays empty unless the line
// gives its own); the beneficiary's key is set. `sequence` is the line's
// sequence number (1 for row 5).
MappedFiche map_line_values(std::span<const CellValue> line, std::int64_t row, std::int64_t sequence,
                            std::string_view debtor_cbein);

// The 2026 rules as checks alone: the failures of the mappings above.
Failures check_general_2026(std::span<const CellValue> column_c);
Failures check_line_2026(std::span<const CellValue> line, std::int64_t row, std::string_view debtor_cbein);

// Maps the lines of one declaration in sheet order and gives each fiche its
// key: its own, or one derived as fiche_keys.h describes. Keeps every key
// handed out, so that a key used twice (two own keys, an own key equal to a
// derived one, a deletion of a key sent in the same file) is a failure naming
// both rows.
class LineMapper {
public:
    explicit LineMapper(std::string debtor_cbein);

    MappedFiche map_line(std::span<const CellValue> line, std::int64_t row, std::int64_t sequence);

    // One cell of the deletion sheet's key column; an empty cell gives no
    // deletion (an empty key) and no failure.
    MappedDeletion map_deletion(const CellValue& key, std::int64_t row);

private:
    struct Origin {
        int sheet = 0;
        std::int64_t row = 0;
    };
    // A failure when `key` was handed out before; otherwise it is kept.
    bool claim(const std::string& key, Origin origin, int column, const CellValue& value, Failures& failures);

    std::string debtor_cbein_;
    KeyTable<Origin> keys_;
    KeyTable<int> derived_count_;  // beneficiary ID -> lines with a derived key
};

}  // namespace fiche::jsonl
