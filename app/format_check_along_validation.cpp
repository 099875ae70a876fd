/*
 * Feeds each judged line to a declaration writer whose text goes into one buffer, emptied before
 * every fiche so it does not grow with the sheet. Exceptions do not leave the constructor or
 * line(): attempt() keeps them and sets stopped_, and finish() throws them.
 */
#include "app/format_check_along_validation.h"

#include "platform/file_access.h"

namespace fiche {

FormatCheckAlongValidation::FormatCheckAlongValidation(const FormYear& form, const GeneralData& general,
                                                       const std::string& aanmaakdatum, const ErrorReport& report,
                                                       const DebugLog& log)
    : report_(report), held_log_(DebugLog::holding(log, open_anonymous_temporary)) {
    // If making the writer throws, writer_ stays null; stopped_ then keeps line() from using it.
    attempt([&] {
        writer_ = make_declaration_writer(form, general, aanmaakdatum);
        writer_->open(discarded_);
    });
}

// What the building throws is kept for finish(), where building the
// declaration after a clean validation would have met it.
template <class Work>
void FormatCheckAlongValidation::attempt(Work&& work) {
    try {
        work();
    } catch (...) {
        failure_ = std::current_exception();
        stopped_ = true;
    }
}

void FormatCheckAlongValidation::line(std::int64_t row, const Line& line) {
    if (stopped_) return;
    // This stop leaves failure_ empty, so finish() does not report it.
    if (report_.lines_written() > 0) {
        stopped_ = true;
        return;
    }
    attempt([&] {
        discarded_.clear();
        writer_->fiche(discarded_, line, row, ++volgnr_, held_log_);
    });
}

void FormatCheckAlongValidation::finish() {
    // Replayed before the rethrow, so the held lines reach the log even when the building failed.
    held_log_.replay_held();
    if (failure_) std::rethrow_exception(failure_);
    writer_->close_to([](std::string_view) {}, LinePassFigures{});
}

}  // namespace fiche
