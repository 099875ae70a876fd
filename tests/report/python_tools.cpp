/*
 * Lets other programs judge a workbook: a Python script run with openpyxl, a LibreOffice
 * conversion, and libzip for the bytes of one entry. The Python and LibreOffice helpers build a
 * shell command, send its output to files in a temporary folder and read those files afterwards.
 * inspect_workbook runs the script below through run_openpyxl and turns the printed lines back
 * into a WorkbookView, so the script's line format and the parser must change together. Failures
 * come back as nullopt, and the helpers that start a program also record a test failure.
 */
#include "tests/report/python_tools.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <memory>

#include "tests/support/temp_folder.h"

namespace fiche::test {
namespace {

// Makes one shell word of the text. Nothing is special between single quotes except the quote
// itself, so an apostrophe closes the quotes, is added escaped, and opens them again: d'Or becomes
// 'd'\''Or'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') out += "'\\''";
        else out.push_back(c);
    }
    return out + "'";
}

// One fact per line, fields separated by tabs; a text field is "s:" and the
// text with backslash, tab and line feed escaped, an empty one is "n:".
constexpr const char* inspect_script = R"(
import sys, openpyxl
original = openpyxl.load_workbook(sys.argv[1])
copy = openpyxl.load_workbook(sys.argv[2])
fill_rgb = sys.argv[3]
def text(value):
    if value is None:
        return "n:"
    return "s:" + str(value).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
def emit(*fields):
    print("\t".join(fields))
def cells(ws):
    return {c.coordinate: (repr(c.value), c.number_format) for c in ws._cells.values() if c.value is not None}
emit("sheets", *[text(name) for name in copy.sheetnames])
emit("active", text(copy.active.title))
for ws in original.worksheets:
    other = copy[ws.title]
    before, after = cells(ws), cells(other)
    emit("same", text(ws.title), "values", str({k: v[0] for k, v in before.items()} == {k: v[0] for k, v in after.items()}))
    emit("same", text(ws.title), "formats", str(before == after))
    emit("same", text(ws.title), "widths", str({k: d.width for k, d in ws.column_dimensions.items()} ==
                                               {k: d.width for k, d in other.column_dimensions.items()}))
    emit("same", text(ws.title), "print_area", str(ws.print_area == other.print_area))
for ws in copy.worksheets[1:]:
    emit("sheet", text(ws.title))
    for c in ws._cells.values():
        if c.comment:
            emit("note", text(ws.title), text(c.coordinate), text(c.comment.text))
        if c.fill.fill_type == "solid" and c.fill.fgColor.rgb == fill_rgb:
            emit("marked", text(ws.title), text(c.coordinate))
for row in copy.worksheets[0].iter_rows(min_row=2, max_col=5):
    emit("overview", *[text(c.value) for c in row], text(row[1].hyperlink.location if row[1].hyperlink else None))
)";

// Keeps empty fields, and gives one empty field for an empty line, so the caller can read f[0]
// unchecked. For the last field `tab` is npos, and substr cuts the huge length down to the end of
// the line.
std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// Undoes the script's text(). The two-character prefix keeps an empty cell apart from an empty
// text: "n:" gives nullopt and "s:" gives "". Escapes are read in one pass from the left, so an
// escaped backslash followed by the letter n stays those two characters and does not become a line
// feed.
std::optional<std::string> field_text(const std::string& field) {
    if (field.rfind("n:", 0) == 0) return std::nullopt;
    std::string out;
    for (std::size_t i = 2; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 1 < field.size()) {
            const char next = field[++i];
            out.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : next);
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

}  // namespace

std::optional<WorkbookView> inspect_workbook(const std::filesystem::path& original, const std::filesystem::path& copy,
                                             const std::string& fill_rgb) {
    const auto printed = run_openpyxl(inspect_script, {original.string(), copy.string(), fill_rgb});
    if (!printed) return std::nullopt;
    WorkbookView view;
    std::size_t start = 0;
    while (start < printed->size()) {
        // A last line without a line feed gives npos; its text is still taken whole, and `start`
        // then moves to the end to stop the loop.
        const auto end = printed->find('\n', start);
        const std::vector<std::string> f = split_tabs(printed->substr(start, end - start));
        start = end == std::string::npos ? printed->size() : end + 1;
        // Turns an empty field into "", and at() throws when the line has fewer fields than its
        // kind needs.
        const auto text = [&](std::size_t i) { return field_text(f.at(i)).value_or(""); };
        if (f[0] == "sheets") {
            for (std::size_t i = 1; i < f.size(); ++i) view.sheet_names.push_back(text(i));
        } else if (f[0] == "active") {
            view.active = text(1);
        } else if (f[0] == "same") {
            // The aspect and the result are printed without a prefix, so they are compared raw;
            // Python writes a true result as "True".
            view.same[text(1)][f.at(2)] = f.at(3) == "True";
        } else if (f[0] == "sheet") {
            // Naming the key creates an empty entry, so that a sheet without notes or marked cells
            // can still be looked up with at().
            view.notes[text(1)];
            view.marked[text(1)];
        } else if (f[0] == "note") {
            view.notes[text(1)][text(2)] = text(3);
        } else if (f[0] == "marked") {
            view.marked[text(1)].insert(text(2));
        } else if (f[0] == "overview") {
            std::vector<std::optional<std::string>> row;
            // Unlike text(), this keeps nullopt, so a test can tell an empty cell or a missing
            // link from an empty text.
            for (std::size_t i = 1; i < f.size(); ++i) row.push_back(field_text(f[i]));
            view.overview.push_back(std::move(row));
        } else {
            ADD_FAILURE() << "unexpected line from the openpyxl check: " << f[0];
        }
    }
    return view;
}

