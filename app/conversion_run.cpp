#include "app/conversion_run.h"

#include <climits>
#include <initializer_list>
#include <memory>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/input_choice.h"
#include "app/progress_along_lines.h"
#include "app/progress_closing_dialogs.h"
#include "app/run_note.h"
#include "platform/atomic_file.h"
#include "form/conversions.h"
#include "declaration/xml/xml_declaration.h"
#include "declaration/declaration_writer.h"
#include "declaration/jsonl_declaration_writer.h"
#include "app/declaration_refusal.h"
#include "app/format_check_along_validation.h"
#include "declaration/line_pass_worker.h"
#include "form/read_ahead_lines.h"
#include "form/form_year.h"
#include "platform/file_access.h"
#include "platform/local_time.h"
#include "platform/name_limits.h"
#include "platform/output_error.h"
#include "platform/paths.h"
#include "printmerge/print_merge_workbook.h"
#include "app/marked_copy.h"
#include "app/summary_along_validation.h"
#include "report/failure_marking.h"
#include "validation/error_report.h"
#include "validation/platform/year_rules.h"
#include "validation/validation_pass.h"
#include "xlsx/input_error.h"
#include "form/input_workbook.h"

namespace fiche {
namespace {

constexpr const char* onbruikbaar_titel = "Bestand kan niet gebruikt worden";
constexpr const char* bedrag_titel = "Bedrag te groot";
constexpr const char* rapport_titel = "Foutenrapport kan niet geschreven worden";
constexpr const char* controle_titel = "Controle";
constexpr const char* jsonl_title = "Aangifte 2026 (JSON Lines)";

// What the JSON Lines file is and where it goes: the XML years' users know
// their file, this one is new to them.
std::string jsonl_where_it_goes(const std::string& jsonl_file) {
    return "Het bestand " + jsonl_file +
           " is de aangifte 281.50 in JSON Lines, het formaat dat het vernieuwde Belcotax-on-web vanaf "
           "inkomstenjaar 2026 aanvaardt. Laad het op in de nieuwe toepassing (\"bestand opladen\", aangemeld met "
           "het ondernemingsnummer van de schuldenaar) of verstuur het via haar bulkinterface. Wie het eerst wil "
           "proberen, verstuurt het als testzending.";
}

// A cancelled run leaves nothing of its own: its error report and warnings
// would list the lines read before the stop and pass for the whole list.
// The reports of an earlier run went at the start of this one, as always.
void forget_cancelled_run(const std::string& filename, const DebugLog& log) {
    const std::string folder = folder_of(filename);
    std::error_code ignored;
    std::filesystem::remove(path_in(folder, error_report_name), ignored);
    std::filesystem::remove(path_in(folder, platform::warnings_report_name), ignored);
    log.debug("Conversie geannuleerd door de gebruiker: %s", filename);
}

std::string without_extension(const std::string& filename) {
    const std::string extension = file_extension(filename);
    return filename.substr(0, filename.size() - extension.size());
}

// The lines of a sheet, each handed to `after` once the walk's own visitor
// (the validation pass) is done with it.
class LinesThen final : public LineSheet {
public:
    LinesThen(const LineSheet& lines, LineVisitor after) : lines_(lines), after_(std::move(after)) {}

