#pragma once
// The parts of a workbook package that the reader needs, found the way a
// spreadsheet program finds them: the workbook part through the package
// relationships, the sheets in the order of <sheets> in the workbook part,
// each resolved through the workbook's relationships (a sheet's part name
// says nothing about its position).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/excel_date.h"
#include "xlsx/relationships.h"
#include "xlsx/xlsx_package.h"

namespace fiche {

struct WorkbookParts {
    std::string workbook;                 // e.g. "xl/workbook.xml"
    std::vector<std::string> worksheets;  // in workbook order; chartsheets and the like left out,
                                          // and unresolvable sheets after the first `sheets_read`
    std::string shared_strings;           // empty when the workbook has none
    std::string styles;                   // empty when the workbook has none
    DateSystem date_system = DateSystem::From1900;
};

// Throws InputError when the workbook part is missing, or when a sheet entry
// cannot be resolved (no relationship, or a worksheet whose part is missing)
// before `sheets_read` worksheets have been found: it may be one of the
// sheets the caller reads. Later entries that cannot be resolved are skipped.
WorkbookParts find_workbook_parts(const XlsxPackage& package, std::size_t sheets_read);

}  // namespace fiche
