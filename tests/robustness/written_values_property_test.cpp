// Whatever the validation pass lets through must come out of both writers
// intact: the declaration parses and validates against the Belcotax 2023
// schema, and the print-merge workbook reopens (in openpyxl, a reader that
// is not ours) with every appended cell holding the value of its slot.
//
// The lines are made from a fixed pseudo-random sequence, so a failure
// reproduces; each line starts valid and gets a few fields replaced by
// values of every kind: texts with accents, markup characters, quotes, line
// breaks, control characters and the reader's _xHHHH_ pattern, very long
// texts, huge, tiny and negative numbers, dates around the 1900 leap-year
// quirk, booleans, "None".

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "declaration/xml/xml_declaration.h"
#include "printmerge/print_merge_workbook.h"
#include "printmerge/print_row.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_builder.h"
#include "validation/error_report.h"
#include "validation/validation_pass.h"

namespace fiche {
namespace {

namespace fs = std::filesystem;

constexpr int line_count = 300;
constexpr const char* python = "/usr/bin/python3";

class LineTable final : public LineSheet {
public:
    explicit LineTable(std::vector<Line> lines) : lines_(std::move(lines)) {}
    void for_each_line(const LineVisitor& visit) const override {
        std::int64_t row = first_line_row;
        for (const Line& line : lines_) visit(row++, line);
    }

private:
    std::vector<Line> lines_;
};

class ValueMaker {
public:
    // A fixed start, so that every run makes the same lines.
    ValueMaker() : random_(0x28150u) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool one_in(int n) { return below(n) == 0; }

    std::string text() {
        static const std::array<std::string_view, 24> pieces{
            "a", "Z", "7", " ", "\xC3\xA9", "\xC3\xAB", "\xC3\x9F", "\xE2\x82\xAC", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80",
            "&", "<", ">", "\"", "'", "\n", "\r", "\t", "\x01", "\x1F", "_x0041_", "]]>", "&amp;", "\xEF\xBF\xBF"};
        std::size_t length;
        switch (below(10)) {
            case 0: length = 0; break;
            case 1: length = 40 + static_cast<std::size_t>(below(3000)); break;
            default: length = 1 + static_cast<std::size_t>(below(12));
        }
        std::string out;
        for (std::size_t i = 0; i < length; ++i) out += pieces[static_cast<std::size_t>(below(pieces.size()))];
        return out;
    }

    CellValue number() {
        switch (below(9)) {
            case 0: return CellValue::integer(std::numeric_limits<std::int64_t>::max());
            case 1: return CellValue::integer(std::numeric_limits<std::int64_t>::min());
            case 2: return CellValue::integer(-below(100000));
            case 3: return CellValue::real(1e-7);
            case 4: return CellValue::real(1e300);
            case 5: return CellValue::real(0.1 + 0.2);
            case 6: return CellValue::real(-0.0);
            case 7: return CellValue::real(below(100000000) / 100.0);
            default: return CellValue::integer(below(1000000));
        }
    }

    CellValue date() {
        const int year = one_in(3) ? 1900 : 1900 + below(200);
        const int month = 1 + below(12);
        const int day = 1 + below(28);
        return CellValue::date_time(
            {year, month, day, below(24), below(60), below(60), one_in(4) ? 500000 : 0});
    }

    CellValue any() {
        switch (below(8)) {
            case 0: return CellValue();
            case 1:
            case 2: return CellValue::text(text());
            case 3: return number();
            case 4: return date();
            case 5: return CellValue::boolean(one_in(2));
            case 6: return CellValue::text("None");
            default: return CellValue::text(std::to_string(below(100000000)));
        }
    }

