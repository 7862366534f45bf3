/*
 * Opens a path read-only without blocking and checks the open descriptor with fstat. A directory
 * fails with the EISDIR text and any other non-regular file with NotRegularFile. A regular file is
 * returned with O_NONBLOCK cleared, and every refused descriptor is closed before returning.
 */
#include "velbrix_core/base/files.hpp"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "velbrix_core/models/messages.hpp"

namespace velbrix {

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

}  // namespace velbrix
