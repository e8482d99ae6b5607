/*
 * Reads a regular file into a string, or gives nullopt with a reason. The file is opened first and
 * then checked through its descriptor, so the type and size tested belong to the very file that is
 * read, even if the path is replaced meanwhile. The size limit is applied before reading and after
 * each chunk.
 */
#include "engine/core/ReadFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace Lumora::Engine {

namespace {
// Closes the descriptor however the read ends.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
} // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                           std::string& why) {
    // Non-blocking, so that opening a FIFO with no writer returns at once; the
    // type check below then refuses it.
    Fd in{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (in.fd < 0) {
        why = errno == ENOENT ? "no such file" : std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
        return std::nullopt;
    }
    auto tooLarge = [&](std::uintmax_t size) {
        why = std::to_string(size) + " bytes, more than " + std::to_string(maxBytes);
        return std::nullopt;
    };
    // A file of exactly maxBytes passes; with a limit of 100, one of 101 bytes gives "101 bytes,
    // more than 100".
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge(static_cast<std::uintmax_t>(st.st_size));
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(in.fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is tried again.
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        // Checked after appending, so the text can pass the limit by at most one buffer before it
        // is dropped.
        if (text.size() > maxBytes) return tooLarge(text.size());
    }
    return text;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::string why;
    return ReadRegularFile(path, std::numeric_limits<std::uintmax_t>::max(), why);
}

} // namespace Lumora::Engine
