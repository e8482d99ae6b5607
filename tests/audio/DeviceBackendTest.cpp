// The device back end, on SDL's file-writing audio driver: real mixing channels
// and real samples, without speakers. These checks avoid tight timing; the
// position checks compare against the same wall clock with a loose margin.
#include "audio/AudioTestSupport.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

namespace Lumora::AudioTests {
namespace {

using namespace Engine;

class DeviceBackendTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        if (HasFatalFailure()) return;
        SaveEnv("SDL_AUDIODRIVER");
        SaveEnv("SDL_DISKAUDIOFILE");
        outFile = dataDir / "out.raw";
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", outFile.c_str(), 1);
        AudioSystem::Get().Configure(AudioConfig{});
        if (AudioSystem::Get().Backend() != AudioBackend::Device) GTEST_SKIP() << "SDL has no disk audio driver here";
    }
    void TearDown() override {
        world.reset(); // sources stop while the device is open
        AudioSystem::Get().SetMuted(false);
        AudioSystem::UseSilentBackend();
        for (auto& [name, value] : savedEnv)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        AudioTest::TearDown();
    }
    void SaveEnv(const char* name) {
        const char* v = std::getenv(name);
        savedEnv.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    // The loudest sample the driver wrote (the device must be closed first so
    // the file is complete).
    int PeakWritten() const {
        std::ifstream in(outFile, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        int peak = 0;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            int16_t s = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        return peak;
    }

    fs::path outFile;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv;
};

TEST_F(DeviceBackendTest, ClipLengthFromTheDecodedChunk) {
    // The music is resampled from 22.05 kHz to the device rate on load.
    EXPECT_NEAR(AudioClip::Load("Sounds/BGMusic")->length(), 40.0, 1e-3);
    EXPECT_NEAR(AudioClip::Load("Sounds/Jump")->length(), 0.24, 1e-3);
    EXPECT_NE(AudioClip::Load("Sounds/Jump")->chunk(), nullptr);
}

TEST_F(DeviceBackendTest, ChannelsGrowWhenAllAreBusy) {
    int start = AudioSystem::Get().ChannelCount();
    std::vector<AudioSource*> sources;
    for (int i = 0; i < start + 5; ++i) {
        sources.push_back(&MakeSource("Sounds/BGMusic", true));
        sources.back()->Play();
    }
    EXPECT_GT(AudioSystem::Get().ChannelCount(), start);
    for (auto* s : sources) EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(Mix_Playing(-1), start + 5);
}

TEST_F(DeviceBackendTest, StopPauseAndDestroyReachTheChannel) {
    auto& a = MakeSource("Sounds/BGMusic", true);
    auto& b = MakeSource("Sounds/BGMusic", true);
    a.Play();
    b.Play();
    EXPECT_EQ(Mix_Playing(-1), 2);
    a.Pause();
    EXPECT_EQ(Mix_Paused(-1), 1);
    EXPECT_TRUE(a.IsPaused());
    a.UnPause();
    EXPECT_EQ(Mix_Paused(-1), 0);
    a.Stop();
    EXPECT_EQ(Mix_Playing(-1), 1);
    world->Destroy(&b.gameObject());
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(DeviceBackendTest, SeekingALoopKeepsItPlayingFromThere) {
    auto& music = MakeSource("Sounds/BGMusic", true);
    music.Play();
    music.SetTime(39.9);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_NEAR(music.time(), 39.9, 0.05);
    SDL_Delay(200);
    EXPECT_TRUE(music.IsPlaying()) << "the loop wraps past the end";
    EXPECT_LT(music.time(), 1.0);
    // A one-shot started near its end still ends.
    auto& jump = MakeSource("Sounds/Jump");
    jump.SetTime(0.2);
    jump.Play();
    EXPECT_TRUE(jump.IsPlaying());
    SDL_Delay(300);
    EXPECT_FALSE(jump.IsPlaying());
}

TEST_F(DeviceBackendTest, SoundReachesTheOutputUnlessMuted) {
    struct Case {
        bool muted;
        bool heard;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        AudioSystem::Get().Configure(AudioConfig{}); // a fresh output file
        ASSERT_EQ(AudioSystem::Get().Backend(), AudioBackend::Device);
        AudioSystem::Get().SetMuted(c.muted);
        auto& src = MakeSource("Sounds/Death");
        src.Play();
        SDL_Delay(150);
        src.Stop();
        AudioSystem::Get().Shutdown(); // closes the file
        EXPECT_EQ(PeakWritten() > 1000, c.heard) << "muted " << c.muted;
    }
}

} // namespace
} // namespace Lumora::AudioTests
