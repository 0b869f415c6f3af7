/*
 * Opens the file, checks type and size on the open descriptor, then reads up to the size found
 * there.
 */
#include "engine/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& problem) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = Str("cannot be read (", std::strerror(errno), ")");
        return std::nullopt;
    }
    struct stat info {};
    // Asks the descriptor, not the path, so the file checked is the one read even if the path is
    // replaced meanwhile. A size of exactly maxBytes passes.
    bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!regular || static_cast<std::size_t>(info.st_size) > maxBytes) {
        ::close(fd);
        problem = regular ? Str("is ", info.st_size, " bytes, more than ", maxBytes) : std::string("is not a regular file");
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    // One read may return only part, so it goes on until the size is reached.
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = Str("cannot be read (", std::strerror(errno), ")");
            ::close(fd);
            return std::nullopt;
        }
        // The file ended early: with 10 bytes expected and 6 read, the result is cut to 6.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);  // the file shrank while it was read
    return bytes;
}

}  // namespace engine
