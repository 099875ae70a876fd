/*
 * Runs one complete validation: it clears the report, checks the general data, then takes the
 * lines in sheet order. Values meet their schema rules first, lines then their cross-field checks,
 * and the platform checks come last in both parts. Platform failures go either to the same
 * recorder as the rest or to a separate warnings file, depending on the form year. Those warnings
 * never reach the recorder, whose fout() is the result.
 */
#include "validation/validation_pass.h"

#include <array>
#include <stdexcept>
#include <string>

#include "validation/field_validation.h"
#include "validation/line_checks.h"
#include "validation/platform/platform_checks.h"

namespace fiche {
namespace {

// `entry` is not owned and points at what schema_entry returned, so the form must outlive the
// pass. `pos` is the index into Line.
struct ResolvedLineField {
    const SchemaEntry* entry;
    int pos;
};

// The schema entries looked up once per pass, so that a line costs no name lookups.
std::array<ResolvedLineField, maxcols> resolve_line_fields(const FormYear& form) {
    // line_field_order must hold exactly maxcols fields: a shorter list would leave null entries
    // for validate_line to dereference, a longer one would write past the array.
    std::array<ResolvedLineField, maxcols> out{};
    for (std::size_t i = 0; i < line_field_order.size(); ++i)
        out[i] = {&schema_entry(form.line_schema, line_field_order[i].field), line_field_order[i].pos};
    return out;
}

// The order of the calls is the order in which failures reach the recorder. The creation date
// comes in as a parameter because it is not read from `general`.
void validate_general_data(const FormYear& form, const GeneralData& general, const std::string& v0011_aanmaakdatum,
                           FailureRecorder& failures, const DebugLog& log) {
    const auto validate = [&](std::string_view field, const CellValue& value) {
        Validate_Algemeen(schema_entry(form.general_schema, field), value, failures, log);
    };
    validate("v0002_inkomstenjaar", general.v0002_inkomstenjaar);
    validate("v0010_bestandtype", general.v0010_bestandtype);
    validate("v0011_aanmaakdatum", CellValue::text(v0011_aanmaakdatum));
    validate("v0012_sequentieelnr", general.v0012_sequentieelnr);
    validate("v0014_naam", general.v0014_naam);
    validate("v0015_adres", general.v0015_adres);
    validate("v0016_postcode", general.v0016_postcode);
    validate("v0017_gemeente", general.v0017_gemeente);
    validate("v0018_telefoonnummer", general.v0018_telefoonnummer);
    validate("v0021_contactpersoon", general.v0021_contactpersoon);
    // The language code, like the sending type and country further down, is a program constant. It
    // is wrapped as a text and judged like a typed value, so a constant that a year's schema does
    // not accept shows up as a failure.
    validate("v0022_taalcode", CellValue::text(v0022_taalcode));
    validate("v0023_emailadres", general.v0023_emailadres);
    validate("v0024_nationaalnr", general.v0024_nationaalnr);
    validate("v0025_typeenvoi", CellValue::text(v0025_typeenvoi));
    validate("v0028_landwoonplaats", CellValue::text(v0028_landwoonplaats));
    validate("v0030_nationaalnummer", general.v0030_nationaalnummer);
    validate("a1007_division", general.a1007_division);
}

// Where the platform's failures go: the report (errors) or the warnings.
class PlatformFailures {
public:
    // The choice is made once, so all platform failures of a pass go the same way. Every setting
    // other than PlatformChecks::errors counts as warnings.
    PlatformFailures(const FormYear& form, FailureRecorder& failures, ErrorReport* warnings)
        : as_errors_(form.platform_checks == PlatformChecks::errors), failures_(failures), warnings_(warnings) {}

    void record(const std::vector<platform::Failure>& found) {
        for (const platform::Failure& failure : found) {
            if (as_errors_)
                failures_.record(as_failure(failure));
            else if (warnings_ != nullptr)
                warnings_->append_line(platform::report_line(failure));
        }
    }

private:
    // Converts to the recorder's own failure type, which shares its name with the platform's.
    // Messages are copied unchanged, since they already name the cell.
    static Failure as_failure(const platform::Failure& found) {
        Failure failure;
        const bool general = found.sheet == platform::Sheet::general_data;
        failure.sheet = general ? FailureSheet::general : FailureSheet::lines;
        failure.row = found.row;
        // General data takes 0 here instead of the column C position that the platform's failure
        // carries.
        failure.column = general ? 0 : found.column;
        failure.field = found.field;
        failure.value = found.value;
        failure.messages = found.messages;
        return failure;
    }

    const bool as_errors_;
    FailureRecorder& failures_;
    ErrorReport* const warnings_;
};

void validate_line(const FormYear& form, const std::array<ResolvedLineField, maxcols>& fields, std::int64_t rijnr,
                   const Line& line, FailureRecorder& failures, PlatformFailures& platform_failures,
                   const DebugLog& log) {
    // All fields come before the checks that compare them, which keeps the failures of one line
    // together.
    for (const ResolvedLineField& f : fields)
        Validate_28150(CellPosition{rijnr, f.pos}, *f.entry, line[static_cast<std::size_t>(f.pos)], failures, log);

    check_line(rijnr, line, form.line_checks, failures);
    // Runs even when earlier checks failed, so one cell can be reported both by its schema rule
    // and by the platform check.
    platform_failures.record(platform::check_line(form.income_year, rijnr, line));
}

}  // namespace

bool run_validation_pass(const FormYear& form,
                         const GeneralData& general,
                         const std::string& v0011_aanmaakdatum,
                         const LineSheet& lines,
                         ErrorReport& report,
                         const DebugLog& log,
                         const std::function<void()>& before_lines,
                         FailureSink* also,
                         ErrorReport* platform_warnings) {
    // Before the first rule, so a failing run's report holds only its own lines.
    report.remove();
    FailureRecorder failures(report, also);
    const auto line_fields = resolve_line_fields(form);

    PlatformFailures platform_failures(form, failures, platform_warnings);

    validate_general_data(form, general, v0011_aanmaakdatum, failures, log);
    platform_failures.record(platform::check_general_data(form.income_year, general));
    // Optional hook, called once the general data has been judged, whether or not it passed, and
    // before any line is read.
    if (before_lines) before_lines();

    // Counted separately from the row the sheet hands over, so the two can be compared: row 9
    // arriving where 8 is expected ends the pass with an exception instead of a result.
    std::int64_t rijnr = first_line_row;
    lines.for_each_line([&](std::int64_t row, const Line& line) {
        // The sheet promises every row in order; a gap would misname cells.
        if (row != rijnr)
            throw std::logic_error("regel " + std::to_string(row) + " gegeven waar " + std::to_string(rijnr) +
                                   " verwacht werd");
        validate_line(form, line_fields, rijnr, line, failures, platform_failures, log);
        ++rijnr;
    });
    return failures.fout();
}

}  // namespace fiche
