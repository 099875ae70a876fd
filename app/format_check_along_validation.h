#pragma once
// The check of a JSON Lines year goes on to what the format itself refuses
// (keys, schemas, resources): the declaration is built and thrown away. It is
// built while the validation pass reads the lines, so the sheet is read once,
// as a conversion reads it; to the user nothing changes. Only a clean
// workbook is judged: the building stops at the first recorded failure. The
// writer's debug lines are held until finish(), so the log reads as if the
// declaration were built after the validation.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "base/debug_log.h"
#include "declaration/declaration_writer.h"
#include "validation/error_report.h"

namespace fiche {

class FormatCheckAlongValidation {
public:
    // `general`, `report` and `log` must outlive this object.
    FormatCheckAlongValidation(const FormYear& form, const GeneralData& general, const std::string& aanmaakdatum,
                               const ErrorReport& report, const DebugLog& log);

    // A line the validation pass has just judged (sheet row `row`).
    void line(std::int64_t row, const Line& line);

    // After a clean validation: closes the declaration. Throws what the
    // format refuses (DeclarationRefused) or what building it threw.
    void finish();

private:
    template <class Work>
    void attempt(Work&& work);

    const ErrorReport& report_;
    const DebugLog held_log_;
    std::unique_ptr<DeclarationWriter> writer_;
    std::string discarded_;
    std::int64_t volgnr_ = 0;
    bool stopped_ = false;
    std::exception_ptr failure_;
};

}  // namespace fiche
