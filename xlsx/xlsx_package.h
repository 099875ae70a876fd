#pragma once
// Read access to the zip package of an .xlsx file, within the reader's
// limits: parts are found by name (case-insensitive, as package part names
// are) and inflated in chunks, counting the bytes as they come out. Built
// with ISA-L, deflated parts are inflated by it from the bytes libzip hands
// over still compressed (several times faster than libzip's zlib), with the
// CRC-32 and the size checked here as libzip would.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct zip;
struct zip_file;

namespace fiche {

// Which size limit a part falls under.
enum class PartKind { Worksheet, SharedStrings, Small };

// One part being inflated. Throws InputError (naming the file and the part)
// when the data is damaged or oversteps a limit.
class PartReader {
public:
    PartReader(PartReader&&) noexcept;
    PartReader& operator=(PartReader&&) noexcept;
    ~PartReader();

    // Fills `destination` with up to `capacity` bytes; 0 at the end of the part.
    std::size_t read(char* destination, std::size_t capacity);

    const std::string& part() const { return part_; }
    const std::string& file() const { return file_; }

private:
    friend class XlsxPackage;
    struct FileCloser {
        void operator()(zip_file* file) const;
    };
    struct Inflater;
    struct InflaterDeleter {
        void operator()(Inflater* inflater) const;
    };
    PartReader(std::unique_ptr<zip_file, FileCloser> handle, std::string file, std::string part,
               std::uint64_t declared_size, std::uint64_t compressed_size);

    std::size_t inflate(char* destination, std::size_t capacity);
    void check_complete() const;

    std::unique_ptr<zip_file, FileCloser> handle_;
    // Set when `handle_` gives the compressed bytes and they are inflated here.
    std::unique_ptr<Inflater, InflaterDeleter> inflater_;
    std::string file_;
    std::string part_;
    std::uint64_t declared_size_;
    std::uint64_t compressed_size_;
    std::uint64_t produced_ = 0;
};

class XlsxPackage {
public:
    // Checks the file (exists, readable, not an old .xls or OLE2 file, a zip
    // package within the entry limits) and opens it. Throws InputError.
    static XlsxPackage open(const std::filesystem::path& path);

    XlsxPackage(XlsxPackage&&) noexcept;
    XlsxPackage& operator=(XlsxPackage&&) noexcept;
    ~XlsxPackage();

    // The path as the user chose it, for messages.
    const std::string& file() const { return file_; }

    // `part` is a package part name without the leading "/", e.g. "xl/workbook.xml".
    bool contains(std::string_view part) const;

    // Throws InputError when the part is missing or its declared size or
    // compression ratio oversteps the limits of `kind`.
    PartReader open_part(std::string_view part, PartKind kind) const;

    // The whole part as bytes.
    std::string read_part(std::string_view part, PartKind kind) const;

    // The size `part` declares once inflated. Throws InputError when the
    // part is missing or its size cannot be read.
    std::uint64_t part_size(std::string_view part) const;

private:
    struct ArchiveCloser {
        void operator()(zip* archive) const;
    };
    XlsxPackage(std::unique_ptr<zip, ArchiveCloser> archive, std::string file);

    std::int64_t locate(std::string_view part) const;

    std::unique_ptr<zip, ArchiveCloser> archive_;
    std::string file_;
};

}  // namespace fiche
