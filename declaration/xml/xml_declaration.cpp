/*
 * Builds the declaration as text in three steps: opening records, one record per fiche, closing
 * records. The opening leaves its container elements open for the fiches, and the closing ends
 * them in reverse order, so the two must be changed together. The closing needs the counts and
 * sums of the finished line pass and therefore comes last. The same two append functions serve the
 * free functions, the DeclarationWriter and write_declaration, so each route gives the same
 * opening and closing text.
 */
#include "declaration/xml/xml_declaration.h"

#include "base/checked_arithmetic.h"

#include <stdexcept>

#include "form/conversions.h"
#include "declaration/line_pass.h"
#include "declaration/xml/xml_text.h"
#include "xlsx/utf8.h"

namespace fiche {
namespace {

// a1011_naamnl1 holds at most 28 characters; a longer name continues in
// a1012_naamnl2 (characters 29 to 41). Characters, not bytes: a name is
// never cut inside a multi-byte character.
constexpr std::size_t naamnl1_length = 28;
// Characters from the 42nd on are dropped: a name of 45 characters gives 28 in the first element,
// 13 in the second and loses 4.
constexpr std::size_t naamnl2_length = 13;

// Six elements are still open on return, from Verzendingen down to Opgave32550. The creation date
// is written as received, so the caller chooses its format.
void append_opening_records(std::string& out, const GeneralData& general, const std::string& v0011_aanmaakdatum) {
    // Promises UTF-8 to the reader, while the text helpers copy bytes without converting them; the
    // general data must therefore be UTF-8 already.
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    append_start_line(out, "Verzendingen");
    append_start_line(out, "Verzending");
    append_leaf_value(out, "v0002_inkomstenjaar", general.v0002_inkomstenjaar);
    append_leaf_value(out, "v0010_bestandtype", general.v0010_bestandtype);
    append_leaf_text(out, "v0011_aanmaakdatum", v0011_aanmaakdatum);
    append_leaf_value(out, "v0012_sequentieelnr", general.v0012_sequentieelnr);
    append_leaf_value(out, "v0014_naam", general.v0014_naam);
    append_leaf_value(out, "v0015_adres", general.v0015_adres);
    append_leaf_value(out, "v0016_postcode", general.v0016_postcode);
    append_leaf_value(out, "v0017_gemeente", general.v0017_gemeente);
    append_leaf_value(out, "v0018_telefoonnummer", general.v0018_telefoonnummer);
    append_leaf_value(out, "v0021_contactpersoon", general.v0021_contactpersoon);
    append_leaf_text(out, "v0022_taalcode", v0022_taalcode);
    append_leaf_value(out, "v0023_emailadres", general.v0023_emailadres);
    append_leaf_value(out, "v0024_nationaalnr", general.v0024_nationaalnr);
    append_leaf_text(out, "v0025_typeenvoi", v0025_typeenvoi);
    append_leaf_text(out, "v0028_landwoonplaats", v0028_landwoonplaats);
    // The one optional leaf of the opening; the others are written whether or not their cell is
    // filled.
    if (is_filled(general.v0030_nationaalnummer))
        append_leaf_value(out, "v0030_nationaalnummer", general.v0030_nationaalnummer);

    append_start_line(out, "Aangiften");
    append_start_line(out, "Aangifte");
    append_leaf_value(out, "a1002_inkomstenjaar", general.v0002_inkomstenjaar);
    append_leaf_value(out, "a1005_registratienummer", general.v0024_nationaalnr);
    append_leaf_value(out, "a1007_division", general.a1007_division);
    // Turned into text first, because counting and cutting characters needs a string even when the
    // cell holds another type. v0014_naam above carries the same name uncut.
    const std::string naam = value_text(general.v0014_naam);
    // A name of exactly 28 characters stays in one element and a1012_naamnl2 is left out; with 29
    // the second element holds a single character.
    if (utf8_length(naam) > naamnl1_length) {
        append_leaf_text(out, "a1011_naamnl1", utf8_substr(naam, 0, naamnl1_length));
        append_leaf_text(out, "a1012_naamnl2", utf8_substr(naam, naamnl1_length, naamnl2_length));
    } else {
        append_leaf_text(out, "a1011_naamnl1", naam);
    }
    append_leaf_value(out, "a1013_adresnl", general.v0015_adres);
    append_leaf_value(out, "a1014_postcodebelgisch", general.v0016_postcode);
    append_leaf_value(out, "a1015_gemeente", general.v0017_gemeente);
    append_leaf_text(out, "a1016_landwoonplaats", a1016_landwoonplaats);
    append_leaf_value(out, "a1017_telefoonnummer", general.v0018_telefoonnummer);
    append_leaf_value(out, "a1019_contactpersoon", general.v0021_contactpersoon);
    append_leaf_text(out, "a1020_taalcode", a1020_taalcode);
    append_leaf_value(out, "a1038_emailadres", general.v0023_emailadres);

    append_start_line(out, "Opgaven");
    append_start_line(out, "Opgave32550");
}

// Reports overflow as AmountOverflow, like the amounts do, so a caller has one type to handle. The
// message speaks of the number of fiches, which makes this fit for counts only.
std::int64_t checked_sum(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (add_overflows(a, b, &sum)) throw AmountOverflow("Het aantal fiches is te groot voor één aangifte.");
    return sum;
}

// Both record counts are computed before the first append, so an overflow leaves `out` unchanged.
void append_closing_records(std::string& out, const GeneralData& general, const LinePassFigures& figures) {
    // Every fiche counts as a record, and so do the declaration's opening
    // and closing records (+2); the sending adds its own two (+4).
    const std::int64_t aantalrecords = checked_sum(figures.aantal_lijnen, 2);
    // With 5 fiches the declaration reports 5 + 2 = 7 records and the sending 5 + 4 = 9.
    const std::int64_t totaalaantalrecords = checked_sum(figures.aantal_lijnen, 4);

    // Ends the innermost elements first; the r8 totals belong to Aangifte and the r9 totals to
    // Verzending, so each group must come before its parent's end tag.
    append_end_line(out, "Opgave32550");
    append_end_line(out, "Opgaven");
    append_leaf_value(out, "r8002_inkomstenjaar", general.v0002_inkomstenjaar);
    append_leaf_value(out, "r8005_registratienummer", general.v0024_nationaalnr);
    append_leaf_value(out, "r8007_division", general.a1007_division);
    append_leaf_number(out, "r8010_aantalrecords", aantalrecords);
    append_leaf_number(out, "r8011_controletotaal", figures.som_volgnummers);
    append_leaf_number(out, "r8012_controletotaal", figures.som_totaalcontrole);
    append_leaf_number(out, "r8013_totaalvoorheffingen", 0);
    append_end_line(out, "Aangifte");
    append_end_line(out, "Aangiften");
    append_leaf_value(out, "r9002_inkomstenjaar", general.v0002_inkomstenjaar);
    append_leaf_text(out, "r9010_aantallogbestanden", "3");
    append_leaf_number(out, "r9011_totaalaantalrecords", totaalaantalrecords);
    // The sending holds a single declaration, so its control totals repeat r8011 and r8012
    // unchanged.
    append_leaf_number(out, "r9012_controletotaal", figures.som_volgnummers);
    append_leaf_number(out, "r9013_controletotaal", figures.som_totaalcontrole);
    append_leaf_number(out, "r9014_controletotaal", 0);
    append_end_line(out, "Verzending");
    append_end_line(out, "Verzendingen");
}

}  // namespace

void write_opening_records(const TextSink& out, const GeneralData& general, const std::string& v0011_aanmaakdatum) {
    std::string buffer;
    append_opening_records(buffer, general, v0011_aanmaakdatum);
    out(buffer);
}

// The text is complete before the sink is called, so when a count overflows the sink receives
// nothing.
void write_closing_records(const TextSink& out, const GeneralData& general, const LinePassFigures& figures) {
    std::string buffer;
    append_closing_records(buffer, general, figures);
    out(buffer);
}

// The date is owned, but the general data is only referenced. The fiche start text is fixed here
// while open() and close() read the general data when called, so it must not change in between or
// the parts would disagree.
XmlDeclarationWriter::XmlDeclarationWriter(const GeneralData& general, std::string v0011_aanmaakdatum)
    : general_(general), v0011_aanmaakdatum_(std::move(v0011_aanmaakdatum)), records_(general) {}

void XmlDeclarationWriter::open(std::string& out) const {
    append_opening_records(out, general_, v0011_aanmaakdatum_);
}

// Changes no member; row and sequence number come from the caller, which also has to add up the
// returned control totals for close().
std::int64_t XmlDeclarationWriter::fiche(std::string& out, const Line& line, std::int64_t row, std::int64_t volgnr,
                                         const DebugLog& log) const {
    return records_.append(out, line, row, volgnr, log);
}

void XmlDeclarationWriter::close(std::string& out, const LinePassFigures& figures) const {
    append_closing_records(out, general_, figures);
}

// The sink has already received the opening and perhaps many fiches when an exception comes out,
// so the caller must treat the output as incomplete then.
LinePassFigures write_declaration(const TextSink& out, const GeneralData& general,
                                  const std::string& v0011_aanmaakdatum, const LineSheet& lines,
                                  const PrintRowSink& print_row, const DebugLog& log) {
    // One buffer for the whole document: each record reuses its capacity.
    std::string buffer;
    // Only a starting capacity; a longer record makes the buffer grow.
    buffer.reserve(4096);

    append_opening_records(buffer, general, v0011_aanmaakdatum);
    out(buffer);

    const XmlDeclarationWriter writer(general, v0011_aanmaakdatum);
    const LinePassFigures figures = run_line_pass(out, buffer, writer, general, lines, print_row, log);

    // Drops whatever the line pass left in the buffer, which would otherwise go out ahead of the
    // closing records. The capacity is kept.
    buffer.clear();
    append_closing_records(buffer, general, figures);
    out(buffer);
    return figures;
}

}  // namespace fiche