    // Mostly changes that validation lets through, so that the writers see
    // many odd values; now and then anything at all.
    Line line() {
        static const std::array<int, 9> text_columns{
            pos_f2013_naam,   pos_f2114_voornamen,        pos_f2015_adres,
            pos_f2017_gemeente, pos_f2112_buitenlandspostnummer, pos_f2105_birthplace,
            pos_f50_2109_fiscaalidentificat, pos_f50_2103_advantagenature, pos_f50_2099_comment};
        Line line = test::valid_natural_person_line();
        const int changes = 1 + below(3);
        for (int i = 0; i < changes; ++i) {
            switch (below(6)) {
                case 0: {
                    const CellValue amount = number();
                    line[pos_f50_2061_erelonenofvacatie] = amount;
                    line[pos_f50_2064_totaal] = amount;
                    line[pos_f50_2065_werkelijkbetaaldb] = amount;
                    break;
                }
                case 1: line[pos_f2012_geboortedatum] = one_in(4) ? any() : date(); break;
                case 2: line[static_cast<std::size_t>(below(maxcols))] = any(); break;
                default:
                    line[static_cast<std::size_t>(text_columns[static_cast<std::size_t>(below(text_columns.size()))])] =
                        CellValue::text(text());
            }
        }
        return line;
    }

private:
    std::mt19937 random_;
};

bool passes_validation(const GeneralData& general, const Line& line, const fs::path& folder) {
    ErrorReport report(folder / error_report_name);
    return !run_validation_pass(form_year(2023), general, "07-02-2024", LineTable({line}), report, DebugLog(), [] {});
}

// Each appended cell as openpyxl reads it: "row<TAB>column<TAB>kind<TAB>value",
// a text as the hex of its UTF-8 after decoding the _xHHHH_ escapes (which
// openpyxl leaves alone).
constexpr const char* read_back_script = R"(
import re, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
escape = re.compile("_x([0-9A-Fa-f]{4})_")
for row in ws.iter_rows(min_row=2, max_col=34):
    for cell in row:
        v = cell.value
        if v is None: kind, text = "empty", ""
        elif isinstance(v, bool): kind, text = "bool", str(v)
        elif isinstance(v, int): kind, text = "int", str(v)
        elif isinstance(v, float): kind, text = "real", repr(v)
        elif isinstance(v, str):
            kind = "text"
            text = escape.sub(lambda m: chr(int(m.group(1), 16)), v).encode("utf-8", "surrogatepass").hex()
        else: kind, text = "date", v.isoformat()
        print("%d\t%d\t%s\t%s" % (cell.row, cell.column, kind, text))
)";

std::string hex_of(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// How openpyxl shows the value of a slot, in the script's terms.
std::pair<std::string, std::string> expected_cell(const CellValue& value) {
    switch (value.kind()) {
        case CellValue::Kind::Empty: return {"empty", ""};
        case CellValue::Kind::Integer: return {"int", std::to_string(value.as_integer())};
        case CellValue::Kind::Real: return {"real", value_text(value)};
        case CellValue::Kind::Text:
            if (value.as_text().empty()) return {"empty", ""};
            return {"text", hex_of(value.as_text())};
        case CellValue::Kind::Boolean: return {"bool", value.as_boolean() ? "True" : "False"};
        case CellValue::Kind::DateTime: {
            const DateTime& d = value.as_date_time();
            std::string text = std::to_string(d.year) + "-" + two(d.month) + "-" + two(d.day) + "T" + two(d.hour) +
                               ":" + two(d.minute) + ":" + two(d.second);
            if (d.microsecond != 0) {
                const std::string micros = std::to_string(1000000 + d.microsecond).substr(1);
                text += "." + micros;
            }
            return {"date", text};
        }
    }
    return {};
}

bool same_cell(const std::pair<std::string, std::string>& expected, const std::string& kind, const std::string& text) {
    if (expected.first != kind) return false;
    // Python writes reals in its own shortest form ("1e-07"); compare the doubles.
    if (kind == "real") return std::strtod(expected.second.c_str(), nullptr) == std::strtod(text.c_str(), nullptr);
    return expected.second == text;
}

TEST(WrittenValues, WhateverPassesValidationIsWrittenSoundlyByBothWriters) {
    test::TempFolder folder;
    const GeneralData general = test::valid_general_data();
    ValueMaker maker;

    std::vector<Line> passing;
    for (int i = 0; i < line_count; ++i) {
        Line line = maker.line();
        if (!passes_validation(general, line, folder.path())) continue;
        // An amount that passes its rule but has no room in 64-bit cents is
        // refused by the writer itself ("Bedrag te groot"); keep those out of
        // the joint document, whose totals must fit.
        try {
            write_declaration([](std::string_view) {}, general, "07-02-2024", LineTable({line}),
                              [](const Lijn&) {}, DebugLog());
        } catch (const AmountOverflow&) {
            continue;
        }
        passing.push_back(line);
    }
    // Enough lines, and enough odd characters, got through for the property
    // to mean something.
    ASSERT_GE(passing.size(), 50u);
    for (const std::string_view odd : {"&", "<", ">", "\"", "\n", "\r", "_x0041_", "\xC3\xA9", "\xF0\x9F\x98\x80"}) {
        const bool carried = std::any_of(passing.begin(), passing.end(), [&](const Line& line) {
            return std::any_of(line.begin(), line.end(), [&](const CellValue& value) {
                return value.is_text() && value.as_text().find(odd) != std::string::npos;
            });
        });
        EXPECT_TRUE(carried) << "no passing line holds " << odd;
    }

    test::write_minimal_print_template(folder / "28150_GEN_PRINT.xlsx");
    PrintMergeWorkbook print = PrintMergeWorkbook::open_template(folder / "28150_GEN_PRINT.xlsx");
    std::vector<Lijn> rows;
    std::string document;
    write_declaration([&](std::string_view piece) { document.append(piece); }, general, "07-02-2024",
                      LineTable(passing),
                      [&](const Lijn& lijn) {
                          rows.push_back(lijn);
                          print.append_row(lijn);
                      },
                      DebugLog());
    ASSERT_EQ(rows.size(), passing.size());

    const fs::path xml = folder / "fiches.xml";
    test::write_file(xml, document);
    const std::string schema = std::string(FICHE_SOURCE_DIR) + "/tests/declaration/data/belcotax-2023.xsd";
    const std::string validate = "xmllint --noout --nonet --schema '" + schema + "' '" + xml.string() + "' 2>'" +
                                 (folder / "xmllint.txt").string() + "'";
    EXPECT_EQ(std::system(validate.c_str()), 0) << test::read_file(folder / "xmllint.txt");

    const fs::path saved = folder / "fiches_GEN_PRINT.xlsx";
    print.save(saved);
    test::write_file(folder / "read_back.py", read_back_script);
    const std::string read_back = std::string(python) + " '" + (folder / "read_back.py").string() + "' '" +
                                  saved.string() + "' >'" + (folder / "cells.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(read_back.c_str()), 0) << test::read_file(folder / "cells.txt");

    std::istringstream cells(test::read_file(folder / "cells.txt"));
    std::size_t seen = 0;
    int mismatches = 0;
    for (std::string line; std::getline(cells, line);) {
        std::istringstream fields(line);
        std::size_t row = 0;
        std::size_t column = 0;
        std::string kind;
        std::string text;
        fields >> row >> column >> kind;
        std::getline(fields >> std::ws, text);
        ASSERT_GE(row, 2u) << line;
        ASSERT_LE(row - 2, rows.size() - 1) << line;
        const auto expected = expected_cell(rows[row - 2][column - 1]);
        if (!same_cell(expected, kind, text) && ++mismatches <= 10)
            ADD_FAILURE() << "row " << row << " column " << column << ": wrote " << expected.first << " "
                          << expected.second << ", read back " << kind << " " << text;
        ++seen;
    }
    EXPECT_EQ(seen, rows.size() * print_row_slots);
}

}  // namespace
}  // namespace fiche
