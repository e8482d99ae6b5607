// Game controllers through SDL's event queue: synthetic button and stick
// events (SDL_PushEvent) become the keys the game reads, and a virtual
// controller plugged in and pulled out is opened and closed.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/Input.h"

using namespace Lumora::Engine;

namespace {

// Feeds controller events through SDL's real queue and checks the key state that Input derives
// from them. The Push helpers queue events, and Frame starts a new input frame and drains the
// queue, so a pushed event counts from the next Frame on. Most tests need no device, since their
// events are made by hand; the last one attaches a virtual controller to cover opening, mapping
// and closing. Input's state is static and therefore reset around each test.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL counts subsystem starts, so this must be matched by the quit in TearDown.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Drops whatever an earlier test or the start-up itself left queued, which would otherwise
        // be handled in the first Frame.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Input::Reset();
    }
    void TearDown() override {
        // Comes before the subsystem quits, because open controllers belong to it.
        Input::CloseControllers();
        Input::Reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }
    static void PushButton(Uint8 button, bool down) {
        // Zeroed, so the event names instance 0 without any controller having been opened; the key
        // mapping has to work from the event alone.
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        // Type and state are set to agree, as in the events SDL sends itself.
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    static void PushAxis(Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        SDL_PushEvent(&e);
    }
    // One frame as the app shell runs it: frame edges, then the queued events.
    static void Frame() {
        // Must come before the events: it ends the previous frame's key-down edges and would wipe
        // out new ones if it ran after them.
        Input::BeginFrame();
        SDL_Event e;
        while (SDL_PollEvent(&e)) Input::HandleEvent(e);
    }
};

TEST_F(ControllerTest, ButtonsAndTheStickPressTheGameKeys) {
    // The lambdas capture nothing, so they convert to plain function pointers and the table stays
    // constant.
    struct Case {
        const char* what;
        void (*push)();
        Key key;
    };
    const Case cases[] = {
        {"d-pad left", [] { PushButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true); }, Key::Left},
        {"d-pad right", [] { PushButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true); }, Key::Right},
        {"d-pad up", [] { PushButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true); }, Key::Up},
        {"d-pad down", [] { PushButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true); }, Key::Down},
        {"left shoulder", [] { PushButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true); }, Key::Left},
        {"right shoulder", [] { PushButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true); }, Key::Right},
        {"stick left", [] { PushAxis(SDL_CONTROLLER_AXIS_LEFTX, -30000); }, Key::Left},
        {"stick right", [] { PushAxis(SDL_CONTROLLER_AXIS_LEFTX, 30000); }, Key::Right},
        {"stick up", [] { PushAxis(SDL_CONTROLLER_AXIS_LEFTY, -30000); }, Key::Up},
        {"A", [] { PushButton(SDL_CONTROLLER_BUTTON_A, true); }, Key::Return},
        {"B", [] { PushButton(SDL_CONTROLLER_BUTTON_B, true); }, Key::Back},
        {"Start", [] { PushButton(SDL_CONTROLLER_BUTTON_START, true); }, Key::Back},
    };
    for (const auto& c : cases) {
        // The pushes are never followed by a release, so without this the second source of Left
        // would find the key already held and give no new press.
        Input::Reset();
        c.push();
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << c.what;
        EXPECT_TRUE(Input::GetKey(c.key)) << c.what;
        // Nothing was pushed for this frame, so the press edge must end while the hold carries on.
        Frame();
        EXPECT_FALSE(Input::GetKeyDown(c.key)) << c.what << ": down lasts one frame";
        EXPECT_TRUE(Input::GetKey(c.key)) << c.what << ": still held";
    }
    Input::Reset();
    PushButton(SDL_CONTROLLER_BUTTON_B, true);
    Frame();
    EXPECT_TRUE(Input::BackPressed()) << "B is the back key";
    // Buttons with no meaning in the game press nothing.
    Input::Reset();
    PushButton(SDL_CONTROLLER_BUTTON_X, true);
    PushAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32000);
    Frame();
    // Goes through the whole key enum, so a stray mapping to any key would show.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) EXPECT_FALSE(Input::GetKey(static_cast<Key>(k))) << k;
}

