// The sound service: catalogue lookups, the effect players, the music player,
// the player's switches and what is logged for names that do not resolve.
#include "audio/AudioTestSupport.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace Lumora::AudioTests {
namespace {

using namespace Engine;
using Sound::SoundManager;

// Sounds are requested through the service's static calls, and the outcome is read from the
// manager, its effect players and its music source. An effect takes a free player, which is active
// and named after the catalogue entry until the sound ends; music has a single source that each
// request reuses. Time passes only when a test advances frames, so several requests in a row fall
// in the same instant and positions can be checked closely. The manager is made on first access in
// each test's fresh World, and log captures show why a request stayed silent.
class SoundManagerTest : public AudioTest {
protected:
    SoundManager& Manager() {
        SoundManager* m = SoundManager::Instance();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    AudioSource& Music() { return *Manager().musicSource; }
    // Exact log lines, in order, that start with "No ".
    static std::vector<std::string> MissLines(const LogCapture& log) {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        for (auto& l : log.Lines())
            if (l.text.rfind("No ", 0) == 0) out.push_back(l.text);
        return out;
    }
};

TEST_F(SoundManagerTest, TemplateBuildsTenFreePlayersAndALoopingMusicPlayer) {
    auto& m = Manager();
    EXPECT_EQ(m.gameObject().name, "SoundManager");
    EXPECT_EQ(m.AudioSources().size(), 10u);
    EXPECT_TRUE(BusyPlayers().empty());
    ASSERT_TRUE(m.musicSource);
    EXPECT_TRUE(m.musicSource->loop());
    // The music source is a component of the manager's own object, so it lives and dies with it.
    EXPECT_EQ(&m.musicSource->gameObject(), &m.gameObject());
    // The catalogue came from the shipped JSON.
    auto land = m.GetClipData("Land");
    ASSERT_NE(land.clip, nullptr);
    EXPECT_FLOAT_EQ(land.volume, 0.55f);
}

TEST_F(SoundManagerTest, NamesMatchIgnoringCase) {
    for (const char* name : {"land", "LAND", "Land", "lAnD"}) {
        LogCapture log;
        SoundManager::PlaySound(name);
        auto busy = BusyPlayers();
        ASSERT_EQ(busy.size(), 1u) << name;
        EXPECT_EQ(busy[0], "Land") << "the player is named after the catalogue entry";
        // All players are free at the start of each round, and the first free one is taken, hence
        // index 0.
        auto* src = Manager().AudioSources()[0]->audioSource();
        EXPECT_EQ(src->clip()->path(), "Sounds/Land");
        EXPECT_FLOAT_EQ(src->volume(), 0.55f);
        EXPECT_TRUE(MissLines(log).empty()) << name;
        // Without this wait the next spelling would take a second player and the count of one
        // would fail.
        Advance(0.3); // Land is 0.18 s: the player hands itself back
        EXPECT_TRUE(BusyPlayers().empty());
    }
    EXPECT_EQ(Manager().GetMusicData("bgmusic").clipName, "BGMusic");
}

TEST_F(SoundManagerTest, UnresolvedNamesLogTheExactLines) {
    struct Case {
        const char* what;
        void (*play)(const std::string&);
        const char* name;
        std::vector<std::string> lines;
    };
    // Entries with a name but no clip, added to the live catalogue to separate "not found" from
    // "found but silent".
    Manager().clipData.push_back({"Hush", nullptr, 1});
    Manager().musicData.push_back({"Quiet", nullptr, 1});
    // An unknown name logs twice: the lookup reports the miss and returns an empty entry, then the
    // missing clip is reported with that entry's empty name, so the line ends after the colon and
    // space. A known entry without a clip logs once, in the catalogue's spelling: "hush" gives
    // "Hush".
    const Case cases[] = {
        {"unknown effect", SoundManager::PlaySound, "Jmup", {"No clipData with name Jmup", "No audioclip in clipData: "}},
        {"unknown music", SoundManager::PlayMusic, "Tune", {"No musicData with name Tune", "No audioclip in musicData: "}},
        {"effect without clip", SoundManager::PlaySound, "hush", {"No audioclip in clipData: Hush"}},
        {"music without clip", SoundManager::PlayMusic, "QUIET", {"No audioclip in musicData: Quiet"}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        c.play(c.name);
        EXPECT_EQ(MissLines(log), c.lines) << c.what;
        EXPECT_TRUE(BusyPlayers().empty()) << c.what;
        EXPECT_FALSE(Music().IsPlaying()) << c.what;
    }
    LogCapture log;
    SoundManager::PlaySound("Jmup");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No clipData with name Jmup"));
}

TEST_F(SoundManagerTest, MissingNameGivesAnEmptyEntry) {
    // A miss yields a default entry, not a failure, so callers have to check the clip before
    // playing.
    auto d = Manager().GetClipData("Nothing");
    EXPECT_EQ(d.clipName, "");
    EXPECT_EQ(d.clip, nullptr);
    EXPECT_FLOAT_EQ(d.volume, 1.f);
}

TEST_F(SoundManagerTest, ElevenEffectsInOneFrameAddOnePlayerThatStays) {
    auto& m = Manager();
    // No frame passes between the calls, so none of the ten prepared players is freed and the
    // eleventh request has to add one.
    for (int i = 0; i < 11; ++i) SoundManager::PlaySound(i % 2 ? "Jump" : "Land");
    EXPECT_EQ(m.AudioSources().size(), 11u);
    EXPECT_EQ(BusyPlayers().size(), 11u);
    auto eleventh = m.AudioSources().back();
    // As a child of the manager, the added player is destroyed along with it.
    EXPECT_EQ(eleventh->gameObject().Parent(), &m.gameObject());

    Advance(0.5); // every effect has ended
    EXPECT_TRUE(BusyPlayers().empty());
    EXPECT_EQ(m.AudioSources().size(), 11u) << "the set never shrinks";

    // Free players are reused before any new one is made, first one first.
    for (int i = 0; i < 11; ++i) SoundManager::PlaySound("Jump");
    // Eleven requests fit the eleven free players; the twelfth finds none and adds another.
    EXPECT_EQ(m.AudioSources().size(), 11u);
    SoundManager::PlaySound("Jump");
    EXPECT_EQ(m.AudioSources().size(), 12u);
}

TEST_F(SoundManagerTest, EffectsOverlapOnePlayerEach) {
    SoundManager::PlaySound("Death");
    Advance(0.1);
    SoundManager::PlaySound("Jump");
    // Death is still playing after 0.1 s, so Jump goes to the next player and the names come out
    // in player order.
    EXPECT_EQ(BusyPlayers(), (std::vector<std::string>{"Death", "Jump"}));
    for (auto* p : Manager().AudioSources()) {
        if (p->gameObject().ActiveSelf()) {
            EXPECT_TRUE(p->audioSource()->IsPlaying());
        }
    }
}

TEST_F(SoundManagerTest, SwitchesAreReadAtEachRequest) {
    Player().soundEnabled(false);
    SoundManager::PlaySound("Jump");
    EXPECT_TRUE(BusyPlayers().empty());
    Player().soundEnabled(true);
    SoundManager::PlaySound("Jump");
    // Exactly one: the request made while sound was off was dropped, not kept for later.
    EXPECT_EQ(BusyPlayers().size(), 1u);

    Player().musicEnabled(false);
    SoundManager::PlayMusic("BGMusic");
    EXPECT_FALSE(Music().IsPlaying());
    // With music off the request ends before the clip is even assigned.
    EXPECT_EQ(Music().clip(), nullptr);
    Player().musicEnabled(true);
    SoundManager::PlayMusic("BGMusic");
    EXPECT_TRUE(Music().IsPlaying());
}

TEST_F(SoundManagerTest, MusicLoopsPausesStopsAndRestartsFromTheBeginning) {
    SoundManager::PlayMusic("BGMusic");
    auto& music = Music();
    ASSERT_TRUE(music.IsPlaying());
    EXPECT_FLOAT_EQ(music.volume(), 0.55f);
    Advance(42);
    EXPECT_TRUE(music.IsPlaying());
    // The track lasts 40 s, so 42 s of playing wraps to 42 - 40 = 2.
    EXPECT_NEAR(music.time(), 2, 1e-6);

    SoundManager::TogglePauseMusic(true);
    // Time spent paused does not count: the position holds at 2 for these 5 s, then one more
    // second of playing makes it 3.
    Advance(5);
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_NEAR(music.time(), 2, 1e-6);
    SoundManager::TogglePauseMusic(false);
    Advance(1);
    EXPECT_NEAR(music.time(), 3, 1e-6);

    SoundManager::StopMusic();
    EXPECT_FALSE(music.IsPlaying());
    ASSERT_NE(music.clip(), nullptr) << "the clip stays assigned";
    EXPECT_EQ(music.clip()->name(), "BGMusic");

    SoundManager::PlayMusic("BGMusic");
    Advance(10);
    SoundManager::PlayMusic("BGMusic");
    // A request for the track already playing restarts it, from 10 s back to 0; no frame has run
    // since, so the value is exact.
    EXPECT_DOUBLE_EQ(music.time(), 0);
}

TEST_F(SoundManagerTest, OnlyOneManagerIsEverAudible) {
    // Two managers in a scene: the first access keeps one and destroys the other,
    // whose players go with it.
    auto* a = Templates::Instantiate<SoundManager>(Sound::kSoundManagerTemplate);
    auto* b = Templates::Instantiate<SoundManager>(Sound::kSoundManagerTemplate);
    ASSERT_TRUE(a && b);
    // Taken before the first access destroys b. A handle turns false once its object is gone,
    // where a raw pointer would dangle.
    Handle<AudioSource> bMusic = b->musicSource;
    LogCapture log;
    SoundManager* kept = SoundManager::Instance();
    EXPECT_EQ(kept, a);
    EXPECT_FALSE(bMusic);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "More than 1 singleton exists: SoundManager"));

