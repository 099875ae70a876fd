#pragma once
// The marked copy of a failing workbook in the run: an older copy removed
// before the validation, a new one written after a failed one and offered in
// the error box. The copy only helps: a copy that cannot be removed or
// written is noticed in a box and changes neither the status nor the report.

#include <string>
#include <vector>

#include "app/user_dialogs.h"
#include "report/marked_workbook.h"

namespace fiche {

inline constexpr const char* gemarkeerd_titel = "Gemarkeerd werkboek niet aangemaakt";

// Removes "<workbook>_FOUTEN.xlsx"; one that cannot go is named in a box.
void remove_old_marked_workbook(const std::string& workbook, UserDialogs& dialogs);

// Writes the marked copy of `workbook` from `failures` and shows the error
// box `title`/`text` with it, or, when it cannot be written, the plain box
// and then a notice naming the copy and the reason.
void show_errors_with_marked_copy(const std::string& workbook, const std::vector<MarkedFailure>& failures,
                                  std::string_view title, std::string_view text, UserDialogs& dialogs);

}  // namespace fiche
