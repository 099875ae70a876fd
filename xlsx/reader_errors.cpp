/*
 * Builds the Dutch refusal sentences and throws them as InputError, so control does not come back
 * from a thrower. They share file_text for the opening words, then add the cause and, except when
 * the file cannot be opened, advice on what to do in Excel. Details are pasted in unchanged, so
 * callers must word them to fit the sentence around them.
 */
#include "xlsx/reader_errors.h"

#include <algorithm>

#include "xlsx/cell_reference.h"
#include "xlsx/input_error.h"

namespace fiche {
namespace {

// Ends without a space or full stop, so the text a caller appends must begin with its own space.
std::string file_text(std::string_view file) {
    return "Het bestand " + std::string(file);
}

}  // namespace

// The full stop is added here, so reason should come without one.
void throw_cannot_open(std::string_view file, std::string_view reason) {
    throw InputError(file_text(file) + " kan niet geopend worden: " + std::string(reason) + ".");
}

void throw_old_excel_file(std::string_view file) {
    throw InputError(file_text(file) +
                     " is een oud Excel-bestand (.xls). Sla het in Excel op als .xlsx-werkmap en kies het opnieuw.");
}

void throw_old_or_protected_file(std::string_view file) {
    throw InputError(file_text(file) +
                     " is geen .xlsx-werkmap: het is een oud Excel-bestand (.xls) of een werkmap die met een "
                     "wachtwoord is beveiligd. Verwijder een eventueel wachtwoord, sla het in Excel op als "
                     ".xlsx-werkmap en kies het opnieuw.");
}

void throw_not_a_workbook(std::string_view file) {
    throw InputError(file_text(file) +
                     " is geen geldig Excel-bestand (.xlsx). Open het in Excel, sla het op als .xlsx-werkmap en "
                     "kies het opnieuw.");
}

// The detail goes between brackets after a complete sentence, so a loose technical phrase fits; in
// throw_damaged it follows a colon and is part of the sentence.
void throw_damaged_package(std::string_view file, std::string_view detail) {
    throw InputError(file_text(file) + " is geen geldig Excel-bestand (.xlsx): het is beschadigd of onvolledig (" +
                     std::string(detail) + "). Sla de werkmap opnieuw op in Excel en kies ze opnieuw.");
}

void throw_damaged(std::string_view file, std::string_view detail) {
    throw InputError(file_text(file) + " is beschadigd: " + std::string(detail) +
                     ". Sla de werkmap opnieuw op in Excel en kies ze opnieuw.");
}

// Equal names give "twee keer het onderdeel" with one name; "xl/a.xml" and "xl/A.xml" are both
// listed. That they differ in case alone is for the caller to establish, as it is not tested here.
void throw_duplicate_part(std::string_view file, std::string_view first, std::string_view second) {
    const std::string names = first == second ? "twee keer het onderdeel " + std::string(first)
                                              : "de onderdelen " + std::string(first) + " en " + std::string(second) +
                                                    ", die op hoofdletters na gelijk zijn";
    throw InputError(file_text(file) + " wordt geweigerd: het zip-pakket bevat " + names +
                     ", zodat niet vast staat welk ervan een programma toont. Open het in Excel, sla het op als "
                     ".xlsx-werkmap en kies het opnieuw.");
}

void throw_refused(std::string_view file, std::string_view detail) {
    throw InputError(file_text(file) + " wordt geweigerd: " + std::string(detail) +
                     ". Zo'n bestand maakt Excel zelf niet: open het in Excel, sla het op als .xlsx-werkmap en kies het "
                     "opnieuw.");
}

// The detail must be a verb phrase with the cell as its subject, such as "staat binnen rij 5".
void throw_bad_cell(std::string_view file, std::string_view part, std::string_view cell, std::string_view detail) {
    throw InputError(file_text(file) + " is beschadigd: cel " + std::string(cell) + " in het onderdeel " +
                     std::string(part) + " " + std::string(detail) +
                     ". Sla de werkmap opnieuw op in Excel en kies ze opnieuw.");
}

std::string cell_name(std::int64_t row, int column) {
    return column_letters(column) + std::to_string(row);
}

}  // namespace fiche
