/*
 * Keeps named files under one data folder. Calls that take a name pass it through Resolve first,
 * which refuses names that are absolute or climb with "..", while ReadFile and WriteFileAtomic
 * take a path as it is. Writes go to a temporary beside the target that is then renamed over it,
 * so a reader finds the old content or the new, not a half-written mix. An interrupted write can
 * leave its temporary behind, which RemoveLeftoverTemporaries clears from the data folder. The
 * folder and the crash switch are process-wide state.
 */
#include "engine/io/Files.h"

#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"
#include "engine/platform/Browser.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Lumora::Engine {
namespace {
fs::path DefaultDataDir() {
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "lumora";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / "lumora";
    return fs::current_path() / "lumora-data";
}
fs::path& DataDirRef() {
    // The environment is read once, at first use; later changes to it have no effect, only
    // SetDataDir does.
    static fs::path dir = DefaultDataDir();
    return dir;
}
bool& CrashBeforeRename() {
    static bool on = false;
    return on;
}
} // namespace

const fs::path& Files::DataDir() { return DataDirRef(); }
void Files::SetDataDir(const fs::path& dir) { DataDirRef() = dir; }

std::optional<fs::path> Files::Resolve(std::string_view name) {
    fs::path rel(name);
    if (name.empty() || rel.is_absolute() || rel.has_root_name()) {
        Log::Error("Refusing file name outside the data folder: " + std::string(name));
        return std::nullopt;
    }
    // Compares whole path pieces: "a..b" passes, while "a/../b" is refused even though it would
    // end up inside the folder.
    for (auto& piece : rel)
        if (piece == "..") {
            Log::Error("Refusing file name outside the data folder: " + std::string(name));
            return std::nullopt;
        }
    return DataDir() / rel;
}

bool Files::Exists(std::string_view name) {
    auto p = Resolve(name);
    std::error_code ec;
    return p && fs::is_regular_file(*p, ec);
}

std::optional<std::string> Files::ReadFile(const fs::path& path) { return ReadWholeFile(path); }

std::optional<std::string> Files::ReadAllText(std::string_view name) {
    auto p = Resolve(name);
    if (!p) return std::nullopt;
    return ReadFile(*p);
}

bool Files::WriteFileAtomic(const fs::path& path, std::string_view text, std::string* why) {
    std::error_code ec;
    // An error here is not checked: if the folder is still missing, the open below fails and
    // reports it.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    fs::path tmp = path;
    // Same folder as the target, hence normally the same file system, which rename needs to
    // replace the file in one step.
    tmp += kTemporarySuffix;
    // The system's reason, taken before cleaning up can change errno.
    auto fail = [&](const char* what) {
        if (why) *why = std::strerror(errno);
        fs::remove(tmp, ec);
        Log::Error(what + path.string());
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("Could not write ");
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        // write may take fewer bytes than asked: of 10000 it might take 4096, and the loop goes on
        // with the other 5904.
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            // close can overwrite errno, so the write's own reason is kept across it for `fail`.
            int err = errno;
            ::close(fd);
            errno = err;
            return fail("Could not write ");
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a power cut could leave the new
    // name on an empty or partial file.
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        errno = err;
        return fail("Could not flush ");
    }
    if (::close(fd) != 0) return fail("Could not flush ");
    // Returns without `fail`, so the temporary stays on disk as it would after a real crash.
    if (CrashBeforeRename()) {
        if (why) *why = "stopped before the rename (test hook)";
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("Could not replace ");
    // Make the rename itself durable.
    if (path.has_parent_path()) {
        int dfd = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Best effort: the new file is already in place, so a folder that cannot be opened or
        // synced does not turn the result into a failure.
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    Browser::Persist();
    return true;
}

bool Files::WriteAllText(std::string_view name, std::string_view text) {
    auto p = Resolve(name);
    return p && WriteFileAtomic(*p, text);
}

bool Files::Remove(std::string_view name) {
    auto p = Resolve(name);
    std::error_code ec;
    bool removed = p && fs::remove(*p, ec);
    if (removed) Browser::Persist();
    return removed;
}

bool Files::Copy(std::string_view from, std::string_view to) {
    auto text = ReadAllText(from);
    // The whole content passes through memory, so the destination gets the same atomic replacement
    // as any other write.
    return text && WriteAllText(to, *text);
}

std::optional<std::uintmax_t> Files::Size(std::string_view name) {
    auto p = Resolve(name);
    std::error_code ec;
    if (!p) return std::nullopt;
    auto size = fs::file_size(*p, ec);
    // On failure file_size returns the largest uintmax_t, which must not pass for a size.
    if (ec) return std::nullopt;
    return size;
}

std::vector<std::string> Files::RemoveLeftoverTemporaries() {
    std::vector<std::string> removed;
    std::error_code ec;
    // Looks at the folder itself, not its subfolders; a missing folder sets `ec` and gives an
    // empty list. Must not run during a write, whose temporary it would delete.
    for (fs::directory_iterator it(DataDir(), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() <= kTemporarySuffix.size() || !name.ends_with(kTemporarySuffix)) continue;
        // Separate from `ec`, which the loop condition tests: one unreadable or stubborn entry is
        // skipped without ending the scan.
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        std::error_code rmEc;
        if (fs::remove(it->path(), rmEc)) {
            Log::Info("Removed " + name + ", left by an interrupted write");
            removed.push_back(name);
        }
    }
    std::sort(removed.begin(), removed.end());
    return removed;
}

std::optional<std::string> Files::SetAside(std::string_view name) {
    auto p = Resolve(name);
    std::error_code ec;
    if (!p || !fs::exists(*p, ec)) return std::nullopt;
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    for (int i = 0;; ++i) {
        std::string aside = std::string(name) + ".bad-" + std::to_string(stamp) + (i ? "-" + std::to_string(i) : "");
        auto q = DataDir() / aside;
        // rename would replace an existing file, so a taken name moves on to the next:
        // "a.bad-1000", then "a.bad-1000-1", "a.bad-1000-2".
        if (fs::exists(q, ec)) continue;
        fs::rename(*p, q, ec);
        if (ec) {
            Log::Error("Could not set aside " + p->string() + ": " + ec.message());
            return std::nullopt;
        }
        Browser::Persist();
        return aside;
    }
}

void Files::SimulateCrashBeforeRename(bool on) { CrashBeforeRename() = on; }

} // namespace Lumora::Engine
