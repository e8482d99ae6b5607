// The editing screen in the running game, driven as a player drives it: the
// palette, presses and drags on the level view, the property panel, undo and
// redo, saving through My levels, test play and back, two-finger pinches.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/editor/EditorScreen.h"
#include "game/editor/EditorScreenComponent.h"
#include "game/editor/LevelCheck.h"
#include "game/editor/MyLevels.h"
#include "support/GameSceneTest.h"

namespace Lumora::Game {
namespace {

using Engine::Input;
using Engine::Vec2;

// Opens a stored one-box level in the editor within a live game scene, then works it through
// injected taps, drags and touches. Input goes in frame by frame: each step begins an input frame,
// injects its events and ticks the world, so a press, a move and a release arrive in separate
// frames. Results are read from the open document, from its serialised text, or from a fresh
// MyLevels when the question is what was stored. A derived fixture puts a canned answer behind the
// Check button, so those tests need no real search and only wait for the result to reach the
// screen.
class EditorScreenTest : public Testing::GameSceneTest {
protected:
    EditorScreenTest() : GameSceneTest("editor-screen") {}

    void SetUp() override {
        GameSceneTest::SetUp();
        GameLevelData level;
        level.uid = "mine";
        level.player = {0, 3};
        AddPreset(level, Preset::Box, {0, 0});
        MyLevels store;
        id = store.Create("Mine", level).value();
        // The callback counts closes, so a test can tell a refused Done (still 0) from one that
        // left the editor (1).
        OpenEditor(id, [this] { ++closed; });
        Frames(2);
        ASSERT_NE(Editor(), nullptr);
    }

    // Looks the editor up afresh on each call and returns null once it has closed. Record and
    // OnScreen use the result unchecked, so they work only while the editor is open.
    EditorScreen* Editor() {
        auto all = world.FindObjectsOfType<EditorScreen>();
        return all.empty() ? nullptr : all.front();
    }
    // Refers to the live document, so it shows each later edit. A test that needs an earlier state
    // has to copy the record or serialise it first.
    const GameLevelData& Record() { return Editor()->Document().Level(); }
    Vec2 OnScreen(Vec2 level) { return Editor()->View().ToScreen(level); }

    // Presses at one screen point, moves in equal parts and releases at the other. With 8 steps a
    // 60 pixel drag moves 7.5 pixels a frame.
    void Drag(Vec2 from, Vec2 to, int steps = 8) {
        Input::BeginFrame();
        Input::InjectPointerDown(from);
        world.Tick(1.0 / 60);
        for (int i = 1; i <= steps; ++i) {
            Input::BeginFrame();
            // The cast keeps the fraction: whole-number division would give 0 until the last step
            // and turn the drag into one jump.
            Input::InjectPointerMove(from + (to - from) * (static_cast<float>(i) / steps));
            world.Tick(1.0 / 60);
        }
        Input::BeginFrame();
        Input::InjectPointerUp(to);
        world.Tick(1.0 / 60);
        Frames(1);
    }

    // A point of the view with nothing on it.
    Vec2 EmptyGround() {
        // EmptyGround returns a value, so it can't use a fatal ASSERT. If something lies here the
        // test is marked failed but still goes on with this point.
        Vec2 p = Editor()->View().Frame().min + Vec2{24, 24};
        EXPECT_FALSE(ElementAt(Record(), Editor()->View().ToLevel(p), 0.5f));
        return p;
    }
    // Taps a button of the property panel, scrolled into view first as a player would.
    void TapProperty(const std::string& name) {
        // The button is found by name and its parent is taken as the row to scroll to. If nothing
        // matches, the assertion below leaves only this helper, and the calling test runs on.
        Engine::GameObject* row = nullptr;
        for (auto* b : world.FindObjectsOfType<Engine::UIButton>())
            if (b->gameObject().name == name) row = b->gameObject().Parent();
        ASSERT_NE(row, nullptr) << name;
        auto* scroll = row->GetComponentInParent<Engine::UIScrollView>();
        ASSERT_NE(scroll, nullptr);
        scroll->ScrollToShow(*row->GetComponent<Engine::RectTransform>());
        // A frame passes between the scroll and the tap, so the tap comes after the panel has had
        // a tick to move the row.
        Frames(1);
        TapButton(name.c_str());
    }

