// The channel bridge: its log lines and answers in test mode, when it calls the
// host, and how host messages reach the waiting callbacks.
#include <gtest/gtest.h>

#include "support/DataTestSupport.h"
#include "engine/core/Log.h"
#include "game/platform/ChannelBridge.h"

namespace Lumora::DataTests {
namespace {

using Engine::LogCapture;
using Lumora::Platform::HostArg;

// Records every call by name and answers with preset values.
class FakeHost : public Lumora::Platform::IChannelHost {
public:
    struct CallRecord {
        std::string method;
        std::vector<HostArg> args;
    };
    std::vector<CallRecord> calls;
    // The preset answers differ from what a fresh bridge holds (status 0, order false, channel
    // xiaomi), so a getter that returned its own field instead of asking the host would show up.
    int intAnswer = 7;
    bool boolAnswer = true;
    std::string stringAnswer = "answer";

    // The three asking calls take no arguments, so their records hold an empty list. All four
    // kinds of call share one list, which keeps the order across kinds.
    int CallInt(const std::string& m) override {
        calls.push_back({m, {}});
        return intAnswer;
    }
    bool CallBool(const std::string& m) override {
        calls.push_back({m, {}});
        return boolAnswer;
    }
    std::string CallString(const std::string& m) override {
        calls.push_back({m, {}});
        return stringAnswer;
    }
    // Only records and never answers back, so a video or payment request stays open until the test
    // sends a message itself.
    void Call(const std::string& m, const std::vector<HostArg>& args) override { calls.push_back({m, args}); }
    std::vector<std::string> Methods() const {
        std::vector<std::string> out;
        for (auto& c : calls) out.push_back(c.method);
        return out;
    }
};

// Puts a fresh fake host into the bridge's static state for each test. The test shares ownership
// of it and can read the recorded calls afterwards.
class Bridge : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        host = std::make_shared<FakeHost>();
        Constant::SetHost(host);
    }
    void TearDown() override {
        Constant::SetHost(nullptr);
        // A test may have stored a lambda that captures its own locals by reference. Those are
        // gone by now, so the static must not keep it.
        Constant::quitApplication = nullptr;
        DataTest::TearDown();
    }
    // Keeps the text and drops the level. Comparing the whole vector also checks the number of
    // lines and their order.
    std::vector<std::string> Texts(const LogCapture& log) {
        std::vector<std::string> out;
        for (auto& l : log.Lines()) out.push_back(l.text);
        return out;
    }
    std::shared_ptr<FakeHost> host;
};

TEST_F(Bridge, CreationLogsAndTheFirstBridgeBecomesTheInstance) {
    LogCapture log;
    {
        Constant first;
        Constant second;
        // The second bridge logs its start too but does not take the place of the first.
        EXPECT_EQ(Constant::instance, &first);
        EXPECT_EQ(log.Count("Constant Start"), 2);
    }
    EXPECT_EQ(Constant::instance, nullptr);
}

// One row per operation. Results are turned into strings so that int, bool, string and void
// operations fit one table; a void one gives "". An empty logged list means that no line at all
// may appear.
struct OpCase {
    const char* what;
    std::function<std::string(Constant&)> op;
    std::string result;
    std::vector<std::string> logged;
};

std::string Str(bool b) { return b ? "true" : "false"; }

