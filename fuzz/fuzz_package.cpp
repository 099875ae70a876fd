/*
 * Converts between raw fuzz bytes, lists of named parts and a zip file on disk. write_package
 * copies zip-like input unchanged and sends other input through split_parts into a libzip archive;
 * join_parts produces the text form that split_parts reads. The fuzz targets place their files in
 * the one folder that scratch_folder makes per process.
 */
#include "fuzz/fuzz_package.h"

#include <unistd.h>
#include <zip.h>

#include <fstream>
#include <system_error>

namespace fiche::fuzz {
namespace {

constexpr std::string_view header = "=== ";

}  // namespace

std::vector<Part> split_parts(std::string_view text) {
    std::vector<Part> parts;
    // A header counts only at the start of a line: either at byte 0, which rfind with position 0
    // tests, or right after a line break.
    std::size_t at = text.rfind(header, 0) == 0 ? 0 : text.find(std::string("\n") + std::string(header));
    if (at == std::string_view::npos) return parts;
    if (at != 0) ++at;  // skip the line break before the header
    while (at != std::string_view::npos) {
        const std::size_t name_begin = at + header.size();
        const std::size_t name_end = text.find('\n', name_begin);
        // The input ends inside a header line, so the rest is the name and the part has no bytes.
        if (name_end == std::string_view::npos) {
            parts.emplace_back(std::string(text.substr(name_begin)), std::string());
            break;
        }
        const std::size_t next = text.find(std::string("\n") + std::string(header), name_end);
        const std::size_t body_end = next == std::string_view::npos ? text.size() : next;
        parts.emplace_back(std::string(text.substr(name_begin, name_end - name_begin)),
                           std::string(text.substr(name_end + 1, body_end - name_end - 1)));
        // next is the position of the line break; one further is the "=== " that the top of the
        // loop expects.
        at = next == std::string_view::npos ? next : next + 1;
    }
    return parts;
}

std::string join_parts(const std::vector<Part>& parts) {
    std::string text;
    for (const auto& [name, bytes] : parts) {
        text += header;
        text += name;
        text += '\n';
        text += bytes;
        // This line break belongs to the format: without it the next header would not start a line
        // and split_parts would miss it.
        text += '\n';
    }
    return text;
}

bool write_package(const std::filesystem::path& target, const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.rfind("PK", 0) == 0) {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
        return static_cast<bool>(out);
    }

    const std::vector<Part> parts = split_parts(input);
    int error = 0;
    // ZIP_TRUNCATE drops what an earlier run left under the same name.
    zip_t* archive = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) return false;
    bool ok = true;
    for (const auto& [name, bytes] : parts) {
        // The 0 leaves the buffer with us. libzip reads it only in zip_close, so parts must live
        // until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (source == nullptr) {
            ok = false;
            break;
        }
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive takes over the source only when the add succeeds, so after a failure it
            // is still ours to free.
            zip_source_free(source);
            ok = false;
            break;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (!ok || parts.empty()) {
        zip_discard(archive);
        // An empty package: libzip writes no file for it, so write the bare
        // end-of-central-directory record ourselves.
        if (ok) {
            static constexpr char empty_zip[22] = {'P', 'K', 5, 6};
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out.write(empty_zip, sizeof empty_zip);
        }
        return ok;
    }
    return zip_close(archive) == 0;
}

const std::filesystem::path& scratch_folder() {
    // Made once, on the first call. The process id keeps parallel fuzzers out of each other's
    // files.
    static const std::filesystem::path folder = [] {
        std::error_code ignored;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ignored) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::filesystem::path made = base / ("fiche-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder;
}

}  // namespace fiche::fuzz
