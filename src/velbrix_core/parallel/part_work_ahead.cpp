#include "velbrix_core/parallel/part_work_ahead.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace velbrix {

namespace {

// Whether two descriptors are open on the same file, unchanged between the two opens as far as
// its size and modification time tell.
bool same_file(int one, int other) {
    struct stat a {}, b {};
    if (::fstat(one, &a) != 0 || ::fstat(other, &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

DirectoryAhead::DirectoryAhead(std::string_view path) {
    auto fd = open_regular_file(path);
    if (!fd) return;
    fd_ = *fd;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return;
    const ArchiveBytes bytes{fd_, {}, static_cast<std::uint64_t>(st.st_size)};
    auto records = read_central_directory(bytes);
    if (!records) return;
    direct_.emplace(bytes, std::move(*records));
}

DirectoryAhead::~DirectoryAhead() {
    if (fd_ >= 0) ::close(fd_);
}

bool DirectoryAhead::agrees_with(const PackageReader& reader) const {
    return direct_ && same_file(fd_, reader.archive_bytes().fd) && direct_->lists_same_entries(reader);
}

}  // namespace velbrix
