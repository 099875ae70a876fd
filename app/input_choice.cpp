#include "app/input_choice.h"

#include <filesystem>

#include "app/conversion_run.h"

namespace fiche {

std::string file_extension(const std::string& filename) {
    const auto slash = filename.find_last_of('/');
    const auto name_start = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = filename.find_last_of('.');
    if (dot == std::string::npos || dot < name_start) return {};
    return filename.substr(dot);
}

std::string folder_of(const std::string& filename) {
    const auto slash = filename.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return filename.substr(0, slash);
}

Choice judge_choice(const std::string& filename) {
    if (filename.empty()) return Choice::Empty;
    const std::string extension = file_extension(filename);
    if (extension != ".xlsx" && extension != ".xls") return Choice::WrongExtension;
    std::error_code ec;
    const std::filesystem::path gen_print = std::filesystem::path(folder_of(filename)) / gen_print_template_name;
    if (!std::filesystem::is_regular_file(gen_print, ec)) return Choice::TemplateMissing;
    return Choice::Usable;
}

std::string andere_lokatie_tekst(const std::string& filename) {
    return "Het bestand 28150_GEN_PRINT.xlsx moet in dezelfde folder staan als het " + filename + " bestand";
}

}  // namespace fiche
