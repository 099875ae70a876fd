/*
 * Judges a chosen workbook from the cheapest check to the dearest, so an empty name or a wrong
 * extension is answered before the disk is touched.
 */
#include "app/input_choice.h"

#include <filesystem>

#include "app/conversion_run.h"

namespace fiche {

Choice judge_choice(const std::string& filename) {
    if (filename.empty()) return Choice::Empty;
    const std::string extension = file_extension(filename);
    if (extension != ".xlsx" && extension != ".xls") return Choice::WrongExtension;
    std::error_code ec;
    const std::filesystem::path gen_print = path_in(folder_of(filename), gen_print_template_name);
    // With `ec` a folder that cannot be read does not throw; it counts as a missing template.
    if (!std::filesystem::is_regular_file(gen_print, ec)) return Choice::TemplateMissing;
    return Choice::Usable;
}

std::string andere_lokatie_tekst(const std::string& filename) {
    return "Het bestand 28150_GEN_PRINT.xlsx moet in dezelfde folder staan als het " + filename + " bestand";
}

}  // namespace fiche
