#pragma once
// The local event log: each event appended to "analytics.jsonl" in the data
// folder as one line of JSON,
//   {"seq":12,"time":"2026-12-24T00:51:07.042Z","event":"missionStarted","payload":{...}}
// with a sequence number that keeps counting across runs (it continues from the
// last whole line in the file) and the wall-clock time in UTC.
//
// Lines are never torn by the writer: each goes out in one write() on a file
// opened for appending; a short or failed write is cut back off the file. What a
// crash or power loss can still leave is a partial last line, so on opening the
// writer cuts the file back to its last newline, and the reader skips a last
// line without one (and any line that is not an event).
//
// It never blocks the game on the disk (no flush to the device per line; the
// kernel writes back) and never throws: when the file cannot be opened or a
// write fails (a full disk, a read-only folder) it logs one error and switches
// itself off for the rest of the run.
//
// POSIX calls rather than iostreams: they give one write per line, the error
// number of a failed write, and truncation, which streams do not.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/analytics/AnalyticsSink.h"

namespace Lumora::Analytics {

class JsonLinesSink final : public AnalyticsSink {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // Opens (creating the folder and file when needed) and repairs a torn end.
    explicit JsonLinesSink(std::filesystem::path file);
    ~JsonLinesSink() override;
    JsonLinesSink(const JsonLinesSink&) = delete;
    JsonLinesSink& operator=(const JsonLinesSink&) = delete;

    void Deliver(std::string_view eventName, const AnalyticsPayload& payload) override;

    bool Active() const { return _fd >= 0; }
    uint64_t NextSequence() const { return _nextSeq; }
    const std::filesystem::path& File() const { return _file; }

    // One line as the log writes it.
    static std::string FormatLine(uint64_t seq, int64_t unixMillis, std::string_view eventName,
                                  const AnalyticsPayload& payload);

private:
    void SwitchOff(const std::string& why);
    std::filesystem::path _file;
    int _fd = -1;
    uint64_t _nextSeq = 1;
    int64_t _size = 0; // bytes of whole lines in the file
};

// An event as read back from a log.
struct LoggedEvent {
    uint64_t seq = 0;
    std::string time;
    std::string event;
    std::string payloadJson; // the payload object as JSON text
};

// The whole lines of a log that are events; a partial last line and lines that
// do not parse are skipped. Empty when the file cannot be read.
std::vector<LoggedEvent> ReadEventLog(const std::filesystem::path& file);
std::vector<LoggedEvent> ParseEventLog(std::string_view text);

} // namespace Lumora::Analytics
