// The local event log: one whole JSON line per event with a sequence number
// that continues across runs, a torn end repaired on opening and skipped by the
// reader, and a full disk or an unwritable file switching the log off with one
// error, never an exception or a partial line.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "game/analytics/JsonLinesSink.h"
#include "game/analytics/LocalLog.h"
#include "support/TempGameData.h"

namespace Lumora {
namespace {

namespace fs = std::filesystem;
using Analytics::AnalyticsChannel;
using Analytics::AnalyticsPayload;
using Analytics::JsonLinesSink;
using Analytics::ParseEventLog;
using Analytics::ReadEventLog;
using Engine::LogCapture;
using Engine::LogLevel;

std::string ReadAll(const fs::path& p) { return Engine::Files::ReadFile(p).value_or(""); }
void WriteAll(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

AnalyticsPayload Sample(int i) {
    AnalyticsPayload p;
    p.Set("missionID", std::to_string(i)).Set("litPercent", i * 10).Set("isTutorial", false);
    return p;
}

class EventLogTest : public ::testing::Test {
protected:
    Testing::TempGameData data{"eventlog"};
    fs::path file = data.Dir() / JsonLinesSink::kFileName;
};

TEST_F(EventLogTest, EachEventIsOneWholeLineWithNamePayloadSequenceAndTime) {
    {
        JsonLinesSink sink(file);
        ASSERT_TRUE(sink.Active());
        sink.Deliver("missionStarted", Sample(1));
        sink.Deliver("missionFailed", Sample(2));
    }
    std::string text = ReadAll(file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    auto first = nlohmann::json::parse(text.substr(0, text.find('\n')));
    EXPECT_EQ(first["seq"], 1);
    EXPECT_EQ(first["event"], "missionStarted");
    EXPECT_EQ(first["payload"], nlohmann::json::parse(R"({"missionID":"1","litPercent":10,"isTutorial":false})"));
    // UTC wall clock, to the millisecond: 2026-12-24T00:51:07.042Z
    std::string t = first["time"];
    ASSERT_EQ(t.size(), 24u) << t;
    EXPECT_EQ(t[10], 'T');
    EXPECT_EQ(t.back(), 'Z');

    auto events = ReadEventLog(file);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].seq, 2u);
    EXPECT_EQ(events[1].event, "missionFailed");
}

TEST_F(EventLogTest, TheSequenceContinuesInTheNextRun) {
    {
        JsonLinesSink a(file);
        for (int i = 0; i < 3; ++i) a.Deliver("e", Sample(i));
    }
    JsonLinesSink b(file);
    EXPECT_EQ(b.NextSequence(), 4u);
    b.Deliver("e", Sample(9));
    auto events = ReadEventLog(file);
    ASSERT_EQ(events.size(), 4u);
    for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].seq, i + 1);
}

TEST_F(EventLogTest, ATornLastLineIsSkippedByTheReaderAndCutOffByTheNextWriter) {
    {
        JsonLinesSink a(file);
        a.Deliver("e", Sample(1));
        a.Deliver("e", Sample(2));
    }
    std::string whole = ReadAll(file);
    // A crash in the middle of the third line.
    WriteAll(file, whole + R"({"seq":3,"time":"2026-12-24T00:00:00.000Z","event":"missionSt)");
    EXPECT_EQ(ReadEventLog(file).size(), 2u);

    JsonLinesSink b(file);
    EXPECT_EQ(ReadAll(file), whole) << "the partial line is gone before anything is added";
    EXPECT_EQ(b.NextSequence(), 3u);
    b.Deliver("missionStarted", Sample(3));
    auto events = ReadEventLog(file);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].seq, 3u);
    EXPECT_EQ(events[2].event, "missionStarted");
}

TEST(EventLogReader, SkipsLinesThatAreNotEvents) {
    const std::string text = "{\"seq\":1,\"event\":\"a\",\"payload\":{}}\n"
                             "not json\n"
                             "{\"seq\":2,\"event\":\"b\"}\n"           // no payload
                             "[1,2,3]\n"
                             "{\"seq\":-4,\"event\":\"c\",\"payload\":{}}\n" // no sequence number
                             "{\"seq\":5,\"event\":\"d\",\"payload\":{\"k\":1}}\n"
                             "{\"seq\":6,\"event\":\"e\",\"payload\":{}}"; // no newline: partial
    auto events = ParseEventLog(text);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, "a");
    EXPECT_EQ(events[1].event, "d");
    EXPECT_EQ(events[1].payloadJson, R"({"k":1})");
    EXPECT_TRUE(ParseEventLog("").empty());
}

