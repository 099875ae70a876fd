// The two codec costs of a conversion, zlib against ISA-L's igzip, measured
// in CPU time of this thread (the machine may be shared):
//   deflate: the print rows (a file of sheet XML) at zlib level 1 and igzip
//            levels 0 to 3, in pieces of 256 KiB as the print-merge writer
//            hands them over; compressed size beside each time
//   inflate: a part of a workbook (the line sheet by default) through
//            libzip's zlib, and as raw bytes from libzip through igzip
// Usage: bench_codec SHEET_XML WORKBOOK [PART]
// Each figure is the fastest of three runs.

#include <isa-l/igzip_lib.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t piece = std::size_t{256} << 10;

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Fastest of three runs of `work`, which returns a size to print.
void report(const char* what, const std::function<std::size_t()>& work) {
    double best = 1e30;
    std::size_t size = 0;
    for (int i = 0; i < 3; ++i) {
        const double start = cpu_seconds();
        size = work();
        best = std::min(best, cpu_seconds() - start);
    }
    std::printf("%-28s %8.3f s  %12zu bytes\n", what, best, size);
}

std::size_t zlib_deflate(const std::string& text, int level) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> out(piece);
    std::size_t total = 0;
    for (std::size_t at = 0; at <= text.size(); at += piece) {
        const bool last = at + piece > text.size();
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + at));
        z.avail_in = static_cast<uInt>(std::min(piece, text.size() - at));
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            total += out.size() - z.avail_out;
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return total;
}

std::size_t igzip_deflate(const std::string& text, int level) {
    isal_zstream z{};
    isal_deflate_init(&z);
    std::vector<unsigned char> level_buffer(ISAL_DEF_LVL3_DEFAULT);
    z.level = static_cast<std::uint32_t>(level);
    z.level_buf = level_buffer.data();
    z.level_buf_size = static_cast<std::uint32_t>(level_buffer.size());
    std::vector<unsigned char> out(piece);
    std::size_t total = 0;
    for (std::size_t at = 0; at <= text.size(); at += piece) {
        z.end_of_stream = at + piece > text.size();
        z.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.data() + at));
        z.avail_in = static_cast<std::uint32_t>(std::min(piece, text.size() - at));
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<std::uint32_t>(out.size());
            isal_deflate(&z);
            total += out.size() - z.avail_out;
        } while (z.avail_in > 0 || z.avail_out == 0);
    }
    return total;
}

std::size_t libzip_inflate(const char* workbook, const char* part) {
    int error = 0;
    zip_t* archive = zip_open(workbook, ZIP_RDONLY, &error);
    zip_file_t* file = archive ? zip_fopen(archive, part, 0) : nullptr;
    if (file == nullptr) return 0;
    std::vector<char> out(piece);
    std::size_t total = 0;
    for (zip_int64_t n; (n = zip_fread(file, out.data(), out.size())) > 0;) total += static_cast<std::size_t>(n);
    zip_fclose(file);
    zip_discard(archive);
    return total;
}

std::size_t igzip_inflate(const char* workbook, const char* part) {
    int error = 0;
    zip_t* archive = zip_open(workbook, ZIP_RDONLY, &error);
    zip_file_t* file = archive ? zip_fopen(archive, part, ZIP_FL_COMPRESSED) : nullptr;
    if (file == nullptr) return 0;
    auto state = std::make_unique<inflate_state>();
    isal_inflate_init(state.get());
    std::vector<unsigned char> in(piece);
    std::vector<unsigned char> out(piece);
    std::size_t total = 0;
    while (state->block_state != ISAL_BLOCK_FINISH) {
        if (state->avail_in == 0) {
            const zip_int64_t n = zip_fread(file, in.data(), in.size());
            if (n <= 0) break;
            state->next_in = in.data();
            state->avail_in = static_cast<std::uint32_t>(n);
        }
        state->next_out = out.data();
        state->avail_out = static_cast<std::uint32_t>(out.size());
        if (isal_inflate(state.get()) < 0) break;
        total += out.size() - state->avail_out;
    }
    zip_fclose(file);
    zip_discard(archive);
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_codec SHEET_XML WORKBOOK [PART]\n");
        return 64;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char* part = argc > 3 ? argv[3] : "xl/worksheets/sheet2.xml";
    std::printf("deflate %zu bytes of sheet XML\n", text.size());
    report("zlib level 1", [&] { return zlib_deflate(text, 1); });
    for (int level = 0; level <= 3; ++level) {
        const std::string name = "igzip level " + std::to_string(level);
        report(name.c_str(), [&] { return igzip_deflate(text, level); });
    }
    std::printf("inflate %s of %s\n", part, argv[2]);
    report("libzip (zlib)", [&] { return libzip_inflate(argv[2], part); });
    report("libzip raw + igzip", [&] { return igzip_inflate(argv[2], part); });
    return 0;
}
