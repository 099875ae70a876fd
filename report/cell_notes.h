#pragma once
// The notes (cell comments) of one sheet: the comments part that holds their
// text and the legacy VML drawing in which spreadsheet programs show them.
// A sheet that has notes already keeps them: ours are added to its parts, and
// the text of a cell that has a note already is appended to that note.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fiche {

struct CellNote {
    std::int64_t row = 0;  // from 1
    int column = 0;        // from 1
    std::string text;
};

using CellAt = std::pair<std::int64_t, int>;  // row, column from 1

// A new comments part holding `notes`.
std::string new_comments_part(const std::vector<CellNote>& notes);

// `existing` comments part with `notes` merged in. `commented_before` receives
// the cells that had a note already (their drawing has a shape for them).
// Throws PackageXmlError when `existing` is not a readable comments part.
std::string merged_comments_part(std::string_view existing, const std::vector<CellNote>& notes,
                                 std::set<CellAt>& commented_before);

// A new VML drawing with a hidden note shape for each cell; `block` keeps the
// shape ids apart from those of the other drawings of the workbook.
std::string new_notes_drawing(const std::vector<CellAt>& cells, int block);

// `existing` VML drawing with a note shape added for each cell.
std::string notes_drawing_with_shapes(std::string_view existing, const std::vector<CellAt>& cells);

}  // namespace fiche
