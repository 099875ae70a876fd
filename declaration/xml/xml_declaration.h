#pragma once
// The declaration document: opening records, one Fiche28150 per line, and
// closing records with counts and control totals. The text is written to a
// sink as it is built (the opening records, then one piece per fiche, then the
// closing records), one element per line, UTF-8, no indentation, "\n" line
// ends. The one leaf that can be empty, f2114_voornamen, is written as
// <f2114_voornamen></f2114_voornamen>.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "declaration/declaration_writer.h"
#include "declaration/xml/fiche_record.h"
#include "base/debug_log.h"
#include "form/input_workbook.h"

namespace fiche {

// The document's parts apart, for a caller that runs the line pass itself
// (LinePass in declaration/line_pass.h): write_declaration is these two around
// the line pass. The closing records throw AmountOverflow.
void write_opening_records(const TextSink& out, const GeneralData& general, const std::string& v0011_aanmaakdatum);
void write_closing_records(const TextSink& out, const GeneralData& general, const LinePassFigures& figures);

// The Belcotax XML document as a DeclarationWriter.
class XmlDeclarationWriter final : public DeclarationWriter {
public:
    // `general` must outlive the writer.
    XmlDeclarationWriter(const GeneralData& general, std::string v0011_aanmaakdatum);

    void open(std::string& out) const override;
    std::int64_t fiche(std::string& out, const Line& line, std::int64_t row, std::int64_t volgnr,
                       const DebugLog& log) const override;
    void close(std::string& out, const LinePassFigures& figures) const override;

private:
    const GeneralData& general_;
    const std::string v0011_aanmaakdatum_;
    const FicheRecordWriter records_;
};

// Writes the whole document for a workbook that passed validation:
// opening records, line pass (calling `print_row` per line), closing records.
// Throws AmountOverflow; whatever `out` throws passes through.
LinePassFigures write_declaration(const TextSink& out,
                                  const GeneralData& general,
                                  const std::string& v0011_aanmaakdatum,
                                  const LineSheet& lines,
                                  const PrintRowSink& print_row,
                                  const DebugLog& log);

}  // namespace fiche