std::optional<std::string> run_openpyxl(const std::string& script, const std::vector<std::string>& args) {
    // The system's Python carries python3-openpyxl; one earlier on PATH may not.
    std::string python;
    // Tries a real import, because an interpreter that starts may still lack the package. The
    // first one that exits with 0 is used.
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
        if (std::system((std::string(candidate) + " -c 'import openpyxl' >/dev/null 2>&1").c_str()) == 0) {
            python = candidate;
            break;
        }
    }
    if (python.empty()) {
        ADD_FAILURE() << "no python3 with openpyxl (scripts/install-deps.sh installs python3-openpyxl)";
        return std::nullopt;
    }
    const TempFolder folder;
    write_file(folder / "check.py", script);
    std::string command = python + " " + quoted((folder / "check.py").string());
    for (const std::string& arg : args) command += " " + quoted(arg);
    // Standard error has its own file: a Python traceback must not mix with the lines to be
    // parsed, and it becomes the failure message below.
    command += " >" + quoted((folder / "out.txt").string()) + " 2>" + quoted((folder / "err.txt").string());
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "openpyxl check failed: " << read_file(folder / "err.txt");
        return std::nullopt;
    }
    return read_file(folder / "out.txt");
}

// The result goes at the front of a shell command as it is. Check it for empty before calling
// libreoffice_round_trip, which does not.
std::string soffice_program() {
    if (std::system("command -v soffice >/dev/null 2>&1") == 0) return "soffice";
    if (std::filesystem::exists("/usr/bin/soffice")) return "/usr/bin/soffice";
    return {};
}

std::optional<std::filesystem::path> libreoffice_round_trip(const std::filesystem::path& workbook,
                                                            const std::filesystem::path& out_folder) {
    // With a profile of its own the conversion does not depend on the user's settings or on a
    // LibreOffice that is already running.
    const TempFolder profile;
    std::filesystem::create_directories(out_folder);
    const std::string command = soffice_program() + " -env:UserInstallation=file://" + profile.path().string() +
                                " --headless --convert-to xlsx --outdir " + quoted(out_folder.string()) + " " +
                                quoted(workbook.string()) + " >" + quoted((profile / "log.txt").string()) + " 2>&1";
    const int status = std::system(command.c_str());
    // soffice picks the output name itself: the input's name with the new extension, so a/in.xlsx
    // lands in out_folder as in.xlsx. The file is looked for as well as the status, since soffice
    // can exit with 0 without writing one.
    const std::filesystem::path converted = out_folder / (workbook.stem().string() + ".xlsx");
    if (status != 0 || !std::filesystem::exists(converted)) {
        ADD_FAILURE() << "LibreOffice could not convert " << workbook << ": " << read_file(profile / "log.txt");
        return std::nullopt;
    }
    return converted;
}

std::optional<std::string> stored_entry(const std::filesystem::path& package, const std::string& name) {
    int error = 0;
    // The archive is opened only for reading and let go with zip_discard, which writes nothing
    // back. ZIP_CHECKCONS makes opening fail for an inconsistent package, and that gives nullopt
    // just as an absent entry does.
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(package.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error),
                                                             &zip_discard);
    if (!archive) return std::nullopt;
    zip_stat_t st;
    if (zip_stat(archive.get(), name.c_str(), 0, &st) != 0) return std::nullopt;
    // ZIP_FL_COMPRESSED hands out the bytes without inflating them, so comp_size and not size
    // tells how many to read. Declared after `archive`, the entry is closed before it.
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
        zip_fopen(archive.get(), name.c_str(), ZIP_FL_COMPRESSED), &zip_fclose);
    if (!file) return std::nullopt;
    std::string data(st.comp_size, '\0');
    std::uint64_t done = 0;
    // One zip_fread may return less than asked for. An error or an end before comp_size bytes
    // gives nullopt, never a shortened entry.
    while (done < st.comp_size) {
        const zip_int64_t got = zip_fread(file.get(), data.data() + done, st.comp_size - done);
        if (got <= 0) return std::nullopt;
        done += static_cast<std::uint64_t>(got);
    }
    return data;
}

}  // namespace fiche::test
