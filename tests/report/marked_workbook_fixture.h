#pragma once
// A workbook as a user fills it, built part by part: shared strings, a
// number format and a date format, a formula, column widths, notes already
// on the general-data sheet, a selected line sheet, a print area and a
// third sheet; and failures on both sheets, in cells the sheets hold and in
// cells and rows they do not.

#include <filesystem>
#include <string>
#include <vector>

#include "report/marked_workbook.h"

namespace fiche::test {

inline const std::vector<std::string> fixture_sheet_names{"Algemeen", "Fische28150", "Notities"};

// The cells (A1 notation) of the notes the fixture has before marking, on
// the general-data sheet, with the text of each.
inline const std::vector<std::pair<std::string, std::string>> fixture_existing_notes{
    {"C4", "Controleer het type"}, {"C9", "Naam zoals in de KBO"}};

void write_fixture_workbook(const std::filesystem::path& path);

std::vector<MarkedFailure> fixture_failures();

}  // namespace fiche::test