    void for_each_line(const LineVisitor& visit) const override {
        lines_.for_each_line([&](std::int64_t row, const Line& line) {
            visit(row, line);
            after_(row, line);
        });
    }

private:
    const LineSheet& lines_;
    const LineVisitor after_;
};

// The declaration and the print rows, built while the validation pass reads
// the line sheet, so that a clean workbook is read once instead of twice (the
// reading is most of a large conversion). Nothing changes in what the user
// gets: the work stops at the first recorded failure, since a failing
// workbook gets no output, and a failure of the output itself (an amount too
// large, a declaration that cannot be written) is kept and raised by
// finish(), after a clean validation, where building the outputs after the
// pass would have met it. The debug lines of the outputs are held and written
// by finish(), so that the log reads as if the outputs were built after the
// validation. Uncommitted, the declaration's temporary file goes with this
// object.
class OutputsAlongValidation {
public:
    OutputsAlongValidation(const FormYear& form, const std::string& xml_file, const GeneralData& general,
                           const std::string& aanmaakdatum, PrintMergeWorkbook& print_workbook,
                           const ErrorReport& report, const DebugLog& log)
        : report_(report),
          log_(log),
          held_log_(DebugLog::holding(log, open_anonymous_temporary)),
          writer_(make_declaration_writer(form, general, aanmaakdatum)),
          print_row_([&print_workbook](const Lijn& lijn) { print_workbook.append_row(lijn); }) {
        attempt([&] {
            declaration_.emplace(path_from_utf8(xml_file));
            std::string opening;
            writer_->open(opening);
            out_(opening);
            pass_.emplace(out_, *writer_, general, print_row_, held_log_);
        });
    }

    void line(std::int64_t row, const Line& line) {
        if (stopped_) return;
        if (report_.lines_written() > 0) {
            stopped_ = true;
            return;
        }
        attempt([&] { pass_->line(row, line); });
    }

    // After a clean validation: the closing records. The declaration is
    // then complete but not yet in place. Throws what building the outputs
    // threw, or throws now.
    AtomicFile& finish() {
        LinePassFigures figures;
        try {
            if (failure_) std::rethrow_exception(failure_);
            figures = pass_->finish();
        } catch (...) {
            held_log_.replay_held();
            throw;
        }
        held_log_.replay_held();
        writer_->close_to(out_, figures);
        if (log_.enabled()) log_laid_out_document(*declaration_);
        log_.debug("Fout: -> %s", false);
        return *declaration_;
    }

private:
    template <class Work>
    void attempt(Work&& work) {
        try {
            work();
        } catch (...) {
            failure_ = std::current_exception();
            stopped_ = true;
        }
    }

    // The whole document goes to the debug log as one line, read back from
    // the declaration's file in pieces: it is never held in memory whole.
    void log_laid_out_document(AtomicFile& declaration) {
        declaration.flush();
        log_.debug_in_pieces("result  %s", [&declaration](std::uint64_t offset, char* destination, std::size_t capacity) {
            return declaration.read_back(offset, destination, capacity);
        });
    }

    const ErrorReport& report_;
    const DebugLog& log_;
    const DebugLog held_log_;  // the outputs' lines, written once the validation's are
    const std::unique_ptr<DeclarationWriter> writer_;
    std::optional<AtomicFile> declaration_;
    const TextSink out_ = [this](std::string_view piece) { declaration_->write(piece); };
    const PrintRowSink print_row_;
    // The records and print rows are made on a worker thread (the second
    // core) while this thread reads and validates; declared after the file
    // it writes to, so it stops first.
    std::optional<LinePassWorker> pass_;
    bool stopped_ = false;
    std::exception_ptr failure_;
};

// The run's stages after the workbook and the template are open.
class Run {
public:
    // `dialogs` must put the progress away before each box (ProgressClosingDialogs).
    Run(const ConversionRequest& request, UserDialogs& dialogs, const DebugLog& log, RunProgress& progress)
        : request_(request), dialogs_(dialogs), log_(log), progress_(progress), path_(folder_of(request.filename)) {}

