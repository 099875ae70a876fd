#include "tests/report/python_tools.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <memory>

#include "tests/support/temp_folder.h"

namespace fiche::test {
namespace {

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') out += "'\\''";
        else out.push_back(c);
    }
    return out + "'";
}

}  // namespace

std::optional<std::string> run_openpyxl(const std::string& script, const std::vector<std::string>& args) {
    // The system's Python carries python3-openpyxl; one earlier on PATH may not.
    std::string python;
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
    command += " >" + quoted((folder / "out.txt").string()) + " 2>" + quoted((folder / "err.txt").string());
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "openpyxl check failed: " << read_file(folder / "err.txt");
        return std::nullopt;
    }
    return read_file(folder / "out.txt");
}

std::string soffice_program() {
    if (std::system("command -v soffice >/dev/null 2>&1") == 0) return "soffice";
    if (std::filesystem::exists("/usr/bin/soffice")) return "/usr/bin/soffice";
    return {};
}

std::optional<std::filesystem::path> libreoffice_round_trip(const std::filesystem::path& workbook,
                                                            const std::filesystem::path& out_folder) {
    const TempFolder profile;
    std::filesystem::create_directories(out_folder);
    const std::string command = soffice_program() + " -env:UserInstallation=file://" + profile.path().string() +
                                " --headless --convert-to xlsx --outdir " + quoted(out_folder.string()) + " " +
                                quoted(workbook.string()) + " >" + quoted((profile / "log.txt").string()) + " 2>&1";
    const int status = std::system(command.c_str());
    const std::filesystem::path converted = out_folder / (workbook.stem().string() + ".xlsx");
    if (status != 0 || !std::filesystem::exists(converted)) {
        ADD_FAILURE() << "LibreOffice could not convert " << workbook << ": " << read_file(profile / "log.txt");
        return std::nullopt;
    }
    return converted;
}

std::optional<std::string> stored_entry(const std::filesystem::path& package, const std::string& name) {
    int error = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(package.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error),
                                                             &zip_discard);
    if (!archive) return std::nullopt;
    zip_stat_t st;
    if (zip_stat(archive.get(), name.c_str(), 0, &st) != 0) return std::nullopt;
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
        zip_fopen(archive.get(), name.c_str(), ZIP_FL_COMPRESSED), &zip_fclose);
    if (!file) return std::nullopt;
    std::string data(st.comp_size, '\0');
    std::uint64_t done = 0;
    while (done < st.comp_size) {
        const zip_int64_t got = zip_fread(file.get(), data.data() + done, st.comp_size - done);
        if (got <= 0) return std::nullopt;
        done += static_cast<std::uint64_t>(got);
    }
    return data;
}

}  // namespace fiche::test
