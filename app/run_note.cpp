/*
 * Joins up to two sentences, the year and the warnings, leaving out the one with nothing to tell.
 */
#include "app/run_note.h"

#include "form/form_year.h"
#include "platform/paths.h"

namespace fiche {

std::string run_note(int income_year, std::size_t warnings, const std::filesystem::path& warnings_file) {
    std::string note;
    if (income_year != default_income_year) note = "Inkomstenjaar " + std::to_string(income_year) + ".";
    if (warnings > 0) {
        // Only separates: with the default year the warnings come first, without an empty line
        // above.
        if (!note.empty()) note += '\n';
        note += std::to_string(warnings) + (warnings == 1 ? " waarschuwing" : " waarschuwingen") +
                " van de controles van het Belcotax-platform: zie " + utf8_of(warnings_file) + ".";
    }
    return note;
}

}  // namespace fiche
