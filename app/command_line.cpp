#include "app/command_line.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "app/conversion_run.h"
#include "app/exit_status.h"
#include "app/input_choice.h"
#include "app/run_settings.h"
#include "app/terminal_dialogs.h"
#include "platform/output_error.h"
#include "templates/templates.h"

namespace fiche {
namespace {

constexpr const char* usage_text =
    "Gebruik:\n"
    "  fiche28150                      opent het startvenster\n"
    "  fiche28150 convert WERKBOEK     zet WERKBOEK (.xlsx) om naar de XML-aangifte en het GEN_PRINT-bestand\n"
    "  fiche28150 check WERKBOEK       controleert WERKBOEK alleen (foutenrapport, geen uitvoer)\n"
    "  fiche28150 templates [--overwrite] MAP\n"
    "                                  schrijft Fiche28150_template.xlsx en 28150_GEN_PRINT.xlsx in MAP;\n"
    "                                  bestaande bestanden alleen met --overwrite\n"
    "  fiche28150 --help | --version\n"
    "\n"
    "Afsluitcodes: 0 omgezet (of gecontroleerd zonder fouten), 1 fouten in het werkboek,\n"
    "2 een uitvoerbestand kon niet geschreven worden, 3 invoer onbruikbaar, 64 verkeerd gebruik,\n"
    "69 geen beeldscherm voor het startvenster, 70 interne fout, 74 standaarduitvoer niet schrijfbaar.\n";

int usage_error(std::ostream& err, const std::string& why) {
    err << why << "\n\n" << usage_text;
    return to_int(ExitStatus::Usage);
}

int convert(const std::string& filename, bool check_only, std::ostream& out, std::ostream& err) {
    TerminalDialogs dialogs(out, err);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(filename, ec)) {
        dialogs.information("Bestand niet gevonden", "Het bestand " + filename + " bestaat niet of is geen bestand.");
        return to_int(ExitStatus::InputUnusable);
    }
    switch (judge_choice(filename)) {
        case Choice::Empty:
            dialogs.information(lege_bestandsnaam_titel, lege_bestandsnaam_tekst);
            return to_int(ExitStatus::InputUnusable);
        case Choice::WrongExtension:
            dialogs.information(verkeerd_bestand_titel, verkeerd_bestand_tekst);
            return to_int(ExitStatus::InputUnusable);
        case Choice::TemplateMissing:
            if (!check_only) {
                dialogs.information(andere_lokatie_titel, andere_lokatie_tekst(filename));
                return to_int(ExitStatus::InputUnusable);
            }
            break;
        case Choice::Usable: break;
    }
    const RunSettings settings = load_run_settings(folder_of(filename));
    if (settings.warning) err << "Waarschuwing: " << *settings.warning << '\n';
    ConversionRequest request;
    request.filename = filename;
    request.loglevel = settings.loglevel;
    request.check_only = check_only;
    return to_int(run_conversion(request, dialogs, settings.log));
}

int write_templates(const std::string& folder, bool overwrite, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        err << "De map " << folder << " bestaat niet.\n";
        return to_int(ExitStatus::InputUnusable);
    }
    const std::filesystem::path input = std::filesystem::path(folder) / "Fiche28150_template.xlsx";
    const std::filesystem::path print = std::filesystem::path(folder) / gen_print_template_name;
    // A template in the folder may be filled in or made the user's own:
    // it is replaced only when asked for, and then neither is written unasked.
    if (!overwrite) {
        bool existing = false;
        for (const auto& path : {input, print}) {
            if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) continue;
            err << "Het bestand " << path.string()
                << " bestaat al en wordt niet vervangen; geef --overwrite om het te vervangen.\n";
            existing = true;
        }
        if (existing) return to_int(ExitStatus::OutputFailed);
    }
    try {
        write_input_template(input);
        write_print_template(print);
    } catch (const OutputError& e) {
        err << file_in_use_title << ": " << e.path().string() << " (" << e.what() << ")\n";
        return to_int(ExitStatus::OutputFailed);
    }
    out << input.string() << '\n' << print.string() << '\n';
    return to_int(ExitStatus::Converted);
}

}  // namespace

std::optional<int> run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return std::nullopt;
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        out << usage_text;
        return to_int(ExitStatus::Converted);
    }
    if (command == "--version") {
        out << "fiche28150 " << FICHE_VERSION << '\n';
        return to_int(ExitStatus::Converted);
    }
    if (command == "templates") {
        std::vector<std::string> rest(args.begin() + 1, args.end());
        const auto flag = std::find(rest.begin(), rest.end(), "--overwrite");
        const bool overwrite = flag != rest.end();
        if (overwrite) rest.erase(flag);
        if (rest.size() != 1) return usage_error(err, "templates verwacht precies één map (en eventueel --overwrite).");
        return write_templates(rest[0], overwrite, out, err);
    }
    if (command == "convert" || command == "check") {
        if (args.size() != 2) return usage_error(err, command + " verwacht precies één argument.");
        return convert(args[1], command == "check", out, err);
    }
    return usage_error(err, "Onbekende opdracht: " + command);
}

}  // namespace fiche
