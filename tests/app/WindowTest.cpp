// The desktop window through SDL's offscreen video driver: a real window and
// event queue with no display. Fullscreen toggling, size and position kept
// between runs, resizes reaching the layout, and the background pause.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/app/App.h"
#include "engine/app/WindowPlacement.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Browser.h"
#include "engine/ui/UI.h"
#include "game/flow/Boot.h"
#include "game/flow/GameManager.h"
#include "game/level/GameLevel.h"
#include "game/progress/PlayerData.h"
#include "game/ui/CanvasController.h"
#include "support/TempGameData.h"

using namespace Lumora;
using namespace Lumora::Engine;

namespace {

class WindowTest : public ::testing::Test {
protected:
    Lumora::Testing::TempGameData data{"window"};
    void SetUp() override {
        if (const char* v = std::getenv("SDL_VIDEODRIVER")) savedDriver = v;
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Software rendering and presenting: GL would load the system's GL through
        // EGL, whose own allocations outlive the test and trip the leak checker.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        Input::Reset();
    }
    void TearDown() override {
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        if (savedDriver) ::setenv("SDL_VIDEODRIVER", savedDriver->c_str(), 1);
        else ::unsetenv("SDL_VIDEODRIVER");
        Input::Reset();
    }
    static AppConfig Config(long long frames = 3) {
        AppConfig c;
        c.width = 540;
        c.height = 960;
        c.frames = frames;
        c.allowVirtualVideo = true;
        return c;
    }
    // Opens the app or skips when this SDL has no offscreen driver.
    static bool Open(App& app) {
        std::string error;
        if (app.Init(error)) return true;
        ADD_FAILURE() << error;
        return false;
    }
    static void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
    }
    static void PushWindowEvent(App& app, Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(app.Window());
        SDL_PushEvent(&e);
    }
    static void PushMouse(Uint32 type, Vec2 windowPos) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<int>(windowPos.x);
        e.button.y = static_cast<int>(windowPos.y);
        SDL_PushEvent(&e);
    }
    // The game on its menu, in the window.
    static bool OpenMenu(App& app) {
        if (!Open(app)) return false;
        RegisterGame();
        AttachToApp(app);
        app.world().LoadSceneNow(kGameScene);
        for (int i = 0; i < 40; ++i) app.Step();
        return PlayCentre().has_value();
    }
    // The centre of a visible, interactable button in window points (top-left
    // origin): the menu's PLAY by default.
    static std::optional<Vec2> PlayCentre(const char* name = "PlayButton") {
        auto* ui = World::Current().FindSystem<UISystem>();
        if (!ui) return std::nullopt;
        for (auto& e : ui->VisibleElements())
            if (e.object->name == name && e.interactable)
                return Vec2{e.rect.Center().x, Input::ScreenSize().y - e.rect.Center().y};
        return std::nullopt;
    }
    // PLAY opens the pre-level popup first.
    static bool PreLevelPopupShown() {
        auto* canvas = UI::CanvasController::Instance();
        return canvas && canvas->popups[static_cast<int>(UI::Popups::PreLevelPopup)]->ActiveSelf();
    }
    static bool GamePanelShown() {
        auto* canvas = UI::CanvasController::Instance();
        return canvas && canvas->panels[static_cast<int>(UI::Panels::Game)]->ActiveSelf();
    }
    static Game::GameLevel* CurrentLevel() {
        auto* gm = Data::GameManager::Instance();
        return gm ? gm->currentLevel.Get() : nullptr;
    }
    std::optional<std::string> savedDriver;
};

TEST_F(WindowTest, F11AndAltEnterToggleFullscreenAndTheGameNeverSeesThem) {
    App app(Config());
    ASSERT_TRUE(Open(app));
    EXPECT_FALSE(app.IsFullscreen());
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        bool fullscreen;
    };
    // One app goes through all the cases, so each expected state builds on the one before: F11 on,
    // F11 off, left Alt+Enter on, right Alt+Enter off, and a plain Enter that leaves it off.
    // Reordering them changes what each should expect.
    for (const Case& c : {Case{SDLK_F11, KMOD_NONE, true}, Case{SDLK_F11, KMOD_NONE, false},
                          Case{SDLK_RETURN, KMOD_LALT, true}, Case{SDLK_RETURN, KMOD_RALT, false},
                          Case{SDLK_RETURN, KMOD_NONE, false}}) {
        PushKey(c.key, c.mod);
        app.Step();
        EXPECT_EQ(app.IsFullscreen(), c.fullscreen) << SDL_GetKeyName(c.key) << " mod " << c.mod;
        // The preference follows in the same step as the toggle, without waiting for the app to
        // quit.
        EXPECT_EQ(Prefs::GetInt(WindowPlacement::kFullscreenKey), c.fullscreen ? 1 : 0);
        // Alt+Enter is the shell's; a plain Enter is the game's confirm key.
        EXPECT_EQ(Input::GetKeyDown(Key::Return), c.key == SDLK_RETURN && c.mod == KMOD_NONE);
    }
}

