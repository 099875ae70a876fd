// A measured spike: the print-merge workbook written with the tool's own
// ZipWriter against libzip 1.7.3, from the same template and the same
// pre-deflated rows. Not part of the tool, not run by the tests.
//
//   bench_zip_spike DIR ROWS [RUNS]   time the save (median of RUNS, default
//                                     5, alternating), then check every output
//   bench_zip_spike --failures DIR [ROWS]
//                                     what each way leaves behind when the
//                                     save fails or the process is killed
//                                     midway, and which mode the file gets
//
// The variants:
//   tool       PrintMergeWorkbook::save, exactly as a conversion saves
//   zipwriter  ZipWriter into an AtomicFile from the pieces libzip gets
//   libzip     zip_open(target) and zip_close: libzip's own temporary file
//   libzip+sync    the same, then fsync of the renamed file (not timed apart)
//   libzip-atomic  zip_open_from_source over a seekable atomic file
// Times are wall (steady clock) and CPU time of the calling thread, which
// includes the system calls of the writes and the fsync.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/zip_spike_libzip.h"
#include "bench/zip_spike_lines.h"
#include "bench/zip_spike_ours.h"
#include "bench/zip_spike_sheet.h"
#include "bench/zip_spike_verify.h"
#include "printmerge/print_merge_workbook.h"
#include "platform/new_file_mode.h"
#include "printmerge/sheet_rows_xml.h"
#include "templates/templates.h"

namespace fs = std::filesystem;
using namespace zip_spike;

