#pragma once
// The validation pass: the 17 general-data fields, then every line's 24
// fields and five cross-field checks, every failure appended to the report.
// It never stops at a failure; the caller aborts afterwards when it failed.

#include <functional>
#include <string>

#include "form/form_year.h"
#include "validation/error_report.h"
#include "validation/failure.h"
#include "base/debug_log.h"
#include "form/input_workbook.h"

namespace fiche {

inline constexpr const char* validatie_titel = "Validatie";
inline constexpr const char* validatie_tekst =
    "Het excel bestand wordt gevalideerd op mogelijke fouten. Click ok om deze controle te starten.";
inline constexpr const char* fouten_gevonden_titel = "Fouten gevonden";
inline constexpr const char* fouten_gevonden_tekst =
    "Welke fouten dit zijn kan je lezen in Fische28150_ERROR.txt\n"
    " Verbeter deze fouten en start het conversieprogramma dan opnieuw.";

// Removes the old report, judges everything against the form of `form`'s
// income year, and returns `Fout`: true when at least one failure was
// recorded. `before_lines` runs after the general data and before the first
// line (the "Validatie" notice); `also`, when given, receives every failure
// as data besides its report line. Throws ReportError when the report cannot
// be written.
//
// The checks the tax platform applies run too, after the general data and
// after each line's own rules. For a year whose form makes them errors they
// are recorded like every other failure; for a year that makes them warnings
// their report lines are appended to `platform_warnings` (when given) and
// change nothing else.
bool run_validation_pass(const FormYear& form,
                         const GeneralData& general,
                         const std::string& v0011_aanmaakdatum,
                         const LineSheet& lines,
                         ErrorReport& report,
                         const DebugLog& log,
                         const std::function<void()>& before_lines,
                         FailureSink* also = nullptr,
                         ErrorReport* platform_warnings = nullptr);

}  // namespace fiche
