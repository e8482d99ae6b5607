// The arpeggio: which chord the music is under, how the note counter walks and
// wraps, and the plain note cycle.
#include "audio/AudioTestSupport.h"

#include "game/audio/HapticFeedback.h"

namespace Lumora::AudioTests {
namespace {

using namespace Engine;
using Data::ArpeggioPlayer;
using Sound::SoundManager;

class ArpeggioTest : public AudioTest {
protected:
    ArpeggioPlayer& Arp() {
        ArpeggioPlayer* a = ArpeggioPlayer::Instance();
        EXPECT_NE(a, nullptr);
        return *a;
    }
    AudioSource& Music() { return *SoundManager::Instance()->musicSource; }
    // Plays the key and returns the name of the note it started ("" for none).
    std::string Key() {
        auto before = BusyPlayers().size();
        Arp().PlayKey();
        auto busy = BusyPlayers();
        return busy.size() > before ? busy.back() : "";
    }
    // The audio half of a block lighting up: its vibration, then its note.
    void LightBlock() {
        HapticFeedback::Generate(UIFeedbackType::ImpactLight);
        Arp().PlayKey();
    }
};

TEST_F(ArpeggioTest, TemplateReadsTheShippedChords) {
    auto& a = Arp();
    EXPECT_TRUE(a.useChords);
    ASSERT_EQ(a.chords.size(), 8u);
    EXPECT_EQ(a.chords[0].name, "Am");
    EXPECT_EQ(a.chords[0].notes, (std::vector<std::string>{"Note_A4", "Note_C5", "Note_E5", "Note_A5"}));
    EXPECT_EQ(a.notes.size(), 7u);
    EXPECT_EQ(a.gameObject().name, "ArpeggioPlayer");
    EXPECT_TRUE(a.gameObject().DontDestroyOnLoad());
}

TEST_F(ArpeggioTest, ChordFollowsTheMusicPosition) {
    // A 40-second track and four chords: 10 s per chord.
    auto& a = Arp();
    a.chords = {{"I", {"Note_A4"}}, {"II", {"Note_B4"}}, {"III", {"Note_C5"}}, {"IV", {"Note_D5"}}};
    SoundManager::PlayMusic("BGMusic");
    ASSERT_NEAR(Music().clip()->length(), 40, 1e-9);
    struct Case {
        double t;
        int chord;
        const char* note;
    };
    for (const Case& c : {Case{0, 0, "Note_A4"}, Case{9.99, 0, "Note_A4"}, Case{10.01, 1, "Note_B4"},
                          Case{25, 2, "Note_C5"}, Case{30, 3, "Note_D5"}, Case{39.999, 3, "Note_D5"}}) {
        Music().SetTime(c.t);
        EXPECT_EQ(Key(), c.note) << "at " << c.t << " s";
        EXPECT_EQ(a.ChordIndex(), c.chord) << "at " << c.t << " s";
    }
}

TEST_F(ArpeggioTest, BlockLitTwentyFiveSecondsInWhileTheGameIsFrozen) {
    // The game's clock is stopped (a popup is up), the music's is not.
    auto& a = Arp();
    a.chords.resize(4);
    for (int i = 0; i < 4; ++i) a.chords[i] = {"c" + std::to_string(i), {"Note_A4", "Note_C5"}};
    SoundManager::PlayMusic("BGMusic");
    world->SetTimeScale(0);
    Advance(25);
    a.PlayKey();
    EXPECT_EQ(a.ChordIndex(), 2);
}

TEST_F(ArpeggioTest, NoteCounterWrapsWithinTheChordAndCarriesAcrossChords) {
    auto& a = Arp();
    a.chords = {{"three", {"Note_A4", "Note_C5", "Note_E5"}}, {"two", {"Note_B4", "Note_D5"}}};
    SoundManager::PlayMusic("BGMusic"); // two chords: 20 s each
    std::vector<std::string> played;
    for (int i = 0; i < 5; ++i) played.push_back(Key());
    EXPECT_EQ(played, (std::vector<std::string>{"Note_A4", "Note_C5", "Note_E5", "Note_A4", "Note_C5"}));
    EXPECT_EQ(a.NoteCounter(), 2);

    Music().SetTime(25); // the two-note chord: counter 2 runs past it
    EXPECT_EQ(Key(), "Note_B4");
    EXPECT_EQ(a.NoteCounter(), 1);

    // The position carries into the next chord: counter 1 plays that chord's second note.
    Music().SetTime(5);
    EXPECT_EQ(Key(), "Note_C5");
}

TEST_F(ArpeggioTest, MusicNeverStartedUsesTheFirstChord) {
    // Music switched off since start-up: the music player never got a clip.
    Player().musicEnabled(false);
    SoundManager::PlayMusic("BGMusic");
    auto& a = Arp();
    a.chords = {{"first", {"Note_A4"}}, {"second", {"Note_B4"}}};
    ASSERT_EQ(Music().clip(), nullptr);
    EXPECT_EQ(Key(), "Note_A4");
    EXPECT_EQ(a.ChordIndex(), 0);
    // Stopped music (clip kept, position 0) also reads as the first chord.
    Player().musicEnabled(true);
    SoundManager::PlayMusic("BGMusic");
    Music().SetTime(30);
    SoundManager::StopMusic();
    EXPECT_EQ(Key(), "Note_A4");
}

TEST_F(ArpeggioTest, PlainCycleWithoutChords) {
    auto& a = Arp();
    a.useChords = false;
    a.notes = {"Note_A4", "Note_C5", "Note_D5"};
    SoundManager::PlayMusic("BGMusic");
    Music().SetTime(35); // ignored without chords
    std::vector<std::string> played;
    for (int i = 0; i < 4; ++i) played.push_back(Key());
    EXPECT_EQ(played, (std::vector<std::string>{"Note_A4", "Note_C5", "Note_D5", "Note_A4"}));
}

TEST_F(ArpeggioTest, EmptyDataPlaysNothingAndDoesNotCrash) {
    auto& a = Arp();
    LogCapture log;
    a.chords.clear();
    EXPECT_EQ(Key(), "");
    a.chords = {{"hollow", {}}};
    EXPECT_EQ(Key(), "");
    a.useChords = false;
    a.notes.clear();
    EXPECT_EQ(Key(), "");
    EXPECT_EQ(log.Count("ArpeggioPlayer"), 3);
}

TEST_F(ArpeggioTest, SoundOffStillVibratesButPlaysNoNote) {
    Player().soundEnabled(false);
    Player().vibrateEnabled(true);
    int before = Arp().NoteCounter();
    LightBlock();
    EXPECT_TRUE(BusyPlayers().empty());
    EXPECT_EQ(Haptics::Recent(),
              (std::vector<Haptics::Request>{Haptics::ImpactRequest(Haptics::ImpactStyle::Light)}));
    EXPECT_EQ(Arp().NoteCounter(), before + 1) << "the walk goes on while muted";

    Player().vibrateEnabled(false);
    Haptics::ClearRecent();
    LightBlock();
    EXPECT_TRUE(Haptics::Recent().empty());
}

} // namespace
} // namespace Lumora::AudioTests