// Three runs in a row, each in its own scope so that one app is destroyed before the next opens.
// Reloading the preferences between them leaves the file as the only way for a value to get
// across.
TEST_F(WindowTest, SizePositionAndFullscreenComeBackNextRun) {
    {
        App first(Config());
        ASSERT_TRUE(Open(first));
        // Differs from the configured 540 by 960, so finding 700 by 500 later can only come from
        // the stored values.
        SDL_SetWindowSize(first.Window(), 700, 500);
        SDL_SetWindowPosition(first.Window(), 40, 30);
        first.Run(); // quitting writes the preferences
    }
    ASSERT_TRUE(Files::Exists(Prefs::kFileName));
    Prefs::Reload(); // what is on disk, not what is in memory
    {
        App second(Config());
        ASSERT_TRUE(Open(second));
        int w = 0, h = 0, x = 0, y = 0;
        SDL_GetWindowSize(second.Window(), &w, &h);
        SDL_GetWindowPosition(second.Window(), &x, &y);
        EXPECT_EQ(w, 700);
        EXPECT_EQ(h, 500);
        EXPECT_EQ(x, 40);
        EXPECT_EQ(y, 30);
        // Queued before Run, so the switch happens during the run and the app quits while
        // fullscreen. The size saved then must still be 700 by 500, not that of the fullscreen
        // window, which the third run checks by leaving fullscreen.
        PushKey(SDLK_F11);
        second.Run();
    }
    Prefs::Reload();
    {
        App third(Config());
        ASSERT_TRUE(Open(third));
        EXPECT_TRUE(third.IsFullscreen()) << "fullscreen is kept too";
        PushKey(SDLK_F11);
        third.Step();
        int w = 0, h = 0;
        SDL_GetWindowSize(third.Window(), &w, &h);
        EXPECT_EQ(w, 700) << "leaving fullscreen returns to the plain size";
        EXPECT_EQ(h, 500);
    }
}

TEST_F(WindowTest, AStoredPlacementOffEveryDisplayOpensCentredAndAHugeSizeIsClamped) {
    // Each value is out of range in its own way: the position lies far left of and below any
    // display, the width is too large and the height too small. The width must come down to the
    // display's usable width and the height go up to kMinSize.
    Prefs::SetInt(WindowPlacement::kXKey, -50000);
    Prefs::SetInt(WindowPlacement::kYKey, 90000);
    Prefs::SetInt(WindowPlacement::kWidthKey, 100000);
    Prefs::SetInt(WindowPlacement::kHeightKey, 3);
    App app(Config());
    ASSERT_TRUE(Open(app));
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &display), 0);
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(app.Window(), &w, &h);
    SDL_GetWindowPosition(app.Window(), &x, &y);
    EXPECT_LE(w, display.w);
    EXPECT_EQ(h, WindowPlacement::kMinSize);
    // Tests the middle of the window, which must lie on the display's usable area even if an edge
    // does not.
    SDL_Point centre{x + w / 2, y + h / 2};
    EXPECT_TRUE(SDL_PointInRect(&centre, &display)) << "at " << x << "," << y;
}

TEST_F(WindowTest, AResizeReachesTheLayoutBeforeTheNextFrame) {
    App app(Config(100));
    ASSERT_TRUE(Open(app));
    RegisterGame();
    // The app has to be initialised and the game registered before the scene is loaded into its
    // world.
    AttachToApp(app);
    app.world().LoadSceneNow(kGameScene);
    app.Step();
    EXPECT_EQ(Input::ScreenSize().x, 540);
    SDL_SetWindowSize(app.Window(), 1000, 600);
    // A single step has to be enough: the resize is taken from the queue before that step's frame
    // runs, so the frame already sees 1000 by 600.
    app.Step();
    EXPECT_EQ(Input::ScreenSize().x, 1000);
    EXPECT_EQ(Input::ScreenSize().y, 600);
    EXPECT_EQ(app.PixelWidth(), 1000);
}

