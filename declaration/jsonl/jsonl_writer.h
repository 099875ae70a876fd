#pragma once
// Writes a 2026 declaration as JSON Lines: UTF-8, one object per line, "\n"
// line ends, no byte-order mark. Order, as the platform reads it:
//   1. the contact and the declaring party;
//   2. one person or organisation line per distinct beneficiary;
//   3. one urn:f:d:2026:50:2 line per fiche, its b, c and d pointing at
//      lines of 1 and 2;
//   4. one urn:f:x:1 line per key to delete.
//
// The writer takes the fiches one by one in sheet order and never holds the
// whole file. Resources go to the sink at once: a beneficiary's line is
// written when its first fiche arrives. The fiche lines are kept aside (in
// memory, beyond a limit in a temporary file) and appended after the last
// resource at close(). So the file comes out in one sequential write, in one
// walk over the lines, with every reference pointing backwards, and the
// memory it takes is bounded by the limit plus one key per beneficiary.
//
// Every line is judged against its official schema. The contact and the
// declaring party are judged at once: when they fail, nothing is written.
// The fiche and beneficiary lines are judged on a thread of their own
// (line_schema_check.h): their failures come back from finish_checks(),
// called before close(), and when there are any, close() writes no fiche
// line at all; a beneficiary line may have gone to the sink meanwhile.
// A failure means the declaration must not be used: the caller writes the
// sink's bytes to a temporary file and keeps it only when no call failed.

#include <cstdint>
#include <memory>
#include <string>

#include "declaration/jsonl/declaration_2026.h"
#include "declaration/jsonl/failure.h"
#include "declaration/jsonl/line_schema_check.h"
#include "declaration/jsonl/key_table.h"
#include "declaration/jsonl/schema_check.h"
#include "declaration/jsonl/spill_file.h"

namespace fiche::jsonl {

struct WriterSummary {
    std::int64_t resource_lines = 0;  // contact, declaring party, beneficiaries
    std::int64_t fiche_lines = 0;
    std::int64_t deletion_lines = 0;
    std::int64_t total_cents = 0;     // sum of all amounts written (2064 is not one)
};

class JsonlWriter {
public:
    static constexpr std::size_t default_memory_limit = std::size_t{16} << 20;

    // Who refuses a fiche key used twice: the writer, or its caller, which
    // then hands over only fiches whose keys it has already found unique
    // (the workbook mapping does: LineMapper::claim), so that the writer
    // does not keep every key a second time.
    enum class FicheKeys { checked_here, unique_from_caller };

    // `sink` receives the file's bytes in order; it may throw (the writer
    // leaves the exception to the caller). `schemas` must outlive the writer.
    JsonlWriter(ByteSink sink, SchemaSet& schemas, std::size_t memory_limit = default_memory_limit,
                FicheKeys fiche_keys = FicheKeys::checked_here);
    ~JsonlWriter();

    // The contact and the declaring party. Called once, first.
    Failures open(const GeneralData& general);

    // One fiche, with its beneficiary's line when this is its first fiche.
    // A beneficiary met again must come with the same data: a second row that
    // differs (another address, another name) is a failure naming both rows,
    // as is a fiche key used twice (unless the caller keeps keys unique).
    Failures add_fiche(const Fiche& fiche);

    // A key to delete, written after the fiches.
    Failures add_deletion(const Deletion& deletion);

    // Waits for the schema check of the fiche and beneficiary lines; its
    // failures in row order. Called once, after the last add_fiche.
    Failures finish_checks();

    // Appends the fiches (none when finish_checks found a failure) and the
    // deletions; the writer is done.
    WriterSummary close();

private:
    enum class State { fresh, open, closed };
    void require(State state, const char* call) const;
    bool fits_schema(const nlohmann::json& object, int sheet, std::int64_t row, const char* what, Failures& failures);
    std::string text_of(const nlohmann::json& object, int sheet, std::int64_t row, const char* what, Failures& failures);
    // Writes a fiche or beneficiary line into `out` with `append`; false,
    // with the failure, when a text is not valid UTF-8.
    template <class Append>
    bool plain_text(std::string& out, const Append& append, std::int64_t row, const char* schema, const char* what,
                    Failures& failures);
    std::string checked_text(const nlohmann::json& object, int sheet, std::int64_t row, const char* what, Failures& failures);

    struct SeenBeneficiary {
        std::int64_t row = 0;
        std::uint64_t digest = 0;  // of its line, to tell a different beneficiary with the same key
    };

    ByteSink sink_;
    SchemaSet& schemas_;
    SpillFile fiches_;
    std::string deletions_;
    std::string fiche_line_;     // the current fiche's line, its capacity reused
    std::string resource_line_;  // the current fiche's beneficiary line
    std::string contact_key_;
    std::string debtor_key_;
    KeyTable<SeenBeneficiary> beneficiaries_;
    const FicheKeys fiche_key_check_;
    KeyTable<std::int64_t> fiche_keys_;  // empty when the caller keeps them unique
    WriterSummary summary_;
    State state_ = State::fresh;
    bool checks_finished_ = false;
    bool checked_lines_failed_ = false;
    std::unique_ptr<LineSchemaCheck> line_check_;  // last: its thread stops first
};

}  // namespace fiche::jsonl
