/*
 * Maps the argument list to one command and returns its exit code, or nothing when the list is
 * empty and the start window is wanted. The entry point at the bottom copies the arguments after
 * the command word, has the options taken out of that copy, and then requires exactly one argument
 * to remain. That argument is a workbook for the conversion run, with or without output, or a
 * folder that receives the two templates. The year is settled before either path starts, so both
 * work with a year the form registry knows.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <filesystem>
#include <ostream>

#include "app/conversion_run.h"
#include "app/exit_status.h"
#include "app/input_choice.h"
#include "app/run_settings.h"
#include "app/terminal_dialogs.h"
#include "app/terminal_progress.h"
#include "form/form_year.h"
#include "platform/output_error.h"
#include "platform/paths.h"
#include "templates/templates.h"

namespace fiche {
namespace {

// Printed to `out` for --help and to `err` after a usage error. The default year and the exit
// codes are spelled out here as plain text, so a change to default_income_year or ExitStatus has
// to be repeated by hand.
constexpr const char* usage_text =
    "Gebruik:\n"
    "  fiche28150                      opent het startvenster\n"
    "  fiche28150 convert [--year JAAR] WERKBOEK\n"
    "                                  zet WERKBOEK (.xlsx) om naar de XML-aangifte en het GEN_PRINT-bestand\n"
    "  fiche28150 check [--year JAAR] WERKBOEK\n"
    "                                  controleert WERKBOEK alleen (foutenrapport, geen uitvoer)\n"
    "  fiche28150 templates [--year JAAR] [--overwrite] MAP\n"
    "                                  schrijft Fiche28150_template.xlsx en 28150_GEN_PRINT.xlsx in MAP;\n"
    "                                  bestaande bestanden alleen met --overwrite\n"
    "  fiche28150 --help | --version\n"
    "\n"
    "JAAR is het inkomstenjaar van de aangifte (zonder --year: 2023).\n"
    "\n"
    "Afsluitcodes: 0 omgezet (of gecontroleerd zonder fouten), 1 fouten in het werkboek,\n"
    "2 een uitvoerbestand kon niet geschreven worden, 3 invoer onbruikbaar,\n"
    "4 geannuleerd (de knop Annuleren van het voortgangsvenster), 64 verkeerd gebruik,\n"
    "69 geen beeldscherm voor het startvenster, 70 interne fout, 74 standaarduitvoer niet schrijfbaar.\n"
    "\n"
    "convert en check tonen hun voortgang op de standaardfout wanneer die een terminal is.\n";

int usage_error(std::ostream& err, const std::string& why) {
    err << why << "\n\n" << usage_text;
    return to_int(ExitStatus::Usage);
}

// The years the tool knows, "2023, 2024 en 2025", as the form registry lists them.
std::string known_years() {
    std::string text;
    const auto years = form_years();
    for (std::size_t i = 0; i < years.size(); ++i) {
        // The separator goes in front of a year. With three years, i = 1 adds ", " and i = 2, the
        // last, adds " en "; with two years only " en " is used.
        if (i > 0) text += i + 1 == years.size() ? " en " : ", ";
        text += std::to_string(years[i].income_year);
    }
    return text;
}

// Takes "--year JAAR" (or "--year=JAAR") out of `args`: the default year
// without it, nothing when the year is missing, not a number or unknown.
std::optional<int> take_income_year(std::vector<std::string>& args, std::string& why) {
    std::optional<std::string> given;
    // The option may stand before or after the workbook or folder. Only its first occurrence is
    // taken; a second stays in `args` and fails the caller's count of one remaining argument.
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it == "--year") {
            if (std::next(it) == args.end()) {
                why = "--year verwacht een inkomstenjaar.";
                return std::nullopt;
            }
            given = *std::next(it);
            // The value was copied above, since this removes both the option and its value.
            // Erasing invalidates `it`, so the loop must end here.
            args.erase(it, std::next(it, 2));
            break;
        }
        if (it->starts_with("--year=")) {
            // Skips the 7 characters of "--year=". With nothing after them the result is an empty
            // string, which is refused below.
            given = it->substr(7);
            args.erase(it);
            break;
        }
    }
    if (!given) return default_income_year;
    int year = 0;
    const char* const end = given->data() + given->size();
    const auto [stop, ec] = std::from_chars(given->data(), end, year);
    // The whole text must be a number: "2024x" parses as 2024 but leaves `stop` before `end`.
    // Overflow shows in `ec`. The registry lookup comes last, when `year` holds a parsed value.
    if (given->empty() || ec != std::errc() || stop != end || find_form_year(year) == nullptr) {
        why = "Onbekend inkomstenjaar: " + *given + ". Mogelijke jaren: " + known_years() + ".";
        return std::nullopt;
    }
    return year;
}

int convert(const std::string& filename, bool check_only, int income_year, std::ostream& out, std::ostream& err) {
    TerminalDialogs dialogs(out, err);
    std::error_code ec;
    // With the error_code overload a missing or unreadable path gives false instead of an
    // exception, and ends in the same message.
    if (!std::filesystem::is_regular_file(path_from_utf8(filename), ec)) {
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
            // A check builds no print file and never opens the print template, so its absence
            // stops only a real conversion.
            if (!check_only) {
                dialogs.information(andere_lokatie_titel, andere_lokatie_tekst(filename));
                return to_int(ExitStatus::InputUnusable);
            }
            break;
        case Choice::Usable: break;
    }
    // Settings come from the workbook's folder, not from the current directory. A warning about
    // them is printed and the run continues.
    const RunSettings settings = load_run_settings(path_from_utf8(folder_of(filename)));
    if (settings.warning) err << "Waarschuwing: " << *settings.warning << '\n';
    ConversionRequest request;
    request.filename = filename;
    request.loglevel = settings.loglevel;
    request.check_only = check_only;
    request.income_year = income_year;
    const std::unique_ptr<RunProgress> progress = progress_on(err);
    return to_int(run_conversion(request, dialogs, settings.log, *progress));
}

int write_templates(const std::string& folder, bool overwrite, int income_year, std::ostream& out,
                    std::ostream& err) {
    std::error_code ec;
    if (!std::filesystem::is_directory(path_from_utf8(folder), ec)) {
        err << "De map " << folder << " bestaat niet.\n";
        return to_int(ExitStatus::InputUnusable);
    }
    const std::filesystem::path input = path_in(folder, "Fiche28150_template.xlsx");
    const std::filesystem::path print = path_in(folder, gen_print_template_name);
    // A template in the folder may be filled in or made the user's own:
    // it is replaced only when asked for, and then neither is written unasked.
    if (!overwrite) {
        bool existing = false;
        for (const auto& path : {input, print}) {
            // symlink_status looks at the link itself, so a link to a missing target also counts
            // as existing. The loop visits both paths before returning, so both conflicts are
            // reported at once.
            if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) continue;
            err << "Het bestand " << utf8_of(path)
                << " bestaat al en wordt niet vervangen; geef --overwrite om het te vervangen.\n";
            existing = true;
        }
        if (existing) return to_int(ExitStatus::OutputFailed);
    }
    try {
        // Only the input template depends on the year; the print template is the same for each.
        write_input_template(input, form_year(income_year));
        write_print_template(print);
    } catch (const OutputError& e) {
        err << file_in_use_title << ": " << utf8_of(e.path()) << " (" << e.what() << ")\n";
        return to_int(ExitStatus::OutputFailed);
    }
    // Reached only when both writes succeeded, so a script reading `out` gets both paths or none.
    out << utf8_of(input) << '\n' << utf8_of(print) << '\n';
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
    std::vector<std::string> rest(args.begin() + 1, args.end());
    const bool takes_year = command == "templates" || command == "convert" || command == "check";
    std::string why;
    // An unknown command skips the year parsing, so "foo --year 1" is reported as an unknown
    // command and not as an unknown year.
    const std::optional<int> income_year = takes_year ? take_income_year(rest, why) : default_income_year;
    if (!income_year) return usage_error(err, why);
    if (command == "templates") {
        const auto flag = std::find(rest.begin(), rest.end(), "--overwrite");
        const bool overwrite = flag != rest.end();
        // Removes one flag, wherever it stands. A repeated --overwrite stays behind and is counted
        // as an extra argument below.
        if (overwrite) rest.erase(flag);
        if (rest.size() != 1) return usage_error(err, "templates verwacht precies één map (en eventueel --overwrite).");
        return write_templates(rest[0], overwrite, *income_year, out, err);
    }
    if (command == "convert" || command == "check") {
        if (rest.size() != 1) return usage_error(err, command + " verwacht precies één werkboek.");
        return convert(rest[0], command == "check", *income_year, out, err);
    }
    return usage_error(err, "Onbekende opdracht: " + command);
}

}  // namespace fiche