TEST_F(WindowTest, LosingFocusOrMinimisingPausesTheGameAndSavesUntilItComesBack) {
    struct Case {
        Uint8 away, back;
    };
    for (const Case& c : {Case{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                          Case{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}}) {
        // A fresh data folder for each case; otherwise the files saved in the first would still be
        // there and the check that nothing is saved yet would fail in the second. The app is
        // declared after it and so is destroyed first.
        Lumora::Testing::TempGameData fresh{"away"};
        App app(Config(1000));
        ASSERT_TRUE(Open(app));
        RegisterGame();
        AttachToApp(app);
        app.world().LoadSceneNow(kGameScene);
        for (int i = 0; i < 5; ++i) app.Step();
        // Without this, finding the file after the app goes away would not prove that going away
        // wrote it.
        ASSERT_FALSE(Files::Exists(Data::PlayerData::filePath)) << "nothing saved yet";
        // Both are read just before the app goes away, as the baseline for the checks on its
        // return.
        long long frames = app.world().frameCount();
        double time = app.world().unscaledTime();
        PushWindowEvent(app, c.away);
        app.Step();
        EXPECT_TRUE(app.InBackground());
        EXPECT_TRUE(Files::Exists(Data::PlayerData::filePath)) << "the game saved on the way out";
        EXPECT_TRUE(Files::Exists(Prefs::kFileName)) << "and the preferences";
        for (int i = 0; i < 3; ++i) app.Step(); // each waits a little for events
        EXPECT_EQ(app.world().frameCount(), frames) << "no frame runs in the background";
        PushWindowEvent(app, c.back);
        app.Step();
        EXPECT_FALSE(app.InBackground());
        // Exactly one more: the step that reads the return event also runs a frame, and the
        // background steps are not made up for.
        EXPECT_EQ(app.world().frameCount(), frames + 1);
        // The limit leaves room for the one frame that ran, while the waits of the background
        // steps must not be added to it.
        EXPECT_LT(app.world().unscaledTime() - time, 0.2) << "the time away is not game time";
    }
}

// A browser page that is hidden or unloaded gets no further frame: the game
// must have written its files when the page's handler returns, before the
// page copies them to IndexedDB.
TEST_F(WindowTest, AHiddenPageSavesBeforeTheNoticeReturnsAndResumesWhenShown) {
    App app(Config(1000));
    ASSERT_TRUE(Open(app));
    RegisterGame();
    AttachToApp(app);
    app.world().LoadSceneNow(kGameScene);
    for (int i = 0; i < 5; ++i) app.Step();
    ASSERT_FALSE(Files::Exists(Data::PlayerData::filePath));
    Browser::NotifyHidden(true);
    EXPECT_TRUE(app.InBackground());
    EXPECT_TRUE(Files::Exists(Data::PlayerData::filePath)) << "saved within the notice, no frame needed";
    EXPECT_TRUE(Files::Exists(Prefs::kFileName));
    long long frames = app.world().frameCount();
    app.Step();
    EXPECT_EQ(app.world().frameCount(), frames);
    Browser::NotifyHidden(false);
    app.Step();
    EXPECT_FALSE(app.InBackground());
    EXPECT_EQ(app.world().frameCount(), frames + 1);
}

// A click whose press and release arrive in one frame still presses PLAY (the
// press is seen before the release clears it).
TEST_F(WindowTest, APressAndReleaseInOneFramePressPlay) {
    App app(Config(1000));
    ASSERT_TRUE(OpenMenu(app));
    Vec2 play = *PlayCentre();
    PushMouse(SDL_MOUSEBUTTONDOWN, play);
    PushMouse(SDL_MOUSEBUTTONUP, play);
    app.Step();
    for (int i = 0; i < 30; ++i) app.Step();
    ASSERT_TRUE(PreLevelPopupShown()) << "PLAY was pressed";
}

// Such a click must not also be the first tap of a level it starts at once. A
// tap on the picked skin does (boosters off): the skins screen goes in the frame
// of the click, and the level that takes its place reads the pointer in that
// same frame, with no button left under it.
TEST_F(WindowTest, APressAndReleaseInOneFrameOnThePickedSkinDoNotAlsoStartTheLevel) {
    App app(Config(1000));
    ASSERT_TRUE(OpenMenu(app));
    auto click = [&app](const char* name, bool oneFrame) {
        std::optional<Vec2> at = PlayCentre(name);
        if (!at) return false;
        PushMouse(SDL_MOUSEBUTTONDOWN, *at);
        if (!oneFrame) app.Step();
        PushMouse(SDL_MOUSEBUTTONUP, *at);
        app.Step();
        for (int i = 0; i < 40; ++i) app.Step();
        return true;
    };
    ASSERT_TRUE(click("SkinsButton", false));
    ASSERT_TRUE(click("mint", false)) << "the skins screen shows Mint";
    ASSERT_EQ(CurrentLevel(), nullptr);
    ASSERT_TRUE(click("mint", true)) << "Mint is still there, picked";
    ASSERT_TRUE(CurrentLevel() != nullptr) << "a tap on the picked skin starts its level";
    EXPECT_FALSE(CurrentLevel()->hasStarted) << "the tap on the skin was also the level's first tap";
}

// The click that brings the window back from another one is not lost: its press
// and release arrive while the window is still in the background.
TEST_F(WindowTest, TheClickThatBringsTheWindowBackReachesTheGame) {
    App app(Config(1000));
    ASSERT_TRUE(OpenMenu(app));
    Vec2 play = *PlayCentre();
    PushWindowEvent(app, SDL_WINDOWEVENT_FOCUS_LOST);
    app.Step();
    ASSERT_TRUE(app.InBackground());
    PushMouse(SDL_MOUSEBUTTONDOWN, play);
    PushMouse(SDL_MOUSEBUTTONUP, play);
    app.Step(); // the window manager hands the focus over after the click
    PushWindowEvent(app, SDL_WINDOWEVENT_FOCUS_GAINED);
    for (int i = 0; i < 30; ++i) app.Step();
    EXPECT_FALSE(app.InBackground());
    EXPECT_TRUE(PreLevelPopupShown()) << "the click pressed PLAY";
}

} // namespace