    std::string id;
    int closed = 0;
};

TEST_F(EditorScreenTest, BuildsALevelWithThePaletteAndDrags) {
    TapButton("AddCircle");
    ASSERT_EQ(Record().blockData.size(), 2u);
    EXPECT_EQ(Editor()->Selection(), (ElementRef{ElementKind::Block, 1}));
    // A copy, because the drag changes the position in the record and both the target and the
    // expected result are counted from the old one.
    Vec2 at = Record().blockData[1].position;
    // Dragging the element moves it, snapped to the grid, as one undo step.
    size_t steps = Editor()->Document().UndoSteps();
    // Off the grid on purpose: the move of 3.2, -1.1 must come out as 3, -1, and the small
    // tolerance below would not accept the raw values.
    Vec2 by{3.2f, -1.1f};
    Drag(OnScreen(at), OnScreen(at + by));
    Vec2 moved = Record().blockData[1].position;
    EXPECT_NEAR(moved.x, at.x + 3.0f, 1e-4);
    EXPECT_NEAR(moved.y, at.y - 1.0f, 1e-4);
    EXPECT_EQ(Editor()->Document().UndoSteps(), steps + 1);
    // The resize handle grows the circle.
    float radius = Record().blockData[1].circleRadius;
    // The handle sits on the circle's edge at 45 degrees. Dropping it 2.5 to the right of the
    // centre asks for a radius of 2.5, whatever angle the drag began from.
    Vec2 handle = moved + Vec2::Rotate({radius, 0}, 45);
    Drag(OnScreen(handle), OnScreen(moved + Vec2{2.5f, 0}));
    EXPECT_NEAR(Record().blockData[1].circleRadius, 2.5f, 0.26f) << "handle at " << OnScreen(handle).x << "," << OnScreen(handle).y << " frame " << Editor()->View().Frame().min.y << ".." << Editor()->View().Frame().max.y;
    // A press on empty ground deselects; a drag there pans without touching the record.
    std::string before = WriteGameLevelData(Record());
    // This is a screen point, checked before the pan. After the 60 pixel drag it shows another
    // part of the level, which must be empty too for the tap to deselect.
    Vec2 empty = EmptyGround();
    Drag(empty, empty + Vec2{60, 0});
    EXPECT_EQ(WriteGameLevelData(Record()), before);
    TapAt(empty);
    Frames(1);
    EXPECT_FALSE(Editor()->Selection());
}

TEST_F(EditorScreenTest, UndoAndRedoButtonsRestoreTheRecords) {
    // The first entry is the untouched record, so six edits leave seven texts, and entry i is the
    // state after i edits.
    std::vector<std::string> written{WriteGameLevelData(Record())};
    // The order matters: AddPoint comes right after AddPolygon and the rotation button right after
    // AddWall, so each has a freshly added element to work on.
    for (const char* b : {"AddPolygon", "AddPoint", "AddWall", "Prop.rotation.Plus", "AddStar", "EditorCopy"}) {
        TapButton(b);
        written.push_back(WriteGameLevelData(Record()));
        // An edit without effect would make two neighbouring texts equal, and the undo and redo
        // comparisons below could then pass without proving anything.
        ASSERT_NE(written.back(), written[written.size() - 2]) << b << " changed nothing";
    }
    // Six undos walk from the last text back to the first. The index is unsigned, so the loop
    // stops at 1 and never reads below entry 0.
    for (size_t i = written.size() - 1; i > 0; --i) {
        TapButton("EditorUndo");
        EXPECT_EQ(WriteGameLevelData(Record()), written[i - 1]);
    }
    for (size_t i = 1; i < written.size(); ++i) {
        TapButton("EditorRedo");
        EXPECT_EQ(WriteGameLevelData(Record()), written[i]);
    }
}

TEST_F(EditorScreenTest, DoneSavesAndARefusedRecordStaysOpenUnsaved) {
    TapButton("AddBox");
    // The new box is block 1, since block 0 came from SetUp.
    TapProperty("Prop.topSpikes.useSpikes");
    EXPECT_TRUE(Record().blockData[1].topSpikes.useSpikes);
    TapButton("EditorSave");
    EXPECT_EQ(MyLevels().Load(id).value(), Record());
    // Shrink the box past what a level may hold: the save is refused and says why.
    for (int i = 0; i < 8; ++i) TapProperty("Prop.boxSize.y.Minus");
    // Copied because the last comparison runs after the editor has closed, when Record can no
    // longer be called.
    const GameLevelData refused = Record();
    TapButton("EditorDone");
    EXPECT_EQ(closed, 0);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_NE(Editor()->Status().find("boxSize"), std::string::npos) << Editor()->Status();
    EXPECT_NE(MyLevels().Load(id).value(), refused);
    // A second Done leaves without saving.
    TapButton("EditorDone");
    Frames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_NE(MyLevels().Load(id).value(), refused);
}

TEST_F(EditorScreenTest, TestPlayComesBackToTheSameEditState) {
    TapButton("AddStar");
    TapButton("AddBox");
    TapButton("EditorZoomIn");
    // All of this is taken by value before the play starts, so the checks afterwards compare with
    // the state before it and not with whatever the editor holds by then.
    const auto selection = Editor()->Selection();
    const EditorView view = Editor()->View();
    const size_t steps = Editor()->Document().UndoSteps();
    const std::string record = WriteGameLevelData(Record());
    TapButton("EditorPlay");
    ASSERT_TRUE(Editor()->Playing());
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->blocks.size(), Record().blockData.size());
    // Leaving from the pause's home button ends the test play.
    Data::GameManager::Instance()->CleanupScene();
    Frames(2);
    EXPECT_FALSE(Editor()->Playing());
    EXPECT_EQ(Level(), nullptr);
    EXPECT_EQ(Editor()->Selection(), selection);
    EXPECT_EQ(Editor()->View(), view);
    EXPECT_EQ(Editor()->Document().UndoSteps(), steps);
    EXPECT_EQ(WriteGameLevelData(Record()), record);
    TapButton("EditorUndo");
    EXPECT_NE(WriteGameLevelData(Record()), record) << "the history survived the play";
}

TEST_F(EditorScreenTest, TwoFingersPinchToZoomAndDragToPan) {
    Engine::Rect frame = Editor()->View().Frame();
    Vec2 c = frame.Center();
    float scale = Editor()->View().Scale();
    Input::BeginFrame();
    // Both fingers land in the same input frame, 80 pixels apart around the centre.
    Input::InjectTouchDown(1, c - Vec2{40, 0});
    Input::InjectTouchDown(2, c + Vec2{40, 0});
    world.Tick(1.0 / 60);
    // Each finger moves out 4 pixels a frame, from 40 to 80. The gap grows from 80 to 160 pixels,
    // hence twice the scale, while the middle stays at c.
    for (int i = 1; i <= 10; ++i) {
        Input::BeginFrame();
        Input::InjectTouchMove(1, c - Vec2{40.f + 4 * i, 0});
        Input::InjectTouchMove(2, c + Vec2{40.f + 4 * i, 0});
        world.Tick(1.0 / 60);
    }
    EXPECT_NEAR(Editor()->View().Scale(), scale * 2, scale * 0.05f);
    Vec2 level = Editor()->View().ToLevel(c);
    // The gap stays at 160 pixels, so the scale holds and only the middle moves, 10 pixels a frame
    // to 50.
    for (int i = 1; i <= 5; ++i) {
        Input::BeginFrame();
        Input::InjectTouchMove(1, c + Vec2{-80, 10.f * i});
        Input::InjectTouchMove(2, c + Vec2{80, 10.f * i});
        world.Tick(1.0 / 60);
    }
    Input::BeginFrame();
    // The fingers lift at c and not where they last were. The view must ignore that jump, or the
    // 50 pixel pan checked below would be lost.
    Input::InjectTouchUp(1, c);
    Input::InjectTouchUp(2, c);
    world.Tick(1.0 / 60);
    // The level point that was under the fingers' middle moved up with them.
    Vec2 now = Editor()->View().ToScreen(level);
    EXPECT_NEAR(now.y, c.y + 50, 2);
    EXPECT_EQ(Record().blockData.size(), 1u) << "a pinch edits nothing";
}

} // namespace
} // namespace Lumora::Game

