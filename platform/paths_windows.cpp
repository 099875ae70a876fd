/*
 * Takes chosen paths apart as UTF-8 text and converts between that text and the wide form Windows
 * uses. The splitting functions share name_start, so they agree on where a name begins, also after
 * a bare drive letter. Searching bytes for separators, dots and colons is sound because no byte of
 * a multibyte UTF-8 character has an ASCII value.
 */
#include "platform/paths.h"

#include <windows.h>

#include <limits>
#include <stdexcept>

namespace fiche {
namespace {

// Windows takes both; a drive letter ("C:") starts a path without a separator.
constexpr const char* separators = "\\/";

// Index of the first byte of the file name: 3 for "C:\a.txt", 2 for "C:a.txt", 0 for "a.txt".
std::size_t name_start(const std::string& filename) {
    const auto slash = filename.find_last_of(separators);
    if (slash != std::string::npos) return slash + 1;
    if (filename.size() >= 2 && filename[1] == ':') return 2;
    return 0;
}

}  // namespace

std::string file_extension(const std::string& filename) {
    const auto start = name_start(filename);
    const auto dot = filename.find_last_of('.');
    if (dot == std::string::npos || dot < start) return {};
    return filename.substr(dot);
}

std::string folder_of(const std::string& filename) {
    const auto slash = filename.find_last_of(separators);
    if (slash == std::string::npos) {
        // "C:a.txt" is relative to the current folder of drive C, so its folder is "C:" and not
        // ".".
        return name_start(filename) == 2 ? filename.substr(0, 2) : ".";
    }
    // The root of a drive or of the current drive keeps its separator.
    const bool root = slash == 0 || (slash == 2 && filename[1] == ':');
    // "C:\x" gives "C:\", because "C:" alone would mean the drive's current folder. "C:\a\b" has
    // its last separator at 4 and gives "C:\a".
    return filename.substr(0, root ? slash + 1 : slash);
}

std::string file_name_of(const std::string& filename) { return filename.substr(name_start(filename)); }

std::filesystem::path path_in(const std::string& folder, const std::string& name) {
    return path_from_utf8(folder) / path_from_utf8(name);
}

std::filesystem::path path_from_utf8(const std::string& utf8) {
    // MultiByteToWideChar fails on a length of zero, so empty text must not reach it.
    if (utf8.empty()) return {};
    // The system call takes its length as an int; a larger size would not survive the cast below.
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("path_from_utf8: text too long");
    const int bytes = static_cast<int>(utf8.size());
    // Without MB_ERR_INVALID_CHARS a sequence that is not UTF-8 becomes U+FFFD.
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
    if (units <= 0) throw std::runtime_error("path_from_utf8: MultiByteToWideChar failed");
    // The byte count was passed explicitly, so units includes no terminating null and the string
    // gets exactly the converted text.
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, wide.data(), units);
    return std::filesystem::path(std::move(wide));
}

std::string utf8_of(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    // As in path_from_utf8, a zero length would count as a failure of the conversion.
    if (wide.empty()) return {};
    if (wide.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("utf8_of: path too long");
    const int units = static_cast<int>(wide.size());
    // A lone surrogate (possible in an NTFS name) becomes U+FFFD.
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) throw std::runtime_error("utf8_of: WideCharToMultiByte failed");
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

}  // namespace fiche
