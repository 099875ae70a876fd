/*
 * Mounts a size-limited tmpfs over a temporary folder, so that disk-full and read-only errors come
 * from the kernel itself. The process first moves into a mount namespace of its own; the stored
 * outcome of that one attempt is what unavailable() reports and what the constructor checks before
 * it mounts. The other methods work on the mounted folder through its path, until the destructor
 * detaches it.
 */
#include "tests/robustness/private_tmpfs.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace fiche::test {
namespace {

// unshare(CLONE_NEWNS) once per process; later mounts stay inside it.
const std::optional<std::string>& namespace_failure() {
    // The static is initialised once, so a failure is remembered too and not tried again.
    static const std::optional<std::string> failure = []() -> std::optional<std::string> {
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("no private mount namespace (unshare: ") + std::strerror(errno) +
                   "); these tests need root, as in CI";
        // Without this, mounts could still propagate to the shared parent namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("cannot make mounts private (") + std::strerror(errno) + ")";
        return std::nullopt;
    }();
    return failure;
}

}  // namespace

std::optional<std::string> PrivateTmpfs::unavailable() {
    return namespace_failure();
}

PrivateTmpfs::PrivateTmpfs(std::uint64_t bytes) {
    // Without the private namespace the mount would land in the tree that other processes see.
    if (namespace_failure()) throw std::runtime_error(*namespace_failure());
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", path().c_str(), "tmpfs", 0, options.c_str()) != 0)
        throw std::runtime_error(std::string("mount tmpfs: ") + std::strerror(errno));
}

// MNT_DETACH unhooks the mount even while a file in it is still open. folder_ is destroyed after
// this body, when its path is no longer a mount point.
PrivateTmpfs::~PrivateTmpfs() {
    ::umount2(path().c_str(), MNT_DETACH);
}

void PrivateTmpfs::make_read_only() {
    if (::mount(nullptr, path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        throw std::runtime_error(std::string("remount read-only: ") + std::strerror(errno));
}

std::uint64_t PrivateTmpfs::free_bytes() const {
    struct statvfs info {};
    if (::statvfs(path().c_str(), &info) != 0) throw std::runtime_error("statvfs failed");
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

void PrivateTmpfs::fill_leaving(std::uint64_t bytes, std::string_view filler_name) {
    const std::uint64_t free = free_bytes();
    if (free <= bytes) return;
    // Append mode lets a second call lengthen the same filler; truncating it would give its space
    // back first.
    std::ofstream out(path() / filler_name, std::ios::binary | std::ios::app);
    const std::vector<char> zeros(free - bytes, '\0');
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    out.close();
    // The stream does not throw on a failed write, so the free space is measured again.
    if (free_bytes() > bytes) throw std::runtime_error("filler did not take the space");
}

}  // namespace fiche::test