namespace {

// The first sheet of the template write_print_template makes.
constexpr const char* sheet_part = "xl/worksheets/sheet1.xml";

// The template is only read, so its archive is dropped with zip_discard, which never writes
// anything back.
struct Discard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// The template, opened once for every save, and its first sheet.
struct Template {
    fs::path path;
    std::unique_ptr<zip_t, Discard> archive;
    // Holds a bare pointer to the archive owned above. Moving a Template keeps that pointer good,
    // because the unique_ptr hands over the same zip_t; the package must not be used after the
    // Template is gone.
    TemplatePackage package;
    std::string sheet_xml;
    fiche::SheetFacts sheet;
    std::int64_t sheet_mtime = 0;
    std::string sheet_name;
};

// Writes the template afresh into `dir`, opens it and loads what the writers share: the list of
// entries, the position of the sheet among them, and the sheet's XML with the facts scanned from
// it. Any failure throws, so a returned Template is fully filled in.
Template open_template(const fs::path& dir) {
    Template t;
    t.path = dir / "28150_GEN_PRINT.xlsx";
    fiche::write_print_template(t.path);
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the local headers with the central directory, so an
    // inconsistent template fails here and not in the middle of a measurement.
    t.archive.reset(zip_open(t.path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!t.archive) throw std::runtime_error("cannot open the template, libzip code " + std::to_string(code));
    t.package.archive = t.archive.get();
    t.package.entries = fiche::list_stored_entries(t.archive.get());
    const zip_int64_t at = zip_name_locate(t.archive.get(), sheet_part, 0);
    if (at < 0) throw std::runtime_error(std::string("the template has no ") + sheet_part);
    t.package.sheet_index = static_cast<zip_uint64_t>(at);
    for (const auto& e : t.package.entries) {
        if (e.index != t.package.sheet_index) continue;
        t.sheet_mtime = e.mtime;
        t.sheet_name = e.name;
        t.sheet_xml.resize(e.size);
        zip_file_t* file = zip_fopen_index(t.archive.get(), e.index, 0);
        // A file that did not open counts as -1 bytes, so a failed open, a failed read and a short
        // read all end in the one comparison below.
        const zip_int64_t got = file ? zip_fread(file, t.sheet_xml.data(), e.size) : -1;
        if (file) zip_fclose(file);
        if (got != static_cast<zip_int64_t>(e.size)) throw std::runtime_error("cannot read the template's sheet");
    }
    t.sheet = fiche::scan_sheet(t.sheet_xml);
    return t;
}

// The rows, deflated once for the libzip and ZipWriter variants and, when
// given, appended to the tool's own print-merge workbook too.
struct Rows {
    // Must stay above `deflater`: members are initialised in the order of declaration, and the
    // deflater is built from this one.
    CompressedRows compressed;
    RowDeflater deflater{compressed};
    std::int64_t count = 0;
};

// Makes `count` sample rows and numbers them on from the last row the template's sheet has: with
// last_row 3, the first gets number 4 and the tenth 13. Each Lijn goes to the tool's workbook as
// well when there is one, so that all variants save the same data. Call it once per Rows, since it
// ends by finishing the deflater.
void make_rows(const Template& t, std::int64_t count, Rows& rows, fiche::PrintMergeWorkbook* workbook) {
    fiche::SheetRowStyle style;
    style.prefix = t.sheet.prefix;
    std::string pending;
    for (std::int64_t i = 0; i < count; ++i) {
        const fiche::Lijn lijn = sample_lijn(i);
        if (workbook != nullptr) workbook->append_row(lijn);
        fiche::append_row_xml(pending, t.sheet.last_row + 1 + i, lijn, style);
        rows.deflater.add(pending);
    }
    rows.deflater.finish(pending);
    rows.count = count;
}

// Needs rows that make_rows has finished: the entry is built from the row count and the deflater
// as they stand at the call.
SheetEntry sheet_entry(const Template& t, const Rows& rows) {
    return make_sheet_entry(t.sheet_name, t.sheet_mtime, t.sheet_xml, t.sheet, rows.count, rows.compressed,
                            rows.deflater);
}

// Work done on another thread does not show here, only in the wall time.
double thread_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Sample {
    double wall = 0;
    double cpu = 0;
};

// The wall clock starts first and stops last, so its span encloses the CPU span. If `work` throws,
// the exception passes through and no sample comes out.
Sample timed(const std::function<void()>& work) {
    const auto wall_start = std::chrono::steady_clock::now();
    const double cpu_start = thread_cpu_seconds();
    work();
    const double cpu = thread_cpu_seconds() - cpu_start;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
    return {wall.count(), cpu};
}

// fsync works on the file and not on what one descriptor wrote, so opening the finished output
// again, read-only, is enough to have its data written out.
void fsync_file(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) throw std::runtime_error("fsync " + path.string());
    ::close(fd);
}

// Takes a copy because it sorts. An even count gives the mean of the middle two: 4, 1, 2, 3 gives
// 2.5. `values` must not be empty; main ensures that by refusing a run count below 1.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One way of saving. `output` also tells the variants apart where measure treats one differently,
// so it has to be the path that `write` saves to.
struct Variant {
    std::string label;
    fs::path output;
    std::function<void()> write;
    std::vector<Sample> samples;
};

// Prepares the template and rows once, saves with every variant in turn, and only then checks the
// outputs and prints the table. Checking last keeps the reading of the files out of the timed
// rounds.
int measure(const fs::path& dir, std::int64_t row_count, int runs) {
    Template t = open_template(dir);
    auto workbook = fiche::PrintMergeWorkbook::open_template(t.path);
    Rows rows;
    // This time covers both deflating the rows for the other variants and appending them to the
    // tool's workbook, so it is not the cost of one variant's rows.
    const Sample made = timed([&] { make_rows(t, row_count, rows, &workbook); });
    std::printf("rows %lld: row XML %.1f MB (%.0f bytes a row), deflated %.1f MB; making them took %.2f s wall\n",
                static_cast<long long>(row_count), static_cast<double>(rows.deflater.uncompressed_size()) / 1e6,
                static_cast<double>(rows.deflater.uncompressed_size()) / static_cast<double>(row_count),
                static_cast<double>(rows.compressed.size()) / 1e6, made.wall);

    std::vector<Variant> variants;
    // The lambdas refer to the locals above, so the variants must not outlive this function. The
    // same workbook object is saved once for the warm-up and once per run.
    variants.push_back({"tool: PrintMergeWorkbook::save", dir / "tool.xlsx", [&] { workbook.save(dir / "tool.xlsx"); }, {}});
    // The sheet entry is built inside the lambda, so its cost is part of the measured save, here
    // and in the libzip variants.
    variants.push_back({"zipwriter: ZipWriter + AtomicFile", dir / "zipwriter.xlsx",
                        [&] { write_with_zip_writer(t.package, sheet_entry(t, rows), dir / "zipwriter.xlsx"); }, {}});
    variants.push_back({"libzip: own temporary file", dir / "libzip.xlsx",
                        [&] {
                            write_with_libzip(t.package, sheet_entry(t, rows), dir / "libzip.xlsx",
                                              LibzipOutput::own_temporary_file);
                        },
                        {}});
    variants.push_back({"libzip-atomic: seekable atomic file", dir / "libzip-atomic.xlsx",
                        [&] {
                            write_with_libzip(t.package, sheet_entry(t, rows), dir / "libzip-atomic.xlsx",
                                              LibzipOutput::seekable_atomic_file);
                        },
                        {}});
    // One fsync time per run, in step with the samples of the libzip variant: index i is the same
    // run in both.
    std::vector<Sample> libzip_fsync;

    // One save each first, untimed: the tool's worker finishes its deflate,
    // and every later save replaces an existing file, as a rerun does.
    for (Variant& v : variants) v.write();
    // Each round runs every variant once, so a slow spell of the machine is spread over them and
    // does not fall on one alone.
    for (int run = 0; run < runs; ++run) {
        for (Variant& v : variants) {
            v.samples.push_back(timed(v.write));
            // Runs after the save's own sample is stored, so the plain libzip row does not include
            // the fsync.
            if (v.output == dir / "libzip.xlsx") libzip_fsync.push_back(timed([&] { fsync_file(v.output); }));
        }
    }

    const SheetEntry expected = sheet_entry(t, rows);
    std::printf("%-40s %9s %9s %9s %9s %12s  %s\n", "variant", "wall s", "min", "max", "cpu s", "file bytes",
                "sheet bytes as handed over");
    // Prints one table row from the samples and checks the file at `output`, handing the check
    // back for the caller to judge.
    const auto row = [&](const std::string& label, const std::vector<Sample>& samples, const fs::path& output) {
        std::vector<double> wall, cpu;
        for (const Sample& s : samples) {
            wall.push_back(s.wall);
            cpu.push_back(s.cpu);
        }
        const PackageCheck check = check_package(output, t.package, expected);
        std::printf("%-40s %9.3f %9.3f %9.3f %9.3f %12llu  %s\n", label.c_str(), median(wall),
                    *std::min_element(wall.begin(), wall.end()), *std::max_element(wall.begin(), wall.end()),
                    median(cpu), static_cast<unsigned long long>(check.file_size),
                    check.sheet_bytes_are_segments ? "yes" : "no (deflated apart)");
        return check;
    };
    for (const Variant& v : variants) {
        const PackageCheck check = row(v.label, v.samples, v.output);
        // The tool's workbook deflates the rows itself, so its sheet bytes may differ. The others
        // were given finished bytes; if these changed, the variant did extra work and its time
        // cannot be compared.
        if (v.output != dir / "tool.xlsx" && !check.sheet_bytes_are_segments) {
            throw std::runtime_error(v.label + ": the sheet was not written as handed over (recompressed?)");
        }
        if (v.output == dir / "libzip.xlsx") {
            std::vector<Sample> with_sync;
            // Added run by run before the median is taken, since a median of sums is not the sum
            // of medians: saves of 1, 2, 9 with fsyncs of 5, 1, 1 give 6, 3, 10 and so 6, where
            // the separate medians would add up to 3.
            for (std::size_t i = 0; i < v.samples.size(); ++i) {
                with_sync.push_back({v.samples[i].wall + libzip_fsync[i].wall, v.samples[i].cpu + libzip_fsync[i].cpu});
            }
            row("libzip+sync: the same, then fsync", with_sync, v.output);
        }
    }
    std::printf("every output: entries in the template's order, each but the sheet with the template's compressed "
                "bytes, the sheet inflating to the expected %llu bytes with CRC %08x\n",
                static_cast<unsigned long long>(expected.size), expected.crc);
    return 0;
}

// ---- failures ----

std::map<std::string, std::uintmax_t> folder_listing(const fs::path& dir) {
    // Looks at `dir` itself and not into subfolders; anything but a regular file is listed with
    // size 0. The map keeps the names sorted, so leftovers are reported in a stable order.
    std::map<std::string, std::uintmax_t> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names[e.path().filename().string()] = e.is_regular_file() ? e.file_size() : 0;
    }
    return names;
}