    ExitStatus execute() {
        const DateTime now = request_.now ? *request_.now : local_now();
        const FormYear& form = form_year(request_.income_year);
        log_.debug("path >>>>>>>>>>>>>>>>>>>> %s", path_);
        log_.debug("inputfile >>>>>>>>>>>>>>>>>>>> %s", file_name_of(request_.filename));
        log_.debug("loglevel  >>>>>>>>>>>>>>>>>>>> %s", request_.loglevel);
        log_.debug("Gekozen inkomstenjaar: %s", std::to_string(form.income_year));

        // Files are addressed by full path, so the report and the outputs land
        // beside the workbook whatever folder the tool was started from.
        const std::string xml_file = declaration_path_for(request_.filename, form);
        const std::string print_file = print_merge_path_for(request_.filename);
        const std::filesystem::path gen_print = path_in(path_, gen_print_template_name);
        if (!request_.check_only && same_file(print_file, gen_print)) {
            dialogs_.information(onbruikbaar_titel,
                                 "Het werkboek " + request_.filename +
                                     " heeft dezelfde naam als de afdruksjabloon; het afdrukbestand zou de sjabloon "
                                     "overschrijven. Geef het werkboek een andere naam.");
            return ExitStatus::InputUnusable;
        }

        if (!request_.check_only) {
            if (const auto too_long = name_that_cannot_exist({xml_file, print_file})) {
                dialogs_.information(onbruikbaar_titel, "De naam van het werkboek " + request_.filename +
                                                            " is te lang: het uitvoerbestand " + *too_long +
                                                            " kan in die map niet bestaan. Geef het werkboek een "
                                                            "kortere naam. Er is niets aangemaakt.");
                return ExitStatus::InputUnusable;
            }
        }

        std::optional<InputWorkbook> workbook;
        std::optional<PrintMergeWorkbook> print_workbook;
        try {
            workbook.emplace(InputWorkbook::open(path_from_utf8(request_.filename)));
            if (form.declaration_format == DeclarationFormat::json_lines) workbook->read_deletion_sheet();
            if (!request_.check_only) print_workbook.emplace(PrintMergeWorkbook::open_template(gen_print));
        } catch (const InputError& e) {
            dialogs_.information(onbruikbaar_titel, e.what());
            return ExitStatus::InputUnusable;
        }

        const std::string aanmaakdatum = write_date(now);
        // The warnings of an earlier run go with its error report.
        if (const auto status = remove_earlier_warnings()) return *status;
        log_.debug("v0011_aanmaakdatum %s", aanmaakdatum);
        const GeneralData& general = workbook->general_data();
        log_.debug("Value of inkomstenjaar: %s", general.v0002_inkomstenjaar);
        log_.debug("Value of v0010_bestandtype: %s", general.v0010_bestandtype);

        ErrorReport report(path_in(path_, error_report_name));
        SummaryAlongValidation summary(report);
        const std::optional<std::int64_t> claimed_last_row = workbook->declared_last_row();
        ProgressAlongLines read(progress_, request_.filename, claimed_last_row);
        // The sheet is read on a thread of its own while this one validates.
        const ReadAheadLines read_ahead(*workbook);
        if (request_.check_only) {
            std::optional<FormatCheckAlongValidation> format;
            if (form.declaration_format == DeclarationFormat::json_lines)
                format.emplace(form, general, aanmaakdatum, report, log_);
            const LinesThen counted(read_ahead, [&](std::int64_t row, const Line& line) {
                summary.line(row, line);
                if (format) format->line(row, line);
                read.line(row);
            });
            if (const auto status = validate(form, general, aanmaakdatum, counted, report)) return *status;
            if (format) {
                if (const ExitStatus status = check_declaration_format(*format, report); status != ExitStatus::Converted)
                    return status;
            }
            if (const std::string note = run_note(form.income_year, warnings_.lines_written(), warnings_.path());
                !note.empty())
                dialogs_.information(controle_titel, note);
            if (const auto summary_lines = summary.lines(); !summary_lines.empty())
                dialogs_.check_summary(summary_lines);
            return ExitStatus::Converted;
        }

        // One read of the line sheet for validation and output, whatever the log level.
        OutputsAlongValidation along(form, xml_file, general, aanmaakdatum, *print_workbook, report, log_);
        const LinesThen lines(read_ahead, [&](std::int64_t row, const Line& line) {
            along.line(row, line);
            summary.line(row, line);
            read.line(row);
        });
        if (const auto status = validate(form, general, aanmaakdatum, lines, report)) return *status;
        return write_outputs([&]() -> AtomicFile& { return along.finish(); }, *print_workbook, xml_file, print_file,
                             summary.lines(), report);
    }

private:
    static bool same_file(const std::string& a, const std::filesystem::path& b) {
        std::error_code ec;
        return std::filesystem::weakly_canonical(path_from_utf8(a), ec) == std::filesystem::weakly_canonical(b, ec);
    }

