#pragma once
// The five cross-field checks of one line of the line sheet. Each writes at
// most one line to the error report and raises `Fout`; none changes a value
// or stops the pass. Coordinates come first, then the values.

#include "validation/cell_position.h"
#include "validation/failure_recorder.h"
#include "base/cell_value.h"
#include "form/form_layout.h"
#include "form/form_year.h"

namespace fiche {

// A legal person (aardpersoon 2): no KBO number in f50_2110_kbonbr, and its
// enterprise number of at most 10 characters in f2011_nationaalnr.
void Check_2110(const CellPosition& pos_eerstveld, const CellPosition& pos_tweedeveld,
                const CellPosition& pos_derdeveld, const CellValue& f50_2030_aardpersoon,
                const CellValue& f2011_nationaalnr, const CellValue& f50_2110_kbonbr, FailureRecorder& failures);

// A filled total 2064 is the sum 2060 + 2061 + 2062 + 2063, and at least the
// sum of the sports and manager remunerations 2066 + 2067, all in the cents
// that the fiche record writes (amount_in_cents) and added exactly. A text or
// a date-time among the six amounts added, or an amount too large for the
// declaration, cannot be summed: the check writes nothing then (the field
// itself has already been reported). A total that is a text or a date-time
// is never the sum.
void Check_totaal(const CellPosition& pos_eerstveld, const CellValue& f50_2060_commissies,
                  const CellValue& f50_2061_erelonenofvacatie, const CellValue& f50_2062_voordelenaardbedrag,
                  const CellValue& f50_2063_kosten, const CellValue& f50_2064_totaal,
                  const CellValue& f50_2066_sportremuneration, const CellValue& f50_2067_managerremuneration,
                  FailureRecorder& failures);

// Without a national number, name, address, post code, municipality and
// country are all needed. `postcode_field` names the post code in the
// message; `f2016_postcodebelgisch` holds the value of that field.
void Check_identificatie(const CellPosition& pos_eerstveld, const CellValue& f2011_nationaalnr,
                         const CellValue& f2013_naam, const CellValue& f2015_adres,
                         const CellValue& f2016_postcodebelgisch, const CellValue& f2017_gemeente,
                         const CellValue& f2018_landwoonplaats, FailureRecorder& failures,
                         std::string_view postcode_field = "f2016_postcodebelgisch");

// A natural person (aardpersoon 1) without national number and KBO number
// needs first names.
void Check_voornamen(const CellPosition& pos_eerstveld, const CellValue& f2011_nationaalnr,
                     const CellValue& f50_2030_aardpersoon, const CellValue& f50_2110_kbonbr,
                     const CellValue& f2114_voornamen, FailureRecorder& failures);

// The nihil flag 1 is only allowed when the amount actually paid is 0. The
// line names the paid amount's cell, not the flag's.
void Check_2031(const CellPosition& pos_eerstveld, const CellPosition& pos_tweedeveld,
                const CellValue& f50_2031_nihil, const CellValue& f50_2065_werkelijkbetaaldb,
                FailureRecorder& failures);

// The five checks on one line of sheet row `rijnr`, in their order, each
// with the coordinates and values of the fields it ties together, as the
// year's form sets them.
void check_line(std::int64_t rijnr, const Line& line, const LineCheckParameters& parameters,
                FailureRecorder& failures);

}  // namespace fiche
