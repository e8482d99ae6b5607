// Feedback kinds to vibration requests, per platform and switch.
#include "audio/AudioTestSupport.h"

#include <algorithm>

#include "game/audio/HapticFeedback.h"

namespace Lumora::AudioTests {
namespace {

using namespace Engine;
using H = Haptics;

// Each feedback kind is reduced to the list of requests it leaves in the haptics log, and that
// whole list is compared, so a missing vibration fails just as an extra one does. The tests vary
// two shared settings, the platform and the player's vibration switch. The base fixture resets
// both around each test, which keeps one test's platform from reaching the next. The last test
// uses no fixture, because it only checks the patterns computed from requests.
class HapticFeedbackTest : public AudioTest {
protected:
    // The base set-up resets the player data, so the switch has to be turned on after it.
    void SetUp() override {
        AudioTest::SetUp();
        Player().vibrateEnabled(true);
    }
    static constexpr UIFeedbackType kAll[] = {
        UIFeedbackType::None,        UIFeedbackType::Selection, UIFeedbackType::ImpactLight,
        UIFeedbackType::ImpactMedium, UIFeedbackType::ImpactHeavy, UIFeedbackType::Success,
        UIFeedbackType::Warning,     UIFeedbackType::Error,
    };
    // The requests one Generate call makes.
    static std::vector<H::Request> Requests(UIFeedbackType type) {
        // The log is shared and keeps growing, so without this the requests of earlier kinds would
        // be counted with this one.
        H::ClearRecent();
        HapticFeedback::Generate(type);
        return H::Recent();
    }
};

TEST_F(HapticFeedbackTest, DesktopMapsEachKind) {
    struct Case {
        UIFeedbackType type;
        H::Request request;
    };
    const Case cases[] = {
        {UIFeedbackType::ImpactLight, H::ImpactRequest(H::ImpactStyle::Light)},
        {UIFeedbackType::ImpactMedium, H::ImpactRequest(H::ImpactStyle::Medium)},
        {UIFeedbackType::ImpactHeavy, H::ImpactRequest(H::ImpactStyle::Heavy)},
        {UIFeedbackType::Success, H::NotificationRequest(H::NotificationType::Success)},
        {UIFeedbackType::Warning, H::NotificationRequest(H::NotificationType::Warning)},
        {UIFeedbackType::Error, H::NotificationRequest(H::NotificationType::Error)},
        {UIFeedbackType::Selection, H::SelectionRequest()},
        {static_cast<UIFeedbackType>(42), H::SelectionRequest()}, // any other kind: a selection tick
    };
    for (const Case& c : cases)
        EXPECT_EQ(Requests(c.type), std::vector<H::Request>{c.request}) << static_cast<int>(c.type);
}

TEST_F(HapticFeedbackTest, AndroidGivesTheDefaultVibrationForEveryKind) {
    BuildInfo::Platform() = RuntimePlatform::Android;
    for (UIFeedbackType t : kAll) {
        // None must stay silent here too; the other seven kinds all collapse into the same plain
        // request.
        auto expected = t == UIFeedbackType::None ? std::vector<H::Request>{}
                                                  : std::vector<H::Request>{H::VibrateRequest()};
        EXPECT_EQ(Requests(t), expected) << static_cast<int>(t);
    }
}

TEST_F(HapticFeedbackTest, NoneOrVibrationOffNeverVibrates) {
    for (RuntimePlatform p : {RuntimePlatform::Desktop, RuntimePlatform::Android, RuntimePlatform::IPhone}) {
        BuildInfo::Platform() = p;
        EXPECT_TRUE(Requests(UIFeedbackType::None).empty());
        Player().vibrateEnabled(false);
        for (UIFeedbackType t : kAll) EXPECT_TRUE(Requests(t).empty()) << static_cast<int>(t);
        // Back on before the next platform, or its check of None would pass merely because
        // vibration is off.
        Player().vibrateEnabled(true);
    }
}

// A browser's vibration takes on/off milliseconds: every kind must make a
// pattern it accepts (starting and ending on a pulse, nothing zero or long
// enough to feel like a fault), each kind its own, heavier impacts longer.
TEST(HapticPatternTest, EveryRequestVibratesDistinctlyInABrowser) {
    const H::Request all[] = {H::ImpactRequest(H::ImpactStyle::Light),
                              H::ImpactRequest(H::ImpactStyle::Medium),
                              H::ImpactRequest(H::ImpactStyle::Heavy),
                              H::NotificationRequest(H::NotificationType::Success),
                              H::NotificationRequest(H::NotificationType::Warning),
                              H::NotificationRequest(H::NotificationType::Error),
                              H::SelectionRequest(),
                              H::VibrateRequest()};
    std::vector<std::vector<int>> seen;
    for (const auto& r : all) {
        auto p = H::VibrationPattern(r);
        ASSERT_FALSE(p.empty());
        // Entries alternate pulse, pause, pulse, so an odd count ends on a pulse: {20} or {20, 40,
        // 20} would pass, {20, 40} would not.
        EXPECT_EQ(p.size() % 2, 1u) << "ends on a pulse";
        int total = 0;
        for (int ms : p) {
            EXPECT_GT(ms, 0);
            total += ms;
        }
        // The total includes the pauses, so it bounds the whole time from first pulse to last.
        EXPECT_LE(total, 400);
        // Whole patterns are compared, so two kinds may share a first pulse as long as the rest
        // differs.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), p), 0) << "each kind feels different";
        seen.push_back(p);
    }
    // Only the first pulse is compared; taking [0] is fine because the loop above ends the test on
    // an empty pattern.
    auto pulse = [](H::ImpactStyle s) { return H::VibrationPattern(H::ImpactRequest(s))[0]; };
    EXPECT_LT(pulse(H::ImpactStyle::Light), pulse(H::ImpactStyle::Medium));
    EXPECT_LT(pulse(H::ImpactStyle::Medium), pulse(H::ImpactStyle::Heavy));
    EXPECT_LT(H::VibrationPattern(H::SelectionRequest())[0], pulse(H::ImpactStyle::Light));
}

} // namespace
} // namespace Lumora::AudioTests