    // Empty when the workbook is clean; otherwise the status to end with.
    std::optional<ExitStatus> validate(const FormYear& form, const GeneralData& general,
                                       const std::string& aanmaakdatum, const LineSheet& lines, ErrorReport& report) {
        remove_old_marked_workbook(request_.filename, dialogs_);
        MarkedFailureList marked;
        try {
            const bool fout = run_validation_pass(form, general, aanmaakdatum, lines, report, log_,
                                                  [&] { dialogs_.information(validatie_titel, validatie_tekst); },
                                                  &marked, &warnings_);
            // Both lists are complete: an interruption from here on leaves them.
            report.close();
            warnings_.close();
            if (!fout) return std::nullopt;
        } catch (const ReportError& e) {
            dialogs_.information(rapport_titel, "Het foutenrapport " + utf8_of(e.path()) +
                                                    " kan niet geschreven worden (" + e.what() +
                                                    "). Er is niets aangemaakt.");
            return ExitStatus::OutputFailed;
        } catch (const InputError& e) {
            // The line sheet is streamed, so damage deep inside it shows only
            // during the walk. A report of the lines before the damage would
            // pass for the whole list: it goes.
            report.discard();
            warnings_.discard();
            dialogs_.information(onbruikbaar_titel, e.what());
            return ExitStatus::InputUnusable;
        }
        // The report is complete; the marked copy is the last thing to write.
        progress_.writing(request_.filename);
        stop_if_cancelled(progress_);
        show_errors_with_marked_copy(request_.filename, marked.failures(), fouten_gevonden_titel,
                                     fouten_gevonden_tekst, dialogs_);
        dialogs_.pause_after_error();
        return ExitStatus::ValidationErrors;
    }

    std::optional<ExitStatus> remove_earlier_warnings() {
        try {
            warnings_.remove();
        } catch (const ReportError& e) {
            dialogs_.information(rapport_titel, "Het bestand met waarschuwingen " + utf8_of(e.path()) +
                                                    " kan niet verwijderd worden (" + e.what() +
                                                    "). Er is niets aangemaakt.");
            return ExitStatus::OutputFailed;
        }
        return std::nullopt;
    }

    // The first of `paths` whose name is longer than its folder's file
    // system allows, or whose whole path is longer than the system allows.
    static std::optional<std::string> name_that_cannot_exist(std::initializer_list<std::string> paths) {
        for (const std::string& path : paths) {
            if (!name_fits_file_system(path)) return path;
        }
        return std::nullopt;
    }

    // An output that could not be written: the box names it, and its
    // second line says why, so that the user can act.
    ExitStatus output_failed(const std::string& path, const OutputError& e) {
        dialogs_.information(file_in_use_title, path + "\nReden: " + e.what() + ".");
        return ExitStatus::OutputFailed;
    }

    // `build_declaration` builds the declaration (and the print rows) into
    // a file not yet in place. Both outputs are then written whole before
    // either replaces a file of an earlier run, so that every failure but
    // the last renaming step leaves both earlier files as they were.
    ExitStatus write_outputs(const std::function<AtomicFile&()>& build_declaration, PrintMergeWorkbook& print_workbook,
                             const std::string& xml_file, const std::string& print_file,
                             const std::vector<std::string>& summary, ErrorReport& report) {
        // Cancelling is heard between the steps up to the first renaming;
        // from there on the run completes, so that the two outputs always
        // belong together.
        progress_.writing(request_.filename);
        stop_if_cancelled(progress_);
        AtomicFile* declaration = nullptr;
        try {
            declaration = &build_declaration();
            declaration->finish_writing();
        } catch (const AmountOverflow& e) {
            dialogs_.information(bedrag_titel, e.what());
            return ExitStatus::ValidationErrors;
        } catch (const DeclarationRefused& e) {
            return declaration_refused(e, report);
        } catch (const OutputError& e) {
            return output_failed(xml_file, e);
        } catch (const InputError& e) {
            dialogs_.information(onbruikbaar_titel, e.what());
            return ExitStatus::InputUnusable;
        }

        progress_.writing(request_.filename);
        stop_if_cancelled(progress_);
        std::unique_ptr<AtomicFile> print;
        try {
            print_workbook.check_can_save(path_from_utf8(print_file));
            print = print_workbook.prepare(path_from_utf8(print_file));
        } catch (const OutputError& e) {
            return output_failed(print_file, e);
        }
        progress_.writing(request_.filename);
        stop_if_cancelled(progress_);
        try {
            declaration->commit();
        } catch (const OutputError& e) {
            return output_failed(xml_file, e);
        }
        try {
            print->commit();
        } catch (const OutputError& e) {
            return output_failed(print_file, e);
        }
        log_.flush();
        if (file_extension(xml_file) == ".jsonl") dialogs_.information(jsonl_title, jsonl_where_it_goes(xml_file));
        dialogs_.final_message_with_summary(final_message_title, xml_file, print_file,
                                            run_note(request_.income_year, warnings_.lines_written(),
                                                     warnings_.path()),
                                            summary);
        return ExitStatus::Converted;
    }

