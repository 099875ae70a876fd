/*
 * Keeps the marked copy in step with the latest validation. Both functions get its path from
 * marked_workbook_path, so the file removed before a validation is the same one written after it
 * fails. A problem with the copy becomes a notice box next to the validation's own error box.
 */
#include "app/marked_copy.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "platform/paths.h"
#include "validation/error_report.h"

namespace fiche {

void remove_old_marked_workbook(const std::string& workbook, UserDialogs& dialogs) {
    const std::filesystem::path marked = marked_workbook_path(path_from_utf8(workbook));
    std::error_code ec;
    // No old copy is no error: remove() then returns false and leaves `ec` clear, so no box
    // appears.
    std::filesystem::remove(marked, ec);
    // One that stays must not be taken for the copy of this validation.
    if (ec && std::filesystem::exists(marked))
        dialogs.information(gemarkeerd_titel, "Het oude gemarkeerde werkboek " + utf8_of(marked) +
                                                  " kan niet verwijderd worden (" + ec.message() +
                                                  "); het hoort niet bij deze controle.");
}

void show_errors_with_marked_copy(const std::string& workbook, const std::vector<MarkedFailure>& failures,
                                  std::string_view title, std::string_view text, UserDialogs& dialogs) {
    const std::filesystem::path target = marked_workbook_path(path_from_utf8(workbook));
    std::string reason;
    try {
        // A copy that would be too large is dealt with in its own handler and returns there.
        // Another exception only leaves its text in `reason`, which the boxes below use.
        write_marked_workbook(path_from_utf8(workbook), failures, target);
    } catch (const MarkedCopyTooLarge& e) {
        dialogs.error(title, text);
        dialogs.information(gemarkeerd_titel, std::string("Er is geen gemarkeerd werkboek aangemaakt: ") + e.what() +
                                                  ". De fouten staan in " + error_report_name +
                                                  "; begin bij de eerste, zoveel fouten hebben meestal één oorzaak.");
        return;
    } catch (const std::exception& e) {
        // Whatever stopped the copy, the run's outcome is the report's.
        reason = e.what();
    }
    if (reason.empty()) {
        dialogs.error_with_marked_workbook(title, text, utf8_of(target));
        return;
    }
    // The error box comes before the notice, so the user learns the outcome of the validation
    // first.
    dialogs.error(title, text);
    dialogs.information(gemarkeerd_titel, "Het gemarkeerde werkboek " + utf8_of(target) +
                                              " kan niet geschreven worden (" + reason + "). De fouten staan in " +
                                              error_report_name + ".");
}

}  // namespace fiche