namespace Lumora::Game {
namespace {

// A check that answers at once with a given result.
class CannedCheck : public CheckBackend {
public:
    explicit CannedCheck(CheckResult result) : _result(std::move(result)) {}
    // Ignores the level, the options, the stop flag and the progress callback. It returns a copy,
    // so one backend can answer several checks.
    CheckResult Run(const GameLevelData&, const CheckOptions&, const std::atomic<bool>&,
                    const std::function<void(const CheckProgress&)>&) override {
        return _result;
    }

private:
    CheckResult _result;
};

// Adds a replaceable check backend to the editor fixture. The tests of the base fixture are not
// run again for this class.
class EditorCheckTest : public EditorScreenTest {
protected:
    void TearDown() override {
        // The backend is set outside the fixture, so it is cleared here to keep a canned answer
        // from reaching the next test.
        SetCheckBackend(nullptr);
        EditorScreenTest::TearDown();
    }
    void Answer(CheckResult result) { SetCheckBackend(std::make_shared<CannedCheck>(std::move(result))); }
    // Sleeps so a check running elsewhere can finish, and ticks frames so the editor can take up
    // its result. It gives up after 600 rounds, at least 1.2 seconds.
    void WaitForCheck() {
        for (int i = 0; i < 600 && Editor()->Checking(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frames(1);
        }
        ASSERT_FALSE(Editor()->Checking());
    }
};

TEST_F(EditorCheckTest, AWinSavesFirstAndKeepsTheProof) {
    CheckResult won;
    won.outcome = CheckResult::Outcome::Won;
    won.bestJumps = 2;
    won.script.taps = {{0, true}, {40, false}};
    Answer(won);
    TapButton("AddBox"); // unsaved: the check saves first
    TapButton("EditorCheck");
    WaitForCheck();
    MyLevels store;
    EXPECT_EQ(store.Load(id).value(), Record());
    ASSERT_TRUE(store.Find(id)->Proven());
    EXPECT_EQ(store.Find(id)->bestJumps, 2);
    EXPECT_EQ(store.Find(id)->winningScript, won.ScriptText());
    // The 2 looked for is the jump count of the canned win.
    EXPECT_NE(Editor()->Status().find('2'), std::string::npos) << Editor()->Status();
}

TEST_F(EditorCheckTest, FindingsAreMarkedOnWhatTheyName) {
    CheckResult lost;
    lost.outcome = CheckResult::Outcome::NotWon;
    CheckFinding never;
    never.kind = CheckFinding::Kind::NeverLit;
    never.target = CheckFinding::Target::Block;
    // Indices count from 0 and the message from 1: index 1 is the box added below, called block 2.
    never.index = 1;
    never.message = "block 2 is never lit";
    CheckFinding gone; // an index past the record's end marks nothing
    gone.target = CheckFinding::Target::Star;
    gone.index = 4;
    lost.findings = {never, gone};
    Answer(lost);
    TapButton("AddBox");
    Vec2 at = Record().blockData[1].position;
    TapButton("EditorCheck");
    WaitForCheck();
    // Two findings go in and one mark comes out, because the record has no stars and index 4 names
    // nothing.
    ASSERT_EQ(Editor()->Marks().size(), 1u);
    EXPECT_NEAR((Editor()->Marks()[0].at - at).Length(), 0, 1e-3);
    EXPECT_NE(Editor()->Status().find("never lit"), std::string::npos) << Editor()->Status();
    EXPECT_FALSE(MyLevels().Find(id)->Proven());
    // The marks belong to the record they were found in.
    TapButton("AddStar");
    EXPECT_TRUE(Editor()->Marks().empty());
}

TEST_F(EditorCheckTest, ARefusedRecordIsNotChecked) {
    Answer(CheckResult{}); // would say Failed, were it asked
    TapButton("AddBox");
    for (int i = 0; i < 8; ++i) TapProperty("Prop.boxSize.y.Minus");
    TapButton("EditorCheck");
    // There is no wait before this: the refusal must come from the tap itself, with no check left
    // running.
    EXPECT_FALSE(Editor()->Checking());
    EXPECT_NE(Editor()->Status().find("boxSize"), std::string::npos) << Editor()->Status();
}

} // namespace
} // namespace Lumora::Game
