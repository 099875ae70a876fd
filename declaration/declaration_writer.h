#pragma once
// What makes a declaration file of some format: the records before the first
// fiche, one fiche per line, and the records after the last one with the
// counts and totals. The line pass drives a writer without knowing its
// format; which writer a year gets is the form's choice (FormYear).
//
// The implementations: the Belcotax XML document (xml/xml_declaration.h) and
// the JSON Lines of the renewed platform (jsonl_declaration_writer.h);
// make_declaration_writer picks one by the year's format.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/debug_log.h"
#include "form/form_layout.h"
#include "form/form_year.h"
#include "printmerge/print_row.h"

namespace fiche {

// Receives the document text piece by piece.
using TextSink = std::function<void(std::string_view)>;

// Receives the print row of each line, right after its fiche record.
using PrintRowSink = std::function<void(const Lijn&)>;

// An amount, a control total or a sum that does not fit 64 bits: the
// declaration cannot carry it. The message is Dutch and names the row.
class AmountOverflow : public std::runtime_error {
public:
    explicit AmountOverflow(const std::string& message) : std::runtime_error(message) {}
};

// The three figures the line pass hands to the closing records.
struct LinePassFigures {
    std::int64_t aantal_lijnen = 0;        // N
    std::int64_t som_volgnummers = 0;      // 1 + 2 + ... + N
    std::int64_t som_totaalcontrole = 0;   // sum of the fiches' control totals
};

class DeclarationWriter {
public:
    virtual ~DeclarationWriter() = default;

    // Appends the records before the first fiche.
    virtual void open(std::string& out) const = 0;

    // Appends the fiche of `line` (sheet row `row`, sequence number `volgnr`)
    // and returns its control total (0 in a format without one). Throws
    // AmountOverflow; nothing is appended then.
    virtual std::int64_t fiche(std::string& out, const Line& line, std::int64_t row, std::int64_t volgnr,
                               const DebugLog& log) const = 0;

    // Appends the records after the last fiche. Throws AmountOverflow.
    virtual void close(std::string& out, const LinePassFigures& figures) const = 0;

    // close() with the records handed to `out` in pieces, for a format whose
    // closing part is large (the JSON Lines fiches kept aside until the end).
    virtual void close_to(const std::function<void(std::string_view)>& out, const LinePassFigures& figures) const {
        std::string closing;
        close(closing, figures);
        out(closing);
    }
};

// The writer of `form`'s declaration format for this general data; `general`
// must outlive the writer.
std::unique_ptr<DeclarationWriter> make_declaration_writer(const FormYear& form, const GeneralData& general,
                                                           const std::string& v0011_aanmaakdatum);

}  // namespace fiche