TEST_F(Bridge, TestModeAnswersAtOnceWithItsExactLogLines) {
    bool quit = false;
    Constant::quitApplication = [&] { quit = true; };
    // Each row states both the answer and the line, since one does not follow from the other:
    // getAge answers 18 while its line says 8. For openVideo and pay the result is a counter read
    // straight after the call, so "1" means the callback ran before the call returned.
    const OpCase cases[] = {
        {"getStatus", [](Constant& c) { return std::to_string(c.getStatus()); }, "0", {"getStatus0"}},
        {"getAdProj", [](Constant& c) { return Str(c.getAdProj()); }, "false", {"getAdProjTrue"}},
        {"getReward", [](Constant& c) { return Str(c.getReward()); }, "false", {"getReward：True"}},
        {"getOrder", [](Constant& c) { return Str(c.getOrder()); }, "false", {"getOrder：False"}},
        {"getChannel", [](Constant& c) { return c.getChannel(); }, "none", {"getChannel：xiaomi"}},
        {"getAge", [](Constant& c) { return std::to_string(c.getAge()); }, "18", {"getAge：8"}},
        {"getPlan", [](Constant& c) { return std::to_string(c.getPlan()); }, "0", {"getPlan0"}},
        {"getRuanZhu", [](Constant& c) { return c.getRuanZhu(); }, "", {"getRuanZhu"}},
        {"changeState", [](Constant& c) { c.changeState(3); return std::string(); }, "", {"changeState3"}},
        {"moreGame", [](Constant& c) { c.moreGame(); return std::string(); }, "", {"moreGame"}},
        {"clickYS is silent", [](Constant& c) { c.clickYS(); return std::string(); }, "", {}},
        {"clickKF is silent", [](Constant& c) { c.clickKF(); return std::string(); }, "", {}},
        {"wuchu is silent", [](Constant& c) { c.wuchu(); return std::string(); }, "", {}},
        {"showTip is silent", [](Constant& c) { c.showTip("hi"); return std::string(); }, "", {}},
        {"openVideo", [](Constant& c) { int n = 0; c.openVideo([&] { ++n; }); return std::to_string(n); }, "1",
         {"openVideo"}},
        {"pay", [](Constant& c) { int n = 0; c.pay(6, [&] { ++n; }); return std::to_string(n); }, "1", {"pay6"}},
    };
    // No row sets isTest, so this relies on a new bridge starting in test mode. Running on both
    // platforms shows that test mode wins over the platform.
    for (bool onAndroid : {false, true}) {
        Engine::BuildInfo::Platform() = onAndroid ? Engine::RuntimePlatform::Android : Engine::RuntimePlatform::Desktop;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (onAndroid ? " on Android" : " on desktop"));
            // Built before the capture starts, otherwise its "Constant Start" line would be the
            // first in every comparison. A new bridge per row also keeps values from carrying
            // over.
            Constant bridge;
            LogCapture log;
            EXPECT_EQ(c.op(bridge), c.result);
            EXPECT_EQ(Texts(log), c.logged);
        }
        Constant bridge;
        // Reset for each platform, so that the first pass cannot satisfy the second.
        quit = false;
        bridge.exit();
        EXPECT_TRUE(quit) << "exit quits in test mode";
    }
    EXPECT_TRUE(host->calls.empty()) << "test mode never calls the host";
}

// The platform is not set here, so the test counts on the fixture starting off Android.
TEST_F(Bridge, OffAndroidWithoutTestModeGettersGiveTheirFields) {
    Constant bridge;
    bridge.isTest = false;
    bridge.nAge = 12;
    bridge.sChannel = "store";
    bridge.bReward = false;
    LogCapture log;
    EXPECT_EQ(bridge.getAge(), 12);
    EXPECT_EQ(bridge.getChannel(), "store");
    EXPECT_FALSE(bridge.getReward());
    // bAdProj is not touched above, so this is its starting value, whereas test mode answers
    // false.
    EXPECT_TRUE(bridge.getAdProj());
    EXPECT_EQ(bridge.getRuanZhu(), Constant::kBuiltInRightsHolder);
    bridge.clickYS();
    bridge.showTip("hi");
    bridge.wuchu();
    bool watched = false;
    bridge.openVideo([&] { watched = true; });
    // With no host to wait for, the callback runs inside openVideo.
    EXPECT_TRUE(watched);
    // clickYS, showTip and wuchu, silent in test mode, do log here. The getters log the value held
    // in the field.
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"getAge：12", "getChannel：store", "getReward：False",
                                                    "getAdProjTrue", "getRuanZhu", "clickYS", "showTip：hi", "wuchu",
                                                    "openVideo"}));
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(Bridge, OnAndroidItCallsTheHostByNameAndKeepsTheAnswers) {
    Engine::BuildInfo::Platform() = Engine::RuntimePlatform::Android;
    Constant bridge;
    bridge.isTest = false;
    LogCapture log;
    EXPECT_EQ(bridge.getStatus(), 7);
    EXPECT_EQ(bridge.nStatus, 7);
    // The first call logs the held 0 and stores the host's 7. This second call therefore logs 7,
    // which shows that the answer was kept.
    EXPECT_EQ(bridge.getStatus(), 7);
    EXPECT_TRUE(bridge.getOrder());
    EXPECT_TRUE(bridge.bOrder);
    EXPECT_EQ(bridge.getChannel(), "answer");
    EXPECT_EQ(bridge.sChannel, "answer");
    EXPECT_EQ(bridge.getRuanZhu(), "answer");
    bridge.changeState(2);
    bridge.showTip("saved");
    bridge.clickKF();
    bridge.exit();
    // The log shows the value held before each call.
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"getStatus0", "getStatus7", "getOrder：False", "getChannel：xiaomi",
                                                    "getRuanZhu", "changeState2", "showTip：saved", "clickKF", "exit"}));
    // Calls go out under the method's own name, except clickKF, which reaches the host as
    // openDialog.
    EXPECT_EQ(host->Methods(), (std::vector<std::string>{"getStatus", "getStatus", "getOrder", "getChannel", "getRuanZhu",
                                                         "changeState", "showTip", "openDialog", "exit"}));
    // Indices 5, 6 and 7 are changeState, showTip and openDialog in the list just checked.
    EXPECT_EQ(host->calls[5].args, (std::vector<HostArg>{2}));
    // The literal is wrapped so that the expected variant surely holds a std::string.
    EXPECT_EQ(host->calls[6].args, (std::vector<HostArg>{std::string("saved")}));
    ASSERT_EQ(host->calls[7].args.size(), 2u);
    EXPECT_EQ(std::get<std::string>(host->calls[7].args[0]), "客服邮箱");
}

