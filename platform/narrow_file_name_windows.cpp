#include "platform/narrow_file_name.h"

#include <windows.h>

#include <limits>

#include "platform/paths.h"

namespace fiche {
namespace {

// `wide` in the ANSI code page, when every character has its own code there:
// a character written as "?" or as a look-alike ("best fit") would name
// another file.
std::optional<std::string> in_ansi_code_page(const std::wstring& wide) {
    if (wide.empty() || wide.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    const int units = static_cast<int>(wide.size());
    BOOL lossy = FALSE;
    const int bytes =
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), units, nullptr, 0, nullptr, &lossy);
    if (bytes <= 0 || lossy) return std::nullopt;
    std::string narrow(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), units, narrow.data(), bytes, nullptr, &lossy);
    if (lossy) return std::nullopt;
    return narrow;
}

}  // namespace

std::optional<std::string> narrow_file_name(const std::filesystem::path& existing) {
    // A process whose ANSI code page is UTF-8 (a manifest asks for it) reads
    // narrow names as UTF-8 and every name has one.
    if (::GetACP() == CP_UTF8) return utf8_of(existing);
    const std::wstring& wide = existing.native();
    if (auto narrow = in_ansi_code_page(wide)) return narrow;
    const DWORD needed = ::GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (needed == 0) return std::nullopt;
    std::wstring short_form(needed, L'\0');
    const DWORD got = ::GetShortPathNameW(wide.c_str(), short_form.data(), needed);
    if (got == 0 || got >= needed) return std::nullopt;
    short_form.resize(got);
    return in_ansi_code_page(short_form);
}

}  // namespace fiche
