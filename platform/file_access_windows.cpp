/*
 * Implements file access with wide paths, through the C runtime where it suffices and the Windows
 * API for temporary names and the log. The first group of functions reports failure through errno;
 * opening the log throws LogFileError.
 */
#include "platform/file_access.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "base/log_file_sink.h"
#include "platform/windows_error.h"

namespace fiche {

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
    const std::string narrow(mode);
    // Widening char by char is enough for mode strings, which are plain ASCII such as "rb".
    const std::wstring wide_mode(narrow.begin(), narrow.end());
    return ::_wfopen(path.c_str(), wide_mode.c_str());
}

int open_new_private_file(const std::filesystem::path& path) {
    // _O_BINARY keeps the runtime from turning \n into \r\n; _O_NOINHERIT keeps child processes
    // from receiving the descriptor.
    return ::_wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

void close_descriptor(int fd) { ::_close(fd); }

std::FILE* open_anonymous_temporary() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    // GetTempPathW returns 0 on failure, or the size it needs when the buffer is too small.
    if (length == 0 || length > MAX_PATH) {
        errno = ENOENT;
        return nullptr;
    }
    wchar_t name[MAX_PATH];
    // With 0 as the number, the call picks a free name and also creates an empty file there. That
    // is why the file is deleted below when it cannot be opened.
    if (::GetTempFileNameW(folder, L"fch", 0, name) == 0) {
        errno = EACCES;
        return nullptr;
    }
    // D: removed when closed; T: kept in memory as long as the system can.
    std::FILE* const file = ::_wfopen(name, L"w+bTD");
    if (file == nullptr) ::DeleteFileW(name);
    return file;
}

// Reads through the stream itself, so its position is remembered, moved and put back. The seeks
// are also what C requires when a stream switches between writing and reading.
std::int64_t read_at(std::FILE* file, std::uint64_t offset, char* destination, std::size_t capacity) {
    const __int64 position = ::_ftelli64(file);
    if (position < 0) return -1;
    if (::_fseeki64(file, static_cast<__int64>(offset), SEEK_SET) != 0) return -1;
    const std::size_t got = std::fread(destination, 1, capacity, file);
    // A short count means the end of the file or an error; ferror tells them apart. With 10 bytes
    // left and a capacity of 64, got is 10 and failed is false.
    const bool failed = got < capacity && std::ferror(file) != 0;
    // Kept because the seek back may change errno.
    const int err = errno;
    // Back to where the next write goes.
    if (::_fseeki64(file, position, SEEK_SET) != 0) return -1;
    if (failed) {
        errno = err;
        return -1;
    }
    return static_cast<std::int64_t>(got);
}

std::FILE* open_log_for_appending(const std::filesystem::path& path) {
    // Shared for reading and writing, so the user can watch the log grow.
    const HANDLE handle = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // CreateFileW reports a folder as access denied, so the path is looked at again to give
        // the more precise reason.
        if (error == ERROR_ACCESS_DENIED && std::filesystem::is_directory(path)) throw LogFileError("het is een map");
        throw LogFileError(windows_io_reason(error));
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        throw LogFileError("het is geen gewoon bestand");
    }
    // From here the descriptor owns the handle, and after _fdopen the stream owns the descriptor.
    // Each failure path therefore closes just the outermost owner.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_APPEND | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        throw LogFileError("het kan niet geopend worden");
    }
    std::FILE* const file = ::_fdopen(fd, "ab");
    if (file == nullptr) {
        ::_close(fd);
        throw LogFileError("het kan niet geopend worden");
    }
    return file;
}

}  // namespace fiche
