#include "validation/validation_pass.h"

#include <array>
#include <stdexcept>
#include <string>

#include "validation/field_validation.h"
#include "validation/line_checks.h"

namespace fiche {
namespace {

// The order in which the fields of a line are judged and reported: column
// order, except the foreign post code (J), which comes last.
struct LineField {
    std::string_view field;
    int pos;
};

constexpr std::array<LineField, maxcols> line_field_order{{
    {"f2011_nationaalnr", pos_f2011_nationaalnr},
    {"f50_2110_kbonbr", pos_f50_2110_kbonbr},
    {"f50_2030_aardpersoon", pos_f50_2030_aardpersoon},
    {"f2013_naam", pos_f2013_naam},
    {"f2114_voornamen", pos_f2114_voornamen},
    {"f2015_adres", pos_f2015_adres},
    {"f2016_postcodebelgisch", pos_f2016_postcodebelgisch},
    {"f2017_gemeente", pos_f2017_gemeente},
    {"f2018_landwoonplaats", pos_f2018_landwoonplaats},
    {"f2012_geboortedatum", pos_f2012_geboortedatum},
    {"f2105_birthplace", pos_f2105_birthplace},
    {"f50_2109_fiscaalidentificat", pos_f50_2109_fiscaalidentificat},
    {"f50_2060_commissies", pos_f50_2060_commissies},
    {"f50_2061_erelonenofvacatie", pos_f50_2061_erelonenofvacatie},
    {"f50_2062_voordelenaardbedrag", pos_f50_2062_voordelenaardbedrag},
    {"f50_2103_advantagenature", pos_f50_2103_advantagenature},
    {"f50_2063_kosten", pos_f50_2063_kosten},
    {"f50_2064_totaal", pos_f50_2064_totaal},
    {"f50_2066_sportremuneration", pos_f50_2066_sportremuneration},
    {"f50_2067_managerremuneration", pos_f50_2067_managerremuneration},
    {"f50_2065_werkelijkbetaaldb", pos_f50_2065_werkelijkbetaaldb},
    {"f50_2031_nihil", pos_f50_2031_nihil},
    {"f50_2099_comment", pos_f50_2099_comment},
    {"f2112_buitenlandspostnummer", pos_f2112_buitenlandspostnummer},
}};

struct ResolvedLineField {
    const SchemaEntry* entry;
    int pos;
};

// The schema entries looked up once, so that a line costs no name lookups.
const std::array<ResolvedLineField, maxcols>& resolved_line_fields() {
    static const std::array<ResolvedLineField, maxcols> resolved = [] {
        std::array<ResolvedLineField, maxcols> out{};
        for (std::size_t i = 0; i < line_field_order.size(); ++i)
            out[i] = {&schema_entry(schema_28150, line_field_order[i].field), line_field_order[i].pos};
        return out;
    }();
    return resolved;
}

void validate_general_data(const GeneralData& general, const std::string& v0011_aanmaakdatum,
                           FailureRecorder& failures, const DebugLog& log) {
    const auto validate = [&](std::string_view field, const CellValue& value) {
        Validate_Algemeen(field, value, failures, log);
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
    validate("v0022_taalcode", CellValue::text(v0022_taalcode));
    validate("v0023_emailadres", general.v0023_emailadres);
    validate("v0024_nationaalnr", general.v0024_nationaalnr);
    validate("v0025_typeenvoi", CellValue::text(v0025_typeenvoi));
    validate("v0028_landwoonplaats", CellValue::text(v0028_landwoonplaats));
    validate("v0030_nationaalnummer", general.v0030_nationaalnummer);
    validate("a1007_division", general.a1007_division);
}

void validate_line(std::int64_t rijnr, const Line& line, FailureRecorder& failures, const DebugLog& log) {
    for (const ResolvedLineField& f : resolved_line_fields())
        Validate_28150(CellPosition{rijnr, f.pos}, *f.entry, line[static_cast<std::size_t>(f.pos)], failures, log);

    check_line(rijnr, line, failures);
}

}  // namespace

bool run_validation_pass(const GeneralData& general,
                         const std::string& v0011_aanmaakdatum,
                         const LineSheet& lines,
                         ErrorReport& report,
                         const DebugLog& log,
                         const std::function<void()>& before_lines) {
    // Before the first rule, so a failing run's report holds only its own lines.
    report.remove();
    FailureRecorder failures(report);

    validate_general_data(general, v0011_aanmaakdatum, failures, log);
    if (before_lines) before_lines();

    std::int64_t rijnr = first_line_row;
    lines.for_each_line([&](std::int64_t row, const Line& line) {
        // The sheet promises every row in order; a gap would misname cells.
        if (row != rijnr)
            throw std::logic_error("regel " + std::to_string(row) + " gegeven waar " + std::to_string(rijnr) +
                                   " verwacht werd");
        validate_line(rijnr, line, failures, log);
        ++rijnr;
    });
    return failures.fout();
}

}  // namespace fiche
