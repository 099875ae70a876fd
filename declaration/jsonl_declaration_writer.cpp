/*
 * Carries general data, lines and deletion keys through the 2026 mapping into the streaming
 * writer, and gathers what either refuses in one shared State. The caller goes through open(),
 * then fiche() per line, then close() or close_to(). Failures do not stop the calls in between;
 * they pile up in State::failures until close_to() decides between throwing and finishing the
 * output. Each call that produces bytes first points State::sink at its own destination, because
 * the streaming writer is built once with a single callback.
 */
#include "declaration/jsonl_declaration_writer.h"

#include <algorithm>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

#include "declaration/jsonl/jsonl_writer.h"
#include "declaration/jsonl/layout_2026.h"
#include "declaration/jsonl/workbook_mapping.h"

namespace fiche {
namespace {

// Column C from C1 down as the 2026 mapping reads it.
std::vector<CellValue> column_c_of(const GeneralData& general) {
    // Row numbers count from 1 and the index from 0, so row 5 lands at index 4; each row in the
    // two tables must lie in 1..last_general_row_read. Rows that neither table names stay empty
    // cells.
    std::vector<CellValue> column(static_cast<std::size_t>(last_general_row_read));
    const auto put = [&column, &general](const GeneralCell& cell) {
        column[static_cast<std::size_t>(cell.row - 1)] = general.*cell.member;
    };
    std::for_each(general_cells.begin(), general_cells.end(), put);
    // Runs second, so where both tables name the same row this one's value stands.
    std::for_each(general_cells_jsonl.begin(), general_cells_jsonl.end(), put);
    return column;
}

// The failures of the fiche lines' schema check arrive at the end, from
// their own thread. They go where a check in line order would have put
// them: among the failures of the line sheet by row, first in their row.
void merge_checked_lines(jsonl::Failures& failures, jsonl::Failures checked) {
    if (checked.empty()) return;
    // The sort key is sheet, row, source. For row 7 of the line sheet a schema failure gets (1, 7,
    // 0) and a mapping failure (1, 7, 1), so the schema failure comes first.
    const auto place = [](const jsonl::Failure& f, bool from_check) {
        const int sheet_rank = f.sheet == jsonl::general_sheet_index ? 0 : f.sheet == jsonl::line_sheet_index ? 1 : 2;
        return std::tuple(sheet_rank, f.row, from_check ? 0 : 1);
    };
    std::vector<std::pair<jsonl::Failure, bool>> all;
    all.reserve(failures.size() + checked.size());
    for (jsonl::Failure& f : failures) all.emplace_back(std::move(f), false);
    for (jsonl::Failure& f : checked) all.emplace_back(std::move(f), true);
    // Has to be stable: several failures of one row and source compare equal and must keep the
    // order in which they were found.
    std::stable_sort(all.begin(), all.end(), [&place](const auto& a, const auto& b) {
        return place(a.first, a.second) < place(b.first, b.second);
    });
    failures.clear();
    for (auto& [f, from_check] : all) failures.push_back(std::move(f));
}

}  // namespace

DeclarationRefused::DeclarationRefused(jsonl::Failures failures)
    : std::runtime_error("de aangifte kan niet geschreven worden"), failures_(std::move(failures)) {}

// The writer's callback captures `this`, so a State must stay at one address; the owner holds it
// by pointer.
struct JsonlDeclarationWriter::State {
    explicit State(const GeneralData& general_data)
        : general(general_data),
          column_c(column_c_of(general_data)),
          mapped_general(jsonl::map_general_data(column_c)),
          mapper(mapped_general.data.debtor.cbein),
          // The mapper refuses a key used twice (LineMapper::claim) before
          // the fiche reaches the writer.
          writer([this](std::string_view piece) { sink(piece); }, schemas, jsonl::JsonlWriter::default_memory_limit,
                 jsonl::JsonlWriter::FicheKeys::unique_from_caller) {}

    void keep(jsonl::Failures&& found) {
        for (jsonl::Failure& failure : found) failures.push_back(std::move(failure));
    }

    // Members are initialised in this order, and later ones use earlier ones: column_c feeds
    // mapped_general, whose debtor number feeds the mapper, and the writer takes the schemas.
    // Reordering them would read members not yet built.
    const GeneralData& general;
    const std::vector<CellValue> column_c;
    jsonl::MappedGeneral mapped_general;
    jsonl::LineMapper mapper;
    jsonl::SchemaSet schemas;
    std::function<void(std::string_view)> sink;  // where the writer's bytes go during the current call
    jsonl::JsonlWriter writer;
    jsonl::Failures failures;
};

JsonlDeclarationWriter::JsonlDeclarationWriter(const GeneralData& general)
    : state_(std::make_unique<State>(general)) {}

JsonlDeclarationWriter::~JsonlDeclarationWriter() = default;

// Moves the failures of the general data, found when State was built, into the common list ahead
// of those from the writer, so it is meant to run once.
void JsonlDeclarationWriter::open(std::string& out) const {
    State& s = *state_;
    s.sink = [&out](std::string_view piece) { out.append(piece); };
    s.keep(std::move(s.mapped_general.failures));
    s.keep(s.writer.open(s.mapped_general.data));
}

// Returns 0 whether or not the line was accepted, so this format adds nothing to the control total
// that LinePass sums. A line the mapping refuses never reaches the writer.
std::int64_t JsonlDeclarationWriter::fiche(std::string& out, const Line& line, std::int64_t row, std::int64_t volgnr,
                                           const DebugLog& /*log*/) const {
    State& s = *state_;
    s.sink = [&out](std::string_view piece) { out.append(piece); };
    jsonl::MappedFiche mapped = s.mapper.map_line(std::span<const CellValue>(line), row, volgnr);
    if (!mapped.failures.empty()) {
        s.keep(std::move(mapped.failures));
        return 0;
    }
    s.keep(s.writer.add_fiche(mapped.fiche));
    return 0;
}

void JsonlDeclarationWriter::close(std::string& out, const LinePassFigures& figures) const {
    close_to([&out](std::string_view piece) { out.append(piece); }, figures);
}

void JsonlDeclarationWriter::close_to(const std::function<void(std::string_view)>& out,
                                      const LinePassFigures& /*figures*/) const {
    State& s = *state_;
    // Merged before the deletions are mapped, so that their failures are appended behind the
    // sorted ones.
    merge_checked_lines(s.failures, s.writer.finish_checks());
    // Deletions come after all lines because the mapper must already know every key handed out to
    // notice a deletion of a key sent in this file.
    for (const auto& [row, key] : s.general.verwijderingen) {
        jsonl::MappedDeletion mapped = s.mapper.map_deletion(key, row);
        if (!mapped.failures.empty()) {
            s.keep(std::move(mapped.failures));
            continue;
        }
        if (!mapped.deletion.key.empty()) s.keep(s.writer.add_deletion(mapped.deletion));
    }
    // Thrown before `out` is put in place, so a refused declaration passes nothing to it.
    if (!s.failures.empty()) throw DeclarationRefused(s.failures);
    s.sink = out;
    s.writer.close();
}

}  // namespace fiche