// The d-pad and the left shoulder both map to Left, and each has to count as its own holder. If
// one release simply cleared the key, letting go of the d-pad would drop a key the shoulder still
// presses.
TEST_F(ControllerTest, AKeyHeldFromTwoSourcesGoesDownOnceAndUpWhenBothLetGo) {
    PushButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Left));
    PushButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Left)) << "already held: no second jump";
    PushButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::Left)) << "the shoulder still holds it";
    PushButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    Frame();
    EXPECT_FALSE(Input::GetKey(Key::Left));
    PushButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Left)) << "a fresh press after both let go";
}

// Press and release have separate limits. Reaching kStickPress starts a press, and the key then
// stays held until the stick falls below kStickRelease, so wobbling between the two gives no
// repeated presses.
TEST_F(ControllerTest, TheStickPressesOncePerPushAndIgnoresJitter) {
    struct Step {
        Sint16 x;
        bool down, held;
    };
    const Step steps[] = {
        {Input::kStickPress + 100, true, true},    // pushed right
        {Input::kStickRelease + 500, false, true}, // easing back, not yet let go
        {Input::kStickPress + 3000, false, true},  // pushed again while held: no new press
        {Input::kStickRelease - 500, false, false},// let go
        {Input::kStickPress - 100, false, false},  // half way is not a press
        {Input::kStickPress, true, true},          // a second push
        {-Input::kStickPress, false, false},       // straight across: right lets go...
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        // Axis events carry a position and not a change, so each step stands for where the stick
        // is now.
        PushAxis(SDL_CONTROLLER_AXIS_LEFTX, steps[i].x);
        Frame();
        EXPECT_EQ(Input::GetKeyDown(Key::Right), steps[i].down) << "step " << i;
        EXPECT_EQ(Input::GetKey(Key::Right), steps[i].held) << "step " << i;
    }
    // The last step goes from full right to full left in one event, so one key's release and the
    // other's press fall in the same frame.
    EXPECT_TRUE(Input::GetKeyDown(Key::Left)) << "...and left goes down";
}

TEST_F(ControllerTest, AControllerPluggedInIsOpenedAndPullingItOutLetsGoOfItsKeys) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Declares the full set of axes and buttons, so the virtual button can be named by its
    // controller constant further down.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    // Skipped and not failed, because virtual joysticks are an optional part of an SDL build.
    if (index < 0) GTEST_SKIP() << "no virtual joysticks in this SDL: " << SDL_GetError();
    // SDL turns the joystick's arrival into a controller event as it handles
    // the first one, so it may take a second frame to come through.
    for (int i = 0; i < 10 && Input::ControllerCount() == 0; ++i) Frame();
    ASSERT_EQ(Input::ControllerCount(), 1) << "opened on the added event";
    // Its own button, through SDL's mapping, into the game's keys.
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joy, nullptr);
    // This only stores the button's state; the update on the next line is what makes SDL read it
    // and queue the event.
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
    SDL_JoystickUpdate();
    for (int i = 0; i < 10 && !Input::GetKey(Key::Right); ++i) Frame();
    EXPECT_TRUE(Input::GetKey(Key::Right));
    // Takes the device index that attaching returned, not the instance id used to look up the
    // joystick.
    SDL_JoystickDetachVirtual(index);
    for (int i = 0; i < 10 && Input::ControllerCount() == 1; ++i) Frame();
    EXPECT_EQ(Input::ControllerCount(), 0) << "closed on the removed event";
    // The test never lets go of the button itself, so the release has to come from the removal.
    EXPECT_FALSE(Input::GetKey(Key::Right)) << "a pulled controller holds nothing";
}

} // namespace