constexpr const char* old_content = "the workbook of an earlier run";

// Puts a known text at the target with mode 0640, so that target_state can tell whether a save
// replaced it and what became of its mode. Removing it first gives each check a new file, whatever
// the last save left.
void put_old_target(const fs::path& target) {
    fs::remove(target);
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the mode is set.
    std::ofstream(target) << old_content;
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Any content other than exactly the old text counts as replaced, a damaged or shortened old file
// included.
std::string target_state(const fs::path& target) {
    if (!fs::exists(target)) return "target missing";
    std::ifstream in(target);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    char mode[16];
    struct stat st {};
    ::stat(target.c_str(), &st);
    // The mask drops the file type bits, leaving the permissions: a regular file with st_mode
    // 0100640 prints as 0640.
    std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
    return std::string(content == old_content ? "target unchanged" : "target replaced") + ", mode " + mode;
}

// Names that appeared in `dir` since `before`, with their sizes; removed.
std::string leftovers(const fs::path& dir, const std::map<std::string, std::uintmax_t>& before) {
    std::string found;
    for (const auto& [name, size] : folder_listing(dir)) {
        // Only the name is compared, so a file that was there before and has changed is not
        // reported.
        if (before.count(name) != 0) continue;
        found += (found.empty() ? "" : ", ") + name + " (" + std::to_string(size) + " bytes)";
        fs::remove(dir / name);
    }
    return found.empty() ? "nothing left behind" : "left behind: " + found;
}

using Writer = std::function<void(const fs::path&, const SheetFault&)>;

// Tries one writer four times: with a read error at byte `midway`, with a kill there, over an
// existing 0640 file, and with no file in place. The label also names the target, so each writer
// has its own.
void check_failures(const std::string& label, const fs::path& dir, const Writer& write, std::uint64_t midway) {
    const fs::path target = dir / (label + ".xlsx");

    put_old_target(target);
    // Taken after the old target is in place, so that the target is never listed, or deleted, as a
    // leftover.
    auto before = folder_listing(dir);
    std::string outcome;
    try {
        write(target, SheetFault{SheetFault::Kind::read_error, midway});
        outcome = "no failure reported";
    } catch (const std::exception& e) {
        outcome = std::string("failed: ") + e.what();
    }
    // C++ does not fix which argument is evaluated first. Here it makes no difference: leftovers
    // leaves the target alone, and target_state looks at nothing else.
    std::printf("%-14s read error midway: %s; %s; %s\n", label.c_str(), outcome.c_str(), target_state(target).c_str(),
                leftovers(dir, before).c_str());

    put_old_target(target);
    before = folder_listing(dir);
    // fork copies unwritten stdout text into the child; emptying the buffer first means no line
    // can come out twice.
    std::fflush(stdout);
    const pid_t child = ::fork();
    // The kill needs a process of its own, or it would end the benchmark. If the write returns or
    // throws instead, the child leaves with code 3 through _exit, which skips exit handlers and
    // destructors, and the parent prints "exited 3".
    if (child == 0) {
        try {
            write(target, SheetFault{SheetFault::Kind::kill, midway});
        } catch (...) {
        }
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string ended = WIFSIGNALED(status) ? "killed" : "exited " + std::to_string(WEXITSTATUS(status));
    std::printf("%-14s SIGKILL midway: %s; %s; %s\n", label.c_str(), ended.c_str(), target_state(target).c_str(),
                leftovers(dir, before).c_str());

    // The first save shows whether the 0640 mode of the old file is kept, the second which mode a
    // new file gets; compare that one with the umask-given mode printed at the start.
    put_old_target(target);
    write(target, SheetFault{});
    std::printf("%-14s success over a 0640 file: %s\n", label.c_str(), target_state(target).c_str());
    fs::remove(target);
    write(target, SheetFault{});
    std::printf("%-14s success, new file: %s\n", label.c_str(), target_state(target).c_str());
    fs::remove(target);
}

// Builds the rows and the sheet entry once and puts each writer that takes a SheetFault through
// the same checks. The tool's own save takes none, so no workbook is passed to make_rows.
int failures(const fs::path& dir, std::int64_t row_count) {
    Template t = open_template(dir);
    Rows rows;
    make_rows(t, row_count, rows, nullptr);
    const SheetEntry sheet = sheet_entry(t, rows);
    // Counted in deflated bytes, since those are what the writers are handed: a sheet of 1001
    // bytes gets its fault at byte 500.
    const std::uint64_t midway = sheet.compressed_size() / 2;
    std::printf("sheet of %lld rows, %llu bytes deflated; faults at byte %llu; umask-given mode of a new file %04o\n",
                static_cast<long long>(row_count), static_cast<unsigned long long>(sheet.compressed_size()),
                static_cast<unsigned long long>(midway), static_cast<unsigned>(fiche::new_file_mode()));
    check_failures("zipwriter", dir,
                   [&](const fs::path& target, const SheetFault& fault) {
                       write_with_zip_writer(t.package, sheet, target, fault);
                   },
                   midway);
    check_failures("libzip", dir,
                   [&](const fs::path& target, const SheetFault& fault) {
                       write_with_libzip(t.package, sheet, target, LibzipOutput::own_temporary_file, fault);
                   },
                   midway);
    check_failures("libzip-atomic", dir,
                   [&](const fs::path& target, const SheetFault& fault) {
                       write_with_libzip(t.package, sheet, target, LibzipOutput::seekable_atomic_file, fault);
                   },
                   midway);
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: bench_zip_spike DIR ROWS [RUNS]\n       bench_zip_spike --failures DIR [ROWS]\n");
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Tested before the plain form, which would otherwise take "--failures" for a folder name.
        // Without a DIR after it, argc is 2 and the usage text follows.
        if (argc >= 3 && std::string(argv[1]) == "--failures") {
            const fs::path dir = argv[2];
            fs::create_directories(dir);
            return failures(dir, argc > 3 ? std::atoll(argv[3]) : 20000);
        }
        if (argc < 3) return usage();
        const fs::path dir = argv[1];
        const std::int64_t rows = std::atoll(argv[2]);
        const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
        // atoll and atoi give 0 for text that is no number, so such arguments end here too. Later
        // steps rely on this check: measure divides by the row count and needs at least one sample
        // for each median.
        if (rows <= 0 || runs <= 0) return usage();
        fs::create_directories(dir);
        return measure(dir, rows, runs);
    } catch (const std::exception& e) {
        // Failures in either mode are thrown up to here, so a failed check on an output gives exit
        // code 1 and not just a line in the table.
        std::fprintf(stderr, "bench_zip_spike: %s\n", e.what());
        return 1;
    }
}
