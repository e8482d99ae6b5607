#pragma once
// Logging with four levels and pluggable sinks. The game's log texts are part of
// its behaviour (tests assert on them), so sinks receive the exact message.
//
// Debug is for developer traces (a line per contact, per call across the
// channel bridge): sinks get them as every other line, standard error only
// when its level is lowered to Debug (a debug build or --debug does that).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Lumora::Engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Returns an id for RemoveSink. The default stderr sink can be muted.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetStderrEnabled(bool enabled);
    static bool StderrEnabled();
    // Lowest level that reaches stderr (sinks always get everything); Info
    // until set.
    static void SetStderrLevel(LogLevel level);
    static LogLevel StderrLevel();

    // Misuse that a developer must look at (pool errors) asks for a debugger
    // break. Tests install a hook to observe it; the default does nothing.
    static void RequestDebugBreak();
    static void SetDebugBreakHook(std::function<void()> hook);
    static int DebugBreakCount();
};

// Collects every line written while it lives. For tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { _lines.clear(); }

private:
    int _id;
    std::vector<LogLine> _lines;
};

} // namespace Lumora::Engine
