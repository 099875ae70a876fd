#include "printmerge/print_row.h"

#include <stdexcept>
#include <string>

#include "form/conversions.h"

namespace fiche {
namespace {

// A line field copied as read, or nothing when it counts as empty (an empty
// cell or the text "None").
void set_when_filled(CellValue& slot, const CellValue& field) {
    if (is_filled(field)) {
        slot = field;
    } else {
        slot = CellValue();
    }
}

void set_text(CellValue& slot, std::string text) { slot = CellValue::text(std::move(text)); }

}  // namespace

Lijn init_lijn() { return Lijn{}; }

void fill_lijn(Lijn& lijn, const GeneralData& general, std::int64_t volgnr, const Line& line) {
    // The declarant's details: the same on every row.
    lijn[pos_lijn_v0014_naam] = general.v0014_naam;
    lijn[pos_lijn_v0015_adres] = general.v0015_adres;
    lijn[pos_lijn_v0016_postcode] = general.v0016_postcode;
    lijn[pos_lijn_v0017_gemeente] = general.v0017_gemeente;
    lijn[pos_lijn_v0024_nationaalnr] = general.v0024_nationaalnr;
    // C25 is read a second time as f2009_volgnummer for the print merge; the
    // fiche record carries the line's own sequence number instead.
    lijn[pos_lijn_f2009_volgnummer] = general.a1007_division;
    lijn[pos_lijn_lijn_volgnr] = CellValue::integer(volgnr);

    // The national number padded to 11 characters, as in the fiche record, so a
    // number cell that dropped a leading zero gets it back.
    const CellValue& nationaalnr = line[pos_f2011_nationaalnr];
    if (is_filled(nationaalnr)) {
        set_text(lijn[pos_lijn_f2011_nationaalnr], pad_nationaalnr(nationaalnr));
    } else {
        lijn[pos_lijn_f2011_nationaalnr] = CellValue();
    }

    set_when_filled(lijn[pos_lijn_f50_2110_kbonbr], line[pos_f50_2110_kbonbr]);
    set_when_filled(lijn[pos_lijn_f50_2030_aardpersoon], line[pos_f50_2030_aardpersoon]);
    // Name and address go in as text whatever kind the cell held.
    set_text(lijn[pos_lijn_f2013_naam], value_text(line[pos_f2013_naam]));
    set_when_filled(lijn[pos_lijn_f2114_voornamen], line[pos_f2114_voornamen]);
    set_text(lijn[pos_lijn_f2015_adres], value_text(line[pos_f2015_adres]));
    set_when_filled(lijn[pos_lijn_f2016_postcodebelgisch], line[pos_f2016_postcodebelgisch]);
    set_when_filled(lijn[pos_lijn_f2017_gemeente], line[pos_f2017_gemeente]);
    set_when_filled(lijn[pos_lijn_f2018_landwoonplaats], line[pos_f2018_landwoonplaats]);
    set_when_filled(lijn[pos_lijn_f2112_buitenlandspostnummer], line[pos_f2112_buitenlandspostnummer]);

    // The birth date as the day-month-year text of the fiche record.
    const CellValue& geboortedatum = line[pos_f2012_geboortedatum];
    if (is_filled(geboortedatum)) {
        if (!geboortedatum.is_date_time()) {
            // The validation pass lets only a date-time through in column K.
            throw std::logic_error("fill_lijn: geboortedatum is geen datum: " + value_text(geboortedatum));
        }
        set_text(lijn[pos_lijn_f2012_geboortedatum], write_date(geboortedatum.as_date_time()));
    } else {
        lijn[pos_lijn_f2012_geboortedatum] = CellValue();
    }

    set_when_filled(lijn[pos_lijn_f2105_birthplace], line[pos_f2105_birthplace]);
    set_when_filled(lijn[pos_lijn_f50_2109_fiscaalidentificat], line[pos_f50_2109_fiscaalidentificat]);
    // Amounts as entered, not in cents: 12.5 stays 12.5.
    set_when_filled(lijn[pos_lijn_f50_2060_commissies], line[pos_f50_2060_commissies]);
    set_when_filled(lijn[pos_lijn_f50_2061_erelonenofvacatie], line[pos_f50_2061_erelonenofvacatie]);
    set_when_filled(lijn[pos_lijn_f50_2062_voordelenaardbedrag], line[pos_f50_2062_voordelenaardbedrag]);
    set_when_filled(lijn[pos_lijn_f50_2103_advantagenature], line[pos_f50_2103_advantagenature]);
    set_when_filled(lijn[pos_lijn_f50_2063_kosten], line[pos_f50_2063_kosten]);
    set_when_filled(lijn[pos_lijn_f50_2064_totaal], line[pos_f50_2064_totaal]);
    set_when_filled(lijn[pos_lijn_f50_2066_sportremuneration], line[pos_f50_2066_sportremuneration]);
    set_when_filled(lijn[pos_lijn_f50_2067_managerremuneration], line[pos_f50_2067_managerremuneration]);
    set_when_filled(lijn[pos_lijn_f50_2065_werkelijkbetaaldb], line[pos_f50_2065_werkelijkbetaaldb]);
    set_when_filled(lijn[pos_lijn_f50_2031_nihil], line[pos_f50_2031_nihil]);
    set_when_filled(lijn[pos_lijn_f50_2099_comment], line[pos_f50_2099_comment]);

    // The line total has no source; slots 32 and 33 are never set.
    lijn[pos_lijn_lijntotaal] = CellValue();
}

}  // namespace fiche