    // What the declaration format itself refuses (the JSON Lines checks and
    // schemas): reported like the validation's failures, and nothing is written.
    ExitStatus declaration_refused(const DeclarationRefused& refused, ErrorReport& report) {
        try {
            for (const jsonl::Failure& failure : refused.failures()) report.append_line(report_line_of(failure));
        } catch (const ReportError& e) {
            dialogs_.information(rapport_titel, "Het foutenrapport " + utf8_of(e.path()) +
                                                    " kan niet geschreven worden (" + e.what() +
                                                    "). Er is niets aangemaakt.");
            return ExitStatus::OutputFailed;
        }
        dialogs_.error(fouten_gevonden_titel, fouten_gevonden_tekst);
        dialogs_.pause_after_error();
        return ExitStatus::ValidationErrors;
    }

    // A check of a JSON Lines year goes on to what the format itself
    // refuses, built along the validation.
    ExitStatus check_declaration_format(FormatCheckAlongValidation& format, ErrorReport& report) {
        try {
            format.finish();
        } catch (const DeclarationRefused& e) {
            return declaration_refused(e, report);
        } catch (const InputError& e) {
            dialogs_.information(onbruikbaar_titel, e.what());
            return ExitStatus::InputUnusable;
        }
        return ExitStatus::Converted;
    }

    const ConversionRequest& request_;
    UserDialogs& dialogs_;
    const DebugLog& log_;
    RunProgress& progress_;
    const std::string path_;
    // The platform's checks for a year that weighs them as warnings, one
    // report line each; an earlier file goes before the pass.
    ErrorReport warnings_{path_in(path_, platform::warnings_report_name)};
};

}  // namespace

std::string declaration_path_for(const std::string& filename) { return without_extension(filename) + ".xml"; }

std::string declaration_path_for(const std::string& filename, const FormYear& form) {
    if (form.declaration_format == DeclarationFormat::json_lines) return without_extension(filename) + ".jsonl";
    return declaration_path_for(filename);
}

std::string print_merge_path_for(const std::string& filename) {
    return without_extension(filename) + "_GEN_PRINT.xlsx";
}

ExitStatus run_conversion(const ConversionRequest& request, UserDialogs& dialogs, const DebugLog& log,
                          RunProgress& progress) {
    ExitStatus status = ExitStatus::Cancelled;
    ProgressClosingDialogs boxes(dialogs, progress);
    try {
        // Gone before the handler runs: the reports it was writing are
        // closed and the outputs' temporary files removed.
        Run run(request, boxes, log, progress);
        status = run.execute();
    } catch (const RunCancelled&) {
        forget_cancelled_run(request.filename, log);
    }
    progress.finished();
    log.flush();
    return status;
}

ExitStatus run_conversion(const ConversionRequest& request, UserDialogs& dialogs, const DebugLog& log) {
    NoProgress nobody_watches;
    return run_conversion(request, dialogs, log, nobody_watches);
}

}  // namespace fiche
