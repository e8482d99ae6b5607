/*
 * Sends each log line to standard error and to a set of registered sinks, all kept in one
 * process-wide state. A write first passes the standard error switch and level, then goes to the
 * sinks whatever that level is. LogCapture is one such sink: it registers on construction, stores
 * copies of the lines and unregisters on destruction.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace Lumora::Engine {
namespace {
struct LogState {
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool stderrEnabled = true;
    LogLevel stderrLevel = LogLevel::Info;
    std::function<void()> breakHook;
    int breakCount = 0;
};
// Built on the first call, so logging from another file's static initialiser still finds a ready
// state.
LogState& State() {
    static LogState s;
    return s;
}
const char* Prefix(LogLevel l) {
    switch (l) {
    case LogLevel::Debug: return "[debug] ";
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
    }
    return "";
}
} // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    if (s.stderrEnabled && level >= s.stderrLevel)
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    // Copy so a sink may remove itself while being called.
    auto sinks = s.sinks;
    // Runs in ascending id order, which is the order of registration; a sink removed by an earlier
    // one during this write still gets this line.
    for (auto& [id, sink] : sinks) sink(level, text);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    // Ids count up from 1 and are not reused after removal, so a stale id cannot remove a later
    // sink.
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}
void Log::RemoveSink(int id) { State().sinks.erase(id); }
void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }
bool Log::StderrEnabled() { return State().stderrEnabled; }
void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }
LogLevel Log::StderrLevel() { return State().stderrLevel; }

void Log::RequestDebugBreak() {
    auto& s = State();
    // Counted even when no hook is installed.
    ++s.breakCount;
    if (s.breakHook) s.breakHook();
}
void Log::SetDebugBreakHook(std::function<void()> hook) { State().breakHook = std::move(hook); }
int Log::DebugBreakCount() { return State().breakCount; }

LogCapture::LogCapture() {
    _id = Log::AddSink([this](LogLevel l, std::string_view t) { _lines.push_back({l, std::string(t)}); });
}
LogCapture::~LogCapture() { Log::RemoveSink(_id); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (auto& l : _lines)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}
// Counts matching lines, not occurrences: a line "a a" adds 1 for "a".
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : _lines)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace Lumora::Engine
