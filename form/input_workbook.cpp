#include "form/input_workbook.h"

#include <optional>

#include "xlsx/cell_styles.h"
#include "xlsx/reader_errors.h"
#include "xlsx/input_error.h"
#include "xlsx/shared_strings.h"
#include "xlsx/sheet_dimension.h"
#include "xlsx/sheet_stream.h"
#include "xlsx/workbook_parts.h"
#include "xlsx/xlsx_package.h"

namespace fiche {
namespace {

constexpr std::size_t general_sheet_index = 0;
constexpr std::size_t line_sheet_index = 1;

// The member of GeneralData that a row of column C fills, or nullptr.
CellValue GeneralData::*general_field_of_row(std::int64_t row) {
    for (const GeneralCell& cell : general_cells)
        if (cell.row == row) return cell.member;
    for (const GeneralCell& cell : general_cells_jsonl)
        if (cell.row == row) return cell.member;
    return nullptr;
}

// Keeps the general-data cells of column C and stops after row 29: the rest
// of the first sheet is never needed.
class GeneralDataReader final : public SheetVisitor {
public:
    explicit GeneralDataReader(GeneralData& data) : data_(data) {}

    void cell(std::int64_t row, int column, const CellView& cell) override {
        if (column != general_data_column) return;
        if (const auto field = general_field_of_row(row)) data_.*field = cell.to_value();
    }

    bool row_end(std::int64_t row) override { return row < last_general_row_read; }

private:
    GeneralData& data_;
};

// Keeps the non-empty cells of column A of the deletion sheet from row 2.
class DeletionKeyReader final : public SheetVisitor {
public:
    explicit DeletionKeyReader(std::vector<std::pair<std::int64_t, CellValue>>& keys) : keys_(keys) {}

    void cell(std::int64_t row, int column, const CellView& cell) override {
        if (column != 1 || row < first_deletion_row) return;
        CellValue value = cell.to_value();
        if (!value.is_empty()) keys_.emplace_back(row, std::move(value));
    }

    bool row_end(std::int64_t) override { return true; }

private:
    std::vector<std::pair<std::int64_t, CellValue>>& keys_;
};

// The highest row with a value in any column.
class LastRowFinder final : public SheetVisitor {
public:
    void cell(std::int64_t, int, const CellView&) override { row_has_value_ = true; }

    bool row_end(std::int64_t row) override {
        if (row_has_value_) last_row_ = row;
        row_has_value_ = false;
        return true;
    }

    std::int64_t last_row() const { return last_row_; }

private:
    bool row_has_value_ = false;
    std::int64_t last_row_ = 0;
};

// Turns the rows of the line sheet into lines. A row without any value may
// be the formatting below the last line, so it is only counted (not handed
// on) until a later row with a value shows that it lies inside the range;
// the rows the sheet leaves out altogether are treated the same way.
class LineWalker final : public SheetVisitor {
public:
    explicit LineWalker(const LineVisitor& visit) : visit_(visit) {}

    void cell(std::int64_t row, int column, const CellView& cell) override {
        row_has_value_ = true;
        if (row >= first_line_row && column <= line_columns_read) {
            line_[static_cast<std::size_t>(column - 1)] = cell.to_value();
            line_touched_ = true;
        }
    }

    bool row_end(std::int64_t row) override {
        if (!row_has_value_) return true;
        row_has_value_ = false;
        last_row_ = row;
        if (row < first_line_row) return true;

        for (; next_row_ < row; ++next_row_) visit_(next_row_, empty_line_);
        visit_(row, line_);
        next_row_ = row + 1;
        if (line_touched_) {
            line_.fill(CellValue());
            line_touched_ = false;
        }
        return true;
    }

    std::int64_t last_row() const { return last_row_; }

private:
    const LineVisitor& visit_;
    const Line empty_line_{};
    Line line_{};
    bool line_touched_ = false;
    bool row_has_value_ = false;
    std::int64_t next_row_ = first_line_row;
    std::int64_t last_row_ = 0;
};

}  // namespace

struct InputWorkbook::Impl {
    XlsxPackage package;
    WorkbookParts parts;
    SharedStrings shared_strings;
    CellStyles styles;
    GeneralData general;
    // Known once a walk over the line sheet has gone to its end.
    mutable std::optional<std::int64_t> last_row;

    CellContext context() const { return CellContext{shared_strings, styles, parts.date_system}; }
    const std::string& line_sheet() const { return parts.worksheets[line_sheet_index]; }
};

InputWorkbook::InputWorkbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
InputWorkbook::InputWorkbook(InputWorkbook&&) noexcept = default;
InputWorkbook& InputWorkbook::operator=(InputWorkbook&&) noexcept = default;
InputWorkbook::~InputWorkbook() = default;

InputWorkbook InputWorkbook::open(const std::filesystem::path& path) {
    XlsxPackage package = XlsxPackage::open(path);
    WorkbookParts parts = find_workbook_parts(package, line_sheet_index + 1);
    if (parts.worksheets.size() <= line_sheet_index)
        throw_damaged(package.file(),
                      parts.worksheets.empty()
                          ? "de werkmap heeft geen werkbladen, terwijl ze een blad Algemeen en een blad Fische28150 nodig heeft"
                          : "de werkmap heeft maar één werkblad, terwijl ze een blad Algemeen en een blad Fische28150 nodig heeft");

    SharedStrings shared_strings =
        parts.shared_strings.empty() ? SharedStrings() : SharedStrings::load(package, parts.shared_strings);
    CellStyles styles = parts.styles.empty() ? CellStyles() : CellStyles::load(package, parts.styles);

    auto impl = std::make_unique<Impl>(Impl{std::move(package), std::move(parts), std::move(shared_strings),
                                            std::move(styles), GeneralData{}, std::nullopt});
    GeneralDataReader general_reader(impl->general);
    stream_sheet(impl->package, impl->parts.worksheets[general_sheet_index], impl->context(), general_reader);
    return InputWorkbook(std::move(impl));
}

const GeneralData& InputWorkbook::general_data() const {
    return impl_->general;
}

void InputWorkbook::read_deletion_sheet() {
    impl_->general.verwijderingen.clear();
    if (impl_->parts.worksheets.size() <= deletion_sheet_position) return;
    DeletionKeyReader reader(impl_->general.verwijderingen);
    stream_sheet(impl_->package, impl_->parts.worksheets[deletion_sheet_position], impl_->context(), reader);
}

std::int64_t InputWorkbook::last_row() const {
    if (!impl_->last_row) {
        LastRowFinder finder;
        stream_sheet(impl_->package, impl_->line_sheet(), impl_->context(), finder);
        impl_->last_row = finder.last_row();
    }
    return *impl_->last_row;
}

std::optional<std::int64_t> InputWorkbook::declared_last_row() const {
    try {
        return fiche::declared_last_row(impl_->package, impl_->line_sheet());
    } catch (const InputError&) {
        return std::nullopt;
    }
}

void InputWorkbook::for_each_line(const LineVisitor& visit) const {
    LineWalker walker(visit);
    stream_sheet(impl_->package, impl_->line_sheet(), impl_->context(), walker);
    impl_->last_row = walker.last_row();
}

}  // namespace fiche