// Each request kind has one waiting callback. A new request replaces it, and an answer does not
// clear it, so a repeated message runs it again.
TEST_F(Bridge, OnlyTheLatestVideoRequestIsAnsweredAndItsListenerStays) {
    Engine::BuildInfo::Platform() = Engine::RuntimePlatform::Android;
    Constant bridge;
    bridge.isTest = false;
    RewardNode receiver;
    int first = 0, second = 0, paid = 0;
    bridge.openVideo([&] { ++first; });
    bridge.openVideo([&] { ++second; });
    EXPECT_EQ(first + second, 0) << "nothing until the host answers";
    bridge.pay(30, [&] { ++paid; });
    // Stops the test here if a call is lacking, because the next line indexes the third one.
    ASSERT_EQ(host->calls.size(), 3u);
    EXPECT_EQ(host->calls[2].args, (std::vector<HostArg>{30}));

    // Opened after the requests, so that it holds only the lines of the messages.
    LogCapture log;
    receiver.OnHostMessage("RewardSuccess");
    receiver.OnHostMessage("RewardSuccess");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    // Video and payment answers are kept apart: RewardSuccess must not complete the purchase.
    EXPECT_EQ(paid, 0);
    receiver.OnHostMessage("buySuccess");
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"RewardSuccess", "RewardSuccess", "buySuccess"}));

    // An unknown name is reported as an error that contains it.
    receiver.OnHostMessage("noSuchMessage");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "noSuchMessage"));
}

// Android without test mode makes the bridge really ask its host, here the desktop one. The
// answers equal those in the test mode table: 18, "none", false and "".
TEST_F(Bridge, TheDesktopHostAnswersAsTestModeDoes) {
    Constant::SetHost(std::make_shared<Lumora::Platform::DesktopChannelHost>());
    Engine::BuildInfo::Platform() = Engine::RuntimePlatform::Android;
    Constant bridge;
    bridge.isTest = false;
    RewardNode receiver;
    EXPECT_EQ(bridge.getAge(), 18);
    EXPECT_EQ(bridge.getChannel(), "none");
    EXPECT_FALSE(bridge.getReward());
    EXPECT_EQ(bridge.getRuanZhu(), "");
    int watched = 0, paid = 0;
    bridge.openVideo([&] { ++watched; });
    bridge.pay(1, [&] { ++paid; });
    // The test sends no message itself, so the callbacks must be set off by the host's own
    // handling of the requests.
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(paid, 1);
}

TEST_F(Bridge, ABudanMessageMarksTheOrderInThePreferences) {
    RewardNode receiver;
    LogCapture log;
    // Message name and argument are joined into one string, "budan" + "A17", used both as the log
    // line and as the preference key.
    receiver.OnHostMessage("budan", "A17");
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"budanA17"}));
    EXPECT_EQ(Engine::Prefs::GetInt("budanA17"), 1);
    // Another order's key stays unset and reads as 0, so the mark belongs to A17 alone.
    EXPECT_EQ(Engine::Prefs::GetInt("budanA18"), 0);
}

} // namespace
} // namespace Lumora::DataTests
