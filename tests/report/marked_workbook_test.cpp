/*
 * Checks the marked copy that write_marked_workbook makes of a filled-in workbook. The
 * MarkedWorkbook fixture writes the source and its copy before each test, and the tests then look
 * at the copy in two ways: inspect gives a reader's view compared with the original, and
 * stored_entry gives single package parts as stored. The tests outside the fixture build their own
 * inputs, to cover a sheet without marks, unreadable input, an unwritable target and the size
 * limits. Several of them check that a refused run leaves the target path as it was.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/output_error.h"
#include "report/marked_workbook.h"
#include "tests/report/marked_workbook_fixture.h"
#include "tests/report/python_tools.h"
#include "tests/support/raw_xlsx.h"
#include "tests/support/temp_folder.h"
#include "xlsx/input_error.h"
#include "xlsx/reader_errors.h"

namespace fiche {
namespace {

using test::TempFolder;

// Fill colour that inspect looks for, as alpha, red, green and blue. It has to equal the colour
// the copy is written with, or no cell counts as marked.
constexpr const char* mark_rgb = "FFFF8080";

// A failure names its sheet by index or by name; both become a name here so that they can be
// compared. An index outside the fixture's sheets throws from at().
std::string sheet_name_of(const MarkedFailure& failure) {
    if (const int* index = std::get_if<int>(&failure.sheet)) return test::fixture_sheet_names.at(*index);
    return std::get<std::string>(failure.sheet);
}

// Joins the cells in the failure's own order, as in "S6, N6, O6". The stored column counts from
// zero and cell_name is given it plus one, while the row passes unchanged.
std::string cells_text(const MarkedFailure& failure) {
    std::string out;
    for (const MarkedCell& cell : failure.cells) out += (out.empty() ? "" : ", ") + cell_name(cell.row, cell.column + 1);
    return out;
}

class MarkedWorkbook : public ::testing::Test {
protected:
    // The order matters: the source must exist before it is copied, and the target path is derived
    // from the source path.
    void SetUp() override {
        original = folder / "fiches.xlsx";
        test::write_fixture_workbook(original);
        marked = marked_workbook_path(original);
        write_marked_workbook(original, failures, marked);
    }

    // The original is passed along because the flags in the view's "same" map tell whether the
    // copy still agrees with it.
    std::optional<test::WorkbookView> inspect(const std::filesystem::path& copy) const {
        return test::inspect_workbook(original, copy, mark_rgb);
    }

    // Every cell a failure names, per sheet, in A1 notation.
    std::map<std::string, std::set<std::string>> failure_cells() const {
        // Sets drop duplicates, so N6, named by two failures, is expected once. A sheet that no
        // failure points at gets no key, and callers have to allow for that.
        std::map<std::string, std::set<std::string>> cells;
        for (const MarkedFailure& failure : failures)
            for (const MarkedCell& cell : failure.cells)
                cells[sheet_name_of(failure)].insert(cell_name(cell.row, cell.column + 1));
        return cells;
    }

    TempFolder folder;
    std::filesystem::path original;
    std::filesystem::path marked;
    // Initialised before SetUp runs, which passes it to write_marked_workbook.
    const std::vector<MarkedFailure> failures = test::fixture_failures();
};

TEST_F(MarkedWorkbook, IsNamedAfterTheWorkbook) {
    EXPECT_EQ(marked, folder / "fiches_FOUTEN.xlsx");
    EXPECT_TRUE(std::filesystem::exists(marked));
}

TEST_F(MarkedWorkbook, KeepsEverySheetAndMarksExactlyTheNamedCellsWithTheirMessages) {
    const auto seen = inspect(marked);
    ASSERT_TRUE(seen);
    // The overview sheet comes first and is the active one, although the source had Fische28150
    // active.
    std::vector<std::string> names{"Fouten"};
    names.insert(names.end(), test::fixture_sheet_names.begin(), test::fixture_sheet_names.end());
    EXPECT_EQ(seen->sheet_names, names);
    EXPECT_EQ(seen->active, "Fouten");

    const auto named = failure_cells();
    for (const std::string& sheet : test::fixture_sheet_names) {
        SCOPED_TRACE(sheet);
        for (const char* kept : {"values", "formats", "widths", "print_area"}) {
            // A missing key stops the test with its name here; at() on the next line would throw
            // instead.
            ASSERT_EQ(seen->same.at(sheet).count(kept), 1u) << kept;
            EXPECT_TRUE(seen->same.at(sheet).at(kept)) << kept;
        }
        // Notities has no entry in the map, so its expected set is empty and a stray mark there
        // fails the test.
        const std::set<std::string> expected_marked = named.count(sheet) ? named.at(sheet) : std::set<std::string>{};
        EXPECT_EQ(seen->marked.at(sheet), expected_marked);

        // Notes: the named cells plus those the sheet had before.
        std::set<std::string> expected_notes = expected_marked;
        // C9 is in both groups and C4 only among the earlier notes, so Algemeen should have notes
        // on C3, C4, C9 and C21.
        if (sheet == "Algemeen")
            for (const auto& [cell, text] : test::fixture_existing_notes) expected_notes.insert(cell);
        const auto& notes = seen->notes.at(sheet);
        std::set<std::string> noted;
        for (const auto& [cell, text] : notes) noted.insert(cell);
        EXPECT_EQ(noted, expected_notes);
        // Looks for each message inside the note instead of comparing the whole text, because a
        // note can hold several: N6 gets one from the total and one from its own failure.
        for (const MarkedFailure& failure : failures) {
            if (sheet_name_of(failure) != sheet) continue;
            for (const MarkedCell& cell : failure.cells)
                for (const std::string& message : failure.messages)
                    EXPECT_NE(notes.at(cell_name(cell.row, cell.column + 1)).find(message), std::string::npos) << message;
        }
        if (sheet == "Algemeen") {
            // An earlier note keeps its text; ours is added below it.
            EXPECT_EQ(notes.at("C4"), test::fixture_existing_notes[0].second);
            EXPECT_EQ(notes.at("C9").rfind(test::fixture_existing_notes[1].second, 0), 0u) << notes.at("C9");
        }
    }
}

// The six columns are sheet, cells, field, value, messages and link target. Rows are matched to
// failures by position, so sorting or merging them would fail the test.
TEST_F(MarkedWorkbook, ListsEveryFailureInReportOrderWithALinkToItsCell) {
    const auto seen = inspect(marked);
    ASSERT_TRUE(seen);
    const auto& rows = seen->overview;
    ASSERT_EQ(rows.size(), failures.size());
    for (std::size_t i = 0; i < failures.size(); ++i) {
        SCOPED_TRACE(i);
        const MarkedFailure& failure = failures[i];
        const auto& row = rows[i];
        ASSERT_EQ(row.size(), 6u);
        std::string message;
        for (const std::string& m : failure.messages) message += (message.empty() ? "" : "; ") + m;
        EXPECT_EQ(row[0], sheet_name_of(failure));
        EXPECT_EQ(row[2], failure.field);
        EXPECT_EQ(row[3], failure.value);
        EXPECT_EQ(row[4], message);
        // The creation date failure lies in no cell, so its cell and link columns must be absent
        // and not merely empty text.
        if (failure.cells.empty()) {
            EXPECT_FALSE(row[1]);
            EXPECT_FALSE(row[5]);
        } else {
            EXPECT_EQ(row[1], cells_text(failure));
            // A link has one target, the first cell listed: the failure on S6, N6 and O6 leads to
            // 'Fische28150'!S6.
            const MarkedCell& first = failure.cells.front();
            EXPECT_EQ(row[5], "'" + sheet_name_of(failure) + "'!" + cell_name(first.row, first.column + 1));
        }
    }
}

TEST_F(MarkedWorkbook, CopiesWhatItDoesNotChangeAsStored) {
    // These parts must stay identical even though cells were marked, so texts added by the marking
    // cannot go into the shared strings.
    for (const char* part : {"xl/worksheets/sheet3.xml", "xl/sharedStrings.xml", "_rels/.rels"}) {
        const auto before = test::stored_entry(original, part);
        const auto after = test::stored_entry(marked, part);
        ASSERT_TRUE(before && after) << part;
        EXPECT_EQ(*before, *after) << part;
    }
}

// Only cell values, marks, note positions, sheet names and the overview have to survive the
// conversion. Formats, widths and the wording of notes are not compared.
TEST_F(MarkedWorkbook, OpensInLibreOfficeWithTheSameValuesAndNotes) {
    // Skips where the program is absent, so a machine without LibreOffice does not fail the suite.
    if (test::soffice_program().empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const auto converted = test::libreoffice_round_trip(marked, folder / "libreoffice");
    ASSERT_TRUE(converted);
    const auto direct = inspect(marked);
    const auto through_libreoffice = inspect(*converted);
    ASSERT_TRUE(direct && through_libreoffice);
    EXPECT_EQ(through_libreoffice->sheet_names, direct->sheet_names);
    EXPECT_EQ(through_libreoffice->overview, direct->overview);
    EXPECT_EQ(through_libreoffice->marked, direct->marked);
    for (const std::string& sheet : test::fixture_sheet_names) {
        SCOPED_TRACE(sheet);
        EXPECT_TRUE(through_libreoffice->same.at(sheet).at("values"));
        std::set<std::string> noted;
        for (const auto& [cell, text] : through_libreoffice->notes.at(sheet)) noted.insert(cell);
        std::set<std::string> noted_direct;
        for (const auto& [cell, text] : direct->notes.at(sheet)) noted_direct.insert(cell);
        EXPECT_EQ(noted, noted_direct);
    }
}

TEST(MarkedWorkbookScope, ASheetWithoutMarkedCellsIsCopiedAsStored) {
    const TempFolder folder;
    test::write_fixture_workbook(folder / "fiches.xlsx");
    // The run's date lies in no cell: the general-data sheet and its notes stay as they are.
    const std::vector<MarkedFailure> failures{
        {0, {}, "v0011_aanmaakdatum", "31-02-2024", {"Geen geldige datum."}},
        {1, {{5, 3}}, "f2013_naam", "Peeters", {"Naam en voornaam horen apart."}},
    };
    write_marked_workbook(folder / "fiches.xlsx", failures, folder / "uit.xlsx");
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/comments1.xml", "xl/drawings/vmlDrawing1.vml",
                             "xl/worksheets/_rels/sheet1.xml.rels"}) {
        const auto before = test::stored_entry(folder / "fiches.xlsx", part);
        const auto after = test::stored_entry(folder / "uit.xlsx", part);
        ASSERT_TRUE(before && after) << part;
        EXPECT_EQ(*before, *after) << part;
    }
    // The line sheet does have a marked cell and must differ; otherwise a plain copy of the
    // workbook would pass the checks above.
    EXPECT_NE(test::stored_entry(folder / "fiches.xlsx", "xl/worksheets/sheet2.xml"),
              test::stored_entry(folder / "uit.xlsx", "xl/worksheets/sheet2.xml"));
}

TEST(MarkedWorkbookFailure, AnUnreadableWorkbookLeavesAnEarlierMarkedCopyAsItWas) {
    const TempFolder folder;
    test::write_file(folder / "kapot.xlsx", "geen zip");
    const auto target = marked_workbook_path(folder / "kapot.xlsx");
    test::write_file(target, "vorige kopie");
    EXPECT_THROW(write_marked_workbook(folder / "kapot.xlsx", test::fixture_failures(), target), InputError);
    EXPECT_EQ(test::read_file(target), "vorige kopie");
    // Two entries, the broken source and the earlier copy, mean that no temporary file stays
    // behind in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST(MarkedWorkbookFailure, ATargetThatCannotBeWrittenIsReportedWithItsPath) {
    const TempFolder folder;
    test::write_fixture_workbook(folder / "fiches.xlsx");
    // The parent folder does not exist, so the target cannot be created there.
    const auto target = folder / "ontbreekt" / "fiches_FOUTEN.xlsx";
    try {
        write_marked_workbook(folder / "fiches.xlsx", test::fixture_failures(), target);
        // Reached only when nothing was thrown. An exception of another type passes the catch
        // below and fails the test as well.
        ADD_FAILURE() << "no OutputError";
    } catch (const OutputError& e) {
        // The error must carry the path the caller asked for, not that of some intermediate file.
        EXPECT_EQ(e.path(), target);
    }
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(MarkedWorkbookLimits, MoreFailuresThanACopyTakesLeaveAnEarlierCopyAsItWas) {
    const TempFolder folder;
    test::write_fixture_workbook(folder / "fiches.xlsx");
    const auto target = marked_workbook_path(folder / "fiches.xlsx");
    test::write_file(target, "vorige kopie");
    // One failure over the limit, all on the same cell, so it is the number of failures that
    // counts and not the number of distinct cells.
    const std::vector<MarkedFailure> failures(max_marked_failures + 1,
                                              MarkedFailure{1, {{5, 3}}, "f2013_naam", "None", {"Leeg."}});
    try {
        write_marked_workbook(folder / "fiches.xlsx", failures, target);
        ADD_FAILURE() << "no MarkedCopyTooLarge";
    } catch (const MarkedCopyTooLarge& e) {
        EXPECT_STREQ(e.what(), "het werkboek heeft meer dan 10.000 fouten");
    }
    EXPECT_EQ(test::read_file(target), "vorige kopie");
}

TEST(MarkedWorkbookLimits, ASheetTooLargeToSpliceIsNamedAndNothingIsWritten) {
    const TempFolder folder;
    // A line sheet just over the limit once inflated (it deflates to little).
    std::string rows;
    const std::string row_text = "<row r=\"5\"><c r=\"D5\" t=\"inlineStr\"><is><t>Peeters</t></is></c></row>";
    while (rows.size() <= max_marked_sheet_bytes) rows += row_text;
    // The rows alone already pass the limit, whatever XML is put around them. The loop stops at
    // the first row that goes over, so the sheet ends up less than one row past it.
    test::RawWorkbook workbook;
    workbook.line_sheet_data = rows;
    test::write_raw_xlsx(folder / "groot.xlsx", workbook);
    const auto target = folder / "groot_FOUTEN.xlsx";
    const std::vector<MarkedFailure> failures{{1, {{5, 3}}, "f2013_naam", "Peeters", {"Naam en voornaam horen apart."}}};
    try {
        write_marked_workbook(folder / "groot.xlsx", failures, target);
        ADD_FAILURE() << "no MarkedCopyTooLarge";
    } catch (const MarkedCopyTooLarge& e) {
        // The message gives the part's path in the package, not the sheet's name. Only this piece
        // is compared, so the wording around it can change.
        EXPECT_NE(std::string(e.what()).find("het blad xl/worksheets/sheet2.xml is uitgepakt 64 MiB groot"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace fiche