// The process's file-size limit stands in for a full disk: writes past it come
// back short, then fail, exactly as they do when the disk fills.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        _previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &_saved);
        rlimit r = _saved;
        r.rlim_cur = bytes;
        _ok = setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, _previousHandler);
    }
    bool Ok() const { return _ok; }

private:
    rlimit _saved{};
    void (*_previousHandler)(int) = nullptr;
    bool _ok = false;
};

TEST_F(EventLogTest, AFullDiskSwitchesTheLogOffOnceAndLeavesWholeLines) {
    JsonLinesSink sink(file);
    sink.Deliver("e", Sample(1));
    size_t oneLine = ReadAll(file).size();
    LogCapture log;
    {
        // Room for one more line and half of the next.
        FileSizeLimit full(static_cast<rlim_t>(oneLine * 2 + oneLine / 2));
        ASSERT_TRUE(full.Ok());
        for (int i = 2; i < 10; ++i) EXPECT_NO_THROW(sink.Deliver("e", Sample(i)));
    }
    EXPECT_FALSE(sink.Active());
    EXPECT_EQ(log.Count("switched off"), 1);
    std::string text = ReadAll(file);
    EXPECT_EQ(text.back(), '\n') << "the short write was taken back";
    auto events = ReadEventLog(file);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    // Switched off for good: more events go nowhere, quietly.
    sink.Deliver("e", Sample(11));
    EXPECT_EQ(ReadAll(file), text);
    EXPECT_EQ(log.Count("switched off"), 1);
}

TEST_F(EventLogTest, AFileThatCannotBeOpenedLogsOnceAndDropsEvents) {
    fs::path blocker = data.Dir() / "not-a-folder";
    WriteAll(blocker, "x");
    struct Case {
        const char* what;
        fs::path path;
    };
    fs::create_directories(data.Dir() / "a-folder.jsonl");
    const Case cases[] = {
        {"a folder in the way", data.Dir() / "a-folder.jsonl"},
        {"a file where the folder should be", blocker / "analytics.jsonl"},
        {"a device, not a file", "/dev/null"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        JsonLinesSink sink(c.path);
        EXPECT_FALSE(sink.Active()) << c.what;
        for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(sink.Deliver("e", Sample(i))) << c.what;
        EXPECT_EQ(log.Count("switched off"), 1) << c.what;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.path.string())) << c.what;
    }
}

// The switch: the command line or the remembered toggle turns the log on; the
// toggle applies at once and is kept for the next run.
TEST_F(EventLogTest, TheLocalLogFollowsTheCommandLineAndTheToggle) {
    using Analytics::LocalLog;
    auto isLog = [] { return dynamic_cast<JsonLinesSink*>(&AnalyticsChannel::Sink()) != nullptr; };
    LocalLog::Start(false);
    EXPECT_FALSE(LocalLog::IsOn());
    EXPECT_FALSE(isLog());
    LocalLog::Start(true);
    EXPECT_TRUE(isLog());
    AnalyticsChannel::Deliver("missionStarted", Sample(1));
    EXPECT_EQ(ReadEventLog(file).size(), 1u) << "into the data folder's analytics.jsonl";

    LocalLog::Set(false);
    EXPECT_FALSE(isLog());
    AnalyticsChannel::Deliver("missionStarted", Sample(2));
    EXPECT_EQ(ReadEventLog(file).size(), 1u);
    EXPECT_EQ(Engine::Prefs::GetInt(LocalLog::kPref), 0);

    LocalLog::Set(true);
    Engine::Prefs::Reload(); // the next run
    LocalLog::Start(false);
    EXPECT_TRUE(LocalLog::IsOn());
    AnalyticsChannel::Deliver("missionStarted", Sample(3));
    auto events = ReadEventLog(file);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].seq, 2u);
    LocalLog::Set(false);
}

// A channel that throws is caught at the channel, named in the log, and the
// game carries on.
TEST(AnalyticsChannel, ASinkThatThrowsDoesNotReachTheGame) {
    struct Throwing final : Analytics::AnalyticsSink {
        void Deliver(std::string_view, const AnalyticsPayload&) override { throw std::runtime_error("offline"); }
    };
    AnalyticsChannel::SetSink(std::make_unique<Throwing>());
    LogCapture log;
    EXPECT_NO_THROW(AnalyticsChannel::Deliver("missionStarted", Sample(1)));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "missionStarted: offline"));
    AnalyticsChannel::SetSink(nullptr);
    EXPECT_NE(dynamic_cast<Analytics::DroppingSink*>(&AnalyticsChannel::Sink()), nullptr) << "dropping by default";
}

} // namespace
} // namespace Lumora
