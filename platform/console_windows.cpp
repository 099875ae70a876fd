#include "platform/console.h"

#include <windows.h>

#include <array>
#include <cstddef>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>

namespace fiche {
namespace {

// The bytes of a UTF-8 sequence that starts with `lead`; 1 for a byte that
// cannot start one (it becomes U+FFFD).
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// How many of `bytes` end on a whole UTF-8 sequence: a sequence cut off by
// the end of the buffer waits for its other bytes.
std::size_t whole_sequences(const char* bytes, std::size_t count) {
    for (std::size_t back = 1; back <= 3 && back <= count; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[count - back]);
        if ((byte & 0xC0) != 0x80) {  // a lead byte (or ASCII)
            return sequence_length(byte) > back ? count - back : count;
        }
    }
    return count;
}

// Standard output or error on a console: the C runtime's own writing hands
// the console our UTF-8 bytes one by one or through the locale's code page
// (Wine does so), so the text goes to the console as UTF-16 instead, which
// every console shows as written. Redirected output (a file, a pipe) keeps
// the C runtime's bytes, UTF-8 as they are.
class ConsoleBuffer final : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) { setp(bytes_.data(), bytes_.data() + bytes_.size()); }

protected:
    int_type overflow(int_type c) override {
        if (!write_whole_sequences()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return write_whole_sequences() ? 0 : -1; }

private:
    // Writes what the buffer holds up to its last whole sequence and keeps
    // the rest (at most 3 bytes) at the buffer's start.
    bool write_whole_sequences() {
        const auto held = static_cast<std::size_t>(pptr() - pbase());
        const std::size_t whole = whole_sequences(pbase(), held);
        const bool written = write_utf8(pbase(), whole);
        const std::size_t rest = held - whole;
        for (std::size_t i = 0; i < rest; ++i) bytes_[i] = bytes_[whole + i];
        setp(bytes_.data(), bytes_.data() + bytes_.size());
        pbump(static_cast<int>(rest));
        return written;
    }

    bool write_utf8(const char* bytes, std::size_t count) {
        if (count == 0) return true;
        const int length = static_cast<int>(count);  // at most the buffer's size
        const int units = ::MultiByteToWideChar(CP_UTF8, 0, bytes, length, nullptr, 0);
        if (units <= 0) return false;
        std::wstring wide(static_cast<std::size_t>(units), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, bytes, length, wide.data(), units);
        const wchar_t* next = wide.data();
        DWORD left = static_cast<DWORD>(units);
        while (left > 0) {
            DWORD done = 0;
            if (!::WriteConsoleW(console_, next, left, &done, nullptr) || done == 0) return false;
            next += done;
            left -= done;
        }
        return true;
    }

    HANDLE console_;
    std::array<char, 4096> bytes_{};
};

// While it lives, `stream` writes through a ConsoleBuffer when `handle` is
// a console; the stream's own buffer is put back (and what is held written)
// before the buffer goes, so that the stream never outlives its buffer.
class ConsoleStream {
public:
    ConsoleStream(std::ostream& stream, DWORD handle_id) : stream_(stream) {
        const HANDLE handle = ::GetStdHandle(handle_id);
        DWORD mode = 0;
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) return;
        stream_.flush();
        buffer_.emplace(handle);
        original_ = stream_.rdbuf(&*buffer_);
    }
    ~ConsoleStream() {
        if (!buffer_) return;
        stream_.flush();
        stream_.rdbuf(original_);
    }
    ConsoleStream(const ConsoleStream&) = delete;
    ConsoleStream& operator=(const ConsoleStream&) = delete;

private:
    std::ostream& stream_;
    std::optional<ConsoleBuffer> buffer_;
    std::streambuf* original_ = nullptr;
};

// Declared after <iostream>'s own initialisation, so destroyed before the
// standard streams are flushed for the last time.
std::optional<ConsoleStream> console_out;
std::optional<ConsoleStream> console_err;

}  // namespace

// The console's code page stays as the user has it: it is the console's
// own setting and would outlast the program (SetConsoleOutputCP).
void use_utf8_console() {
    console_out.emplace(std::cout, STD_OUTPUT_HANDLE);
    console_err.emplace(std::cerr, STD_ERROR_HANDLE);
}

void close_console_made_for_this_program() {
    DWORD processes[2] = {};
    // One process on the console: Windows opened it for this one (started
    // from Explorer or the start menu); a command prompt would be a second.
    if (::GetConsoleProcessList(processes, 2) != 1) return;
    console_out.reset();
    console_err.reset();
    ::FreeConsole();
}

}  // namespace fiche
