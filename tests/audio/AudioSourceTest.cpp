// The engine's audio layer in the silent back end: clip lengths, how long a
// source reports playing, and where its position is after time, pauses, seeks
// and a frozen game clock.
#include "audio/AudioTestSupport.h"

#include <cstdlib>

namespace Lumora::AudioTests {
namespace {

using namespace Engine;

class AudioSourceTest : public AudioTest {};

TEST_F(AudioSourceTest, ClipLengthComesFromTheFile) {
    struct Case {
        const char* path;
        double seconds;
    };
    // Effects are 44.1 kHz mono, the music 22.05 kHz mono: both rates must give seconds.
    for (const Case& c : {Case{"Sounds/Jump", 0.24}, Case{"Sounds/Land", 0.18}, Case{"Sounds/Note_A4", 0.85},
                          Case{"Sounds/BGMusic", 40.0}}) {
        auto clip = AudioClip::Load(c.path);
        ASSERT_NE(clip, nullptr) << c.path;
        EXPECT_NEAR(clip->length(), c.seconds, 1e-6) << c.path;
    }
}

TEST_F(AudioSourceTest, ClipsAreCachedByPathAndNamedAfterTheFile) {
    auto a = AudioClip::Load("Sounds/Jump");
    auto b = AudioClip::Load("Sounds/Jump");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->name(), "Jump");
    EXPECT_EQ(a->path(), "Sounds/Jump");
}

TEST_F(AudioSourceTest, MissingOrUnreadableClipIsNullAndLogged) {
    LogCapture log;
    EXPECT_EQ(AudioClip::Load("Sounds/NoSuchSound"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio clip not found: Sounds/NoSuchSound"));
    // A JSON file is found by the same path rules but is no sound.
    EXPECT_EQ(AudioClip::Load("Singletons/SoundManager"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio clip Singletons/SoundManager could not be read"));
}

TEST_F(AudioSourceTest, OneShotPlaysForTheClipLengthThenStops) {
    auto& src = MakeSource("Sounds/Jump"); // 0.24 s
    src.Play();
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_DOUBLE_EQ(src.time(), 0);
    Advance(0.2);
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_NEAR(src.time(), 0.2, 1e-6);
    Advance(0.05);
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_DOUBLE_EQ(src.time(), 0);
    // It can be played again after it ended.
    src.Play();
    EXPECT_TRUE(src.IsPlaying());
}

TEST_F(AudioSourceTest, LoopWrapsAndKeepsPlaying) {
    auto& src = MakeSource("Sounds/BGMusic", true); // 40 s
    src.Play();
    Advance(45);
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_NEAR(src.time(), 5, 1e-6);
}

TEST_F(AudioSourceTest, PositionFollowsUnscaledTimeWhileTheGameIsFrozen) {
    auto& src = MakeSource("Sounds/BGMusic", true);
    src.Play();
    Advance(1);
    world->SetTimeScale(0);
    Advance(2.5);
    EXPECT_NEAR(world->time(), 1, 1e-6); // the game clock stood still
    EXPECT_NEAR(src.time(), 3.5, 1e-6);
    EXPECT_TRUE(src.IsPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseContinues) {
    auto& src = MakeSource("Sounds/BGMusic", true);
    src.Play();
    Advance(2);
    src.Pause();
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_TRUE(src.IsPaused());
    Advance(10);
    EXPECT_NEAR(src.time(), 2, 1e-6);
    src.UnPause();
    Advance(1);
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_NEAR(src.time(), 3, 1e-6);
}

TEST_F(AudioSourceTest, PausedOneShotDoesNotRunOutWhilePaused) {
    auto& src = MakeSource("Sounds/Jump"); // 0.24 s
    src.Play();
    Advance(0.1);
    src.Pause();
    Advance(1);
    src.UnPause();
    EXPECT_TRUE(src.IsPlaying());
    Advance(0.1);
    EXPECT_TRUE(src.IsPlaying());
    Advance(0.05);
    EXPECT_FALSE(src.IsPlaying());
}

TEST_F(AudioSourceTest, SetTimeMovesThePositionInEveryState) {
    auto& src = MakeSource("Sounds/BGMusic", true);
    // Stopped: the next Play starts there.
    src.SetTime(12);
    EXPECT_DOUBLE_EQ(src.time(), 12);
    src.Play();
    Advance(1);
    EXPECT_NEAR(src.time(), 13, 1e-6);
    // Playing: continues from there.
    src.SetTime(30);
    Advance(0.5);
    EXPECT_NEAR(src.time(), 30.5, 1e-6);
    // Paused: resumes from there.
    src.Pause();
    src.SetTime(39.5);
    EXPECT_NEAR(src.time(), 39.5, 1e-6);
    src.UnPause();
    Advance(1);
    EXPECT_NEAR(src.time(), 0.5, 1e-6); // wrapped round the loop
    // Stop forgets the position; Play restarts from the beginning.
    src.Stop();
    EXPECT_DOUBLE_EQ(src.time(), 0);
    src.Play();
    EXPECT_DOUBLE_EQ(src.time(), 0);
}

TEST_F(AudioSourceTest, PlayRestartsAPlayingSource) {
    auto& src = MakeSource("Sounds/BGMusic", true);
    src.Play();
    Advance(3);
    src.Play();
    EXPECT_DOUBLE_EQ(src.time(), 0);
    EXPECT_TRUE(src.IsPlaying());
}

TEST_F(AudioSourceTest, DeactivatingOrDestroyingStopsTheSound) {
    auto& a = MakeSource("Sounds/BGMusic", true);
    a.Play();
    a.gameObject().SetActive(false);
    EXPECT_FALSE(a.IsPlaying());
    a.gameObject().SetActive(true);
    EXPECT_FALSE(a.IsPlaying()) << "playOnAwake is off by default";

    auto& b = MakeSource("Sounds/BGMusic", true);
    b.Play();
    Handle<AudioSource> hb(b);
    world->Destroy(&b.gameObject());
    EXPECT_FALSE(hb);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenActivated) {
    auto& go = world->CreateObject("Music");
    go.SetActive(false);
    auto& src = go.AddComponent<AudioSource>();
    src.SetClip(AudioClip::Load("Sounds/BGMusic"));
    src.playOnAwake = true;
    EXPECT_FALSE(src.IsPlaying());
    go.SetActive(true);
    EXPECT_TRUE(src.IsPlaying());
}

TEST_F(AudioSourceTest, PlayIsRefusedWhenInactiveOrWithoutClip) {
    LogCapture log;
    auto& src = MakeSource("Sounds/Jump");
    src.gameObject().SetActive(false);
    src.Play();
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Can not play a disabled audio source"));

    auto& none = MakeSource("Sounds/Jump");
    none.SetClip(nullptr);
    none.Play();
    EXPECT_FALSE(none.IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no clip to play"));
}

TEST_F(AudioSourceTest, ChangingClipOrLoopWhilePlaying) {
    auto& src = MakeSource("Sounds/BGMusic", true);
    src.Play();
    Advance(1);
    // Turning the loop off keeps the place; the sound then ends at the clip's end.
    src.SetLoop(false);
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_NEAR(src.time(), 1, 1e-6);
    Advance(39.1);
    EXPECT_FALSE(src.IsPlaying());
    // A new clip stops the old one.
    src.Play();
    src.SetClip(AudioClip::Load("Sounds/Jump"));
    EXPECT_FALSE(src.IsPlaying());
}

TEST_F(AudioSourceTest, NoDeviceFallsBackToSilentWithOneWarning) {
    // Under the dummy driver there is nothing to hear: the system must not keep
    // its own clock on it.
    const char* old = std::getenv("SDL_AUDIODRIVER");
    std::string saved = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    LogCapture log;
    AudioSystem::Get().Configure(AudioConfig{});
    EXPECT_EQ(AudioSystem::Get().Backend(), AudioBackend::Silent);
    EXPECT_EQ(log.Count("sound runs silent"), 1);
    EXPECT_EQ(AudioSystem::Get().ChannelCount(), 0);
    // Sources still keep time.
    auto& src = MakeSource("Sounds/Jump");
    src.Play();
    EXPECT_TRUE(src.IsPlaying());
    Advance(0.3);
    EXPECT_FALSE(src.IsPlaying());
    if (old)
        ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");
    AudioSystem::UseSilentBackend();
}

TEST_F(AudioSourceTest, ReopeningTheBackEndStopsWhatWasPlaying) {
    auto& src = MakeSource("Sounds/BGMusic", true);
    src.Play();
    AudioSystem::UseSilentBackend(); // closes and reopens
    EXPECT_FALSE(src.IsPlaying());
}

// ---------------------------------------------------------------- haptics

TEST_F(AudioSourceTest, HapticsLogKeepsTheLatestRequestsInOrder) {
    for (size_t i = 0; i < Haptics::kRecentCapacity; ++i) Haptics::Selection();
    Haptics::Impact(Haptics::ImpactStyle::Heavy);
    Haptics::Vibrate();
    const auto& recent = Haptics::Recent();
    ASSERT_EQ(recent.size(), Haptics::kRecentCapacity);
    EXPECT_EQ(recent[recent.size() - 2], Haptics::ImpactRequest(Haptics::ImpactStyle::Heavy));
    EXPECT_EQ(recent.back(), Haptics::VibrateRequest());
    EXPECT_FALSE(recent.back().rumbled) << "no controller is attached in tests";
}

} // namespace
} // namespace Lumora::AudioTests