    // A scene load takes the manager and its music away; the next request makes
    // a fresh one that plays alone.
    SoundManager::PlayMusic("BGMusic");
    Handle<AudioSource> oldMusic = kept->musicSource;
    // A scene that creates nothing, so after the load no manager exists until a request makes one.
    World::RegisterScene("AudioTestsEmpty", [] {});
    world->LoadSceneNow("AudioTestsEmpty");
    EXPECT_FALSE(oldMusic);
    SoundManager::PlayMusic("BGMusic");
    EXPECT_EQ(world->FindObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_TRUE(Manager().musicSource->IsPlaying());
}

TEST_F(SoundManagerTest, BrokenCatalogueOrPlayerTemplatePlaysNothingAndSaysWhy) {
    LogCapture log;
    world->BeginConstruction();
    auto& go = world->CreateObject("SoundManager");
    auto& m = go.AddComponent<SoundManager>();
    // Set before construction ends, so the manager tries to make its players from this path, and
    // the error checked below names it.
    m.audioSourcePrefab = "Audio/NoSuchPlayer";
    Sound::ReadSoundCatalogue(nlohmann::json::parse(R"({
        "clipData": [{"clipName": "Ghost", "clip": "Sounds/Ghost"}, {"clipName": "Jump", "clip": "Sounds/Jump"}],
        "musicData": "not a list"
    })"),
                              m);
    world->EndConstruction();
    EXPECT_TRUE(m.AudioSources().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No template at Audio/NoSuchPlayer"));
    // An entry whose sound file is missing keeps its name but has no clip.
    ASSERT_EQ(m.clipData.size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio clip not found: Sounds/Ghost"));
    EXPECT_FLOAT_EQ(m.clipData[1].volume, 1.f) << "volume defaults to 1";
    EXPECT_TRUE(m.musicData.empty());

    // The manager built by hand is adopted as the instance, so the calls below use its broken
    // catalogue and not one from the template.
    ASSERT_EQ(SoundManager::Instance(), &m);
    SoundManager::PlaySound("ghost");
    EXPECT_TRUE(log.Contains("No audioclip in clipData: Ghost"));
    SoundManager::PlaySound("Jump"); // no player can be made: nothing plays, nothing breaks
    EXPECT_TRUE(m.AudioSources().empty());
}

TEST_F(SoundManagerTest, MissingTemplateLogsAndPlaysNothing) {
    // Removes the registered templates, so no manager can be made; set-up registers them again for
    // the next test.
    Templates::Clear();
    LogCapture log;
    // All four calls have to return quietly without a manager, including the two that would act on
    // music already playing.
    SoundManager::PlaySound("Jump");
    SoundManager::PlayMusic("BGMusic");
    SoundManager::StopMusic();
    SoundManager::TogglePauseMusic(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not find singleton prefab Singletons/SoundManager"));
    EXPECT_EQ(world->FindObjectsOfType<SoundManager>().size(), 0u);
}

} // namespace
} // namespace Lumora::AudioTests
