#pragma once
// The conversion run: from a chosen workbook to the declaration file and the
// print-merge workbook, or to the error report. Never ends the process
// itself: it returns the status with which the caller ends it.

#include <filesystem>
#include <optional>
#include <string>

#include "app/exit_status.h"
#include "app/run_progress.h"
#include "app/user_dialogs.h"
#include "form/form_year.h"
#include "base/cell_value.h"
#include "base/debug_log.h"

namespace fiche {

inline constexpr const char* gen_print_template_name = "28150_GEN_PRINT.xlsx";
inline constexpr const char* file_in_use_title = "Kan bestand niet aanmaken, bestand is in gebruik";
inline constexpr const char* final_message_title = "Fische281.50 en GEN_PRINT bestand \n aangemaakt \n";

struct ConversionRequest {
    std::string filename;  // full path of the workbook, as chosen
    std::string loglevel;  // level name from the settings file, or empty
    // The run's local date and time; taken from the clock when not given.
    std::optional<DateTime> now;
    // Validate only: no output is built or written (the "check" command).
    bool check_only = false;
    // The income year whose form the workbook is read and judged by; a year
    // form_year() knows.
    int income_year = default_income_year;
};

// `progress` hears how far the run has come, from this thread, and may
// cancel it: the run then stops at its next line or writing step, replaces
// no file of an earlier run, removes the report it was writing (a partial
// list would pass for the whole one) and returns ExitStatus::Cancelled
// without a box.
ExitStatus run_conversion(const ConversionRequest& request, UserDialogs& dialogs, const DebugLog& log,
                          RunProgress& progress);
// The same without anyone watching.
ExitStatus run_conversion(const ConversionRequest& request, UserDialogs& dialogs, const DebugLog& log);

// "<workbook without extension>.xml" and "..._GEN_PRINT.xlsx": only the part
// of the file name from its last dot on is replaced.
std::string declaration_path_for(const std::string& filename);
// The declaration of `form`'s year: ".xml", or ".jsonl" for a JSON Lines year.
std::string declaration_path_for(const std::string& filename, const FormYear& form);
std::string print_merge_path_for(const std::string& filename);

}  // namespace fiche
