#pragma once
// Opening and reading files by path and position, the same on every system:
// paths are the std::filesystem::path the caller holds (on Windows its wide
// form reaches the system, so any name the user can type works).

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace fiche {

// std::fopen for a path; nullptr with errno set on failure.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// Creates `path` for reading and writing only when nothing of that name
// exists, readable and writable by the user alone and not inherited by
// programs the tool starts. The descriptor, or -1 with errno set.
int open_new_private_file(const std::filesystem::path& path);

// Closes a descriptor of open_new_private_file.
void close_descriptor(int fd);

// A temporary file for reading and writing, removed when closed (or when
// the process ends); nullptr with errno set on failure. On Windows it lies
// in the user's temporary folder, not in the drive's root.
std::FILE* open_anonymous_temporary();

// Up to `capacity` bytes at `offset` of the file behind `file` (flushed by
// the caller), leaving its position for writing where it was. Returns the
// count, 0 at the end, or -1 with errno set.
std::int64_t read_at(std::FILE* file, std::uint64_t offset, char* destination, std::size_t capacity);

// Opens the log file for appending, only when it is (or becomes) a regular
// file: a named pipe or a device in its place would block the run or
// swallow the log. Throws LogFileError with the reason in Dutch.
std::FILE* open_log_for_appending(const std::filesystem::path& path);

}  // namespace fiche
