#include "velbrix_core/base/files.hpp"

#include <algorithm>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/parallel/memory_advice.hpp"

namespace velbrix {

namespace {

struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

// The error with the path it concerns, unless it names it already: a missing movie and a
// missing poster (or an object and its icon) read apart.
VelbrixError naming_path(VelbrixError error, std::string_view path) {
    if (path.empty() || error.message.find(path) == std::string::npos) {
        error.message += ": ";
        error.message += path;
    }
    return error;
}

}  // namespace

Result<int> open_regular_file(std::string_view path) {
    // Non-blocking, so that opening a FIFO without a writer returns at once to be refused.
    const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return io_error(os_error_text(errno, path));
    struct stat st {};
    int refusal = 0;
    if (::fstat(fd, &st) != 0) refusal = errno;
    else if (S_ISDIR(st.st_mode)) refusal = EISDIR;
    else if (!S_ISREG(st.st_mode)) refusal = -1;
    if (refusal == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) refusal = errno;
    if (refusal == 0) return fd;
    ::close(fd);
    if (refusal < 0) return failure(Message::NotRegularFile, {path});
    return io_error(os_error_text(refusal, path));
}

Result<std::string> read_file_bytes(std::string_view path) {
    auto fd = open_regular_file(path);
    if (!fd) return std::unexpected(naming_path(std::move(fd.error()), path));
    const FileCloser closer{*fd};
    // Read straight into the string, sized from the file at once (growing by doubling would
    // hold up to twice a large file) with a byte to spare, so that the end shows in the same
    // read; a file that grows meanwhile is read to its end.
    struct stat st {};
    std::size_t room = (::fstat(*fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0) + 1;
    std::string bytes;
    while (true) {
        bool failed = false;
        const std::size_t before = bytes.size();
        bytes.resize_and_overwrite(before + room, [&](char* data, std::size_t size) {
            advise_huge_pages(data + before, room);
            std::size_t filled = before;
            while (filled < size) {
                const ssize_t got = ::read(*fd, data + filled, size - filled);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) {
                    failed = got < 0;
                    break;
                }
                filled += static_cast<std::size_t>(got);
            }
            return filled;
        });
        if (failed) return io_error(os_error_text(errno, path));
        if (bytes.size() < before + room) return bytes;
        room = std::max<std::size_t>(bytes.size(), 1 << 16);
    }
}

std::string_view file_name_of(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace velbrix
