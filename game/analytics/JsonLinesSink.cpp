#include "game/analytics/JsonLinesSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace Lumora::Analytics {

namespace {

std::string IsoTime(int64_t unixMillis) {
    std::time_t secs = static_cast<std::time_t>(unixMillis / 1000);
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(unixMillis % 1000));
    return buf;
}

int64_t NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The highest sequence number among the event lines, 0 when there are none.
uint64_t LastSequence(std::string_view text) {
    uint64_t last = 0;
    for (auto& e : ParseEventLog(text)) last = std::max(last, e.seq);
    return last;
}

} // namespace

std::string JsonLinesSink::FormatLine(uint64_t seq, int64_t unixMillis, std::string_view eventName,
                                      const AnalyticsPayload& payload) {
    nlohmann::ordered_json j;
    j["seq"] = seq;
    j["time"] = IsoTime(unixMillis);
    j["event"] = std::string(eventName);
    // Payload text is already valid JSON; the replace handler keeps a bad byte
    // in a name from throwing.
    std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line.pop_back(); // the closing brace
    line += ",\"payload\":" + payload.ToJson() + "}\n";
    return line;
}

JsonLinesSink::JsonLinesSink(std::filesystem::path file) : _file(std::move(file)) {
    std::error_code ec;
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), ec);
    _fd = ::open(_file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (_fd < 0) {
        SwitchOff(std::strerror(errno));
        return;
    }
    struct stat st{};
    if (::fstat(_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        SwitchOff("not a regular file");
        return;
    }
    // Only the end of the file matters: where its last whole line ends, and that
    // line's sequence number. Read the tail, and more only for a very long line.
    const int64_t fileSize = static_cast<int64_t>(st.st_size);
    int64_t tailStart = fileSize;
    std::string tail;
    size_t lastNewline = std::string::npos;
    for (int64_t chunk = 64 * 1024; lastNewline == std::string::npos && tailStart > 0; chunk *= 4) {
        tailStart = std::max<int64_t>(0, fileSize - chunk);
        tail.resize(static_cast<size_t>(fileSize - tailStart));
        ssize_t got = ::pread(_fd, tail.data(), tail.size(), static_cast<off_t>(tailStart));
        if (got != static_cast<ssize_t>(tail.size())) {
            SwitchOff(got < 0 ? std::strerror(errno) : "could not read the end of the file");
            return;
        }
        lastNewline = tail.rfind('\n');
    }
    int64_t whole = lastNewline == std::string::npos ? 0 : tailStart + static_cast<int64_t>(lastNewline) + 1;
    // Cut a partial last line (a crash mid-line) so the next line starts clean.
    if (whole < fileSize && ::ftruncate(_fd, static_cast<off_t>(whole)) != 0) {
        SwitchOff(std::strerror(errno));
        return;
    }
    _size = whole;
    // The tail's first line may be cut short; it does not parse and is skipped.
    if (lastNewline != std::string::npos) _nextSeq = LastSequence(std::string_view(tail).substr(0, lastNewline + 1)) + 1;
}

JsonLinesSink::~JsonLinesSink() {
    if (_fd >= 0) ::close(_fd);
}

void JsonLinesSink::SwitchOff(const std::string& why) {
    Engine::Log::Error("Analytics log " + _file.string() + " switched off: " + why);
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

void JsonLinesSink::Deliver(std::string_view eventName, const AnalyticsPayload& payload) {
    if (_fd < 0) return;
    std::string line;
    try {
        line = FormatLine(_nextSeq, NowMillis(), eventName, payload);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Analytics event not logged: ") + e.what());
        return;
    }
    ssize_t n;
    do {
        n = ::write(_fd, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(line.size())) {
        _size += n;
        ++_nextSeq;
        return;
    }
    std::string why = n < 0 ? std::strerror(errno) : "short write (disk full?)";
    // Take a partial line back off, so the file still ends on a whole line.
    if (n > 0 && ::ftruncate(_fd, static_cast<off_t>(_size)) != 0) why += "; the last line may be partial";
    SwitchOff(why);
}

std::vector<LoggedEvent> ParseEventLog(std::string_view text) {
    std::vector<LoggedEvent> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) break; // a partial last line
        auto j = nlohmann::json::parse(text.substr(start, end - start), nullptr, false);
        start = end + 1;
        if (!j.is_object() || !j.contains("seq") || !j["seq"].is_number_unsigned() || !j.contains("event") ||
            !j["event"].is_string() || !j.contains("payload") || !j["payload"].is_object())
            continue;
        LoggedEvent e;
        e.seq = j["seq"].get<uint64_t>();
        e.event = j["event"].get<std::string>();
        if (j.contains("time") && j["time"].is_string()) e.time = j["time"].get<std::string>();
        e.payloadJson = j["payload"].dump();
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<LoggedEvent> ReadEventLog(const std::filesystem::path& file) {
    auto text = Engine::Files::ReadFile(file);
    return text ? ParseEventLog(*text) : std::vector<LoggedEvent>{};
}

} // namespace Lumora::Analytics
