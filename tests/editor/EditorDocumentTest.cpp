// The editor's record and history: undo and redo give back the records exactly
// as they were (compared as the written files), gestures are one step, and a
// change that changes nothing is no step.
#include <gtest/gtest.h>

#include "game/editor/EditorDocument.h"
#include "game/editor/EditorElements.h"
#include "support/EditorLevels.h"

namespace Lumora::Game {
namespace {

// Runs edits through an EditorDocument and compares the level it holds with earlier states, mostly
// as written text, so that a difference in any written field shows up. Edit makes a step at once,
// while Live changes between BeginGesture and EndGesture are gathered into one. Each test starts
// from its own document on the same one-box level.
GameLevelData Start() { return Testing::OneBoxLevel(); }

TEST(EditorDocument, UndoAndRedoRestoreByteIdenticalRecords) {
    EditorDocument doc(Start());
    // Entry k holds the text after k edits, with the untouched start at 0; both loops below index
    // by that rule.
    std::vector<std::string> written{WriteGameLevelData(doc.Level())};
    // A run of different edits, each written out as a file would be.
    const std::vector<std::function<void(GameLevelData&)>> edits = {
        [](GameLevelData& l) { AddPreset(l, Preset::Polygon, {4, 1}); },
        [](GameLevelData& l) { MoveTo(l, {ElementKind::Block, 0}, {-2.5f, 0.5f}); },
        [](GameLevelData& l) { AddPoint(l, {ElementKind::Block, 1}, 0); },
        [](GameLevelData& l) { AddPreset(l, Preset::SafeZone, {0, 8}); },
        [](GameLevelData& l) { l.blockData[0].topSpikes.useSpikes = true; },
        [](GameLevelData& l) { RemoveElement(l, {ElementKind::Block, 0}); },
        [](GameLevelData& l) { AddPreset(l, Preset::Star, {1, 6}); },
    };
    for (const auto& edit : edits) {
        // Edit must report a change each time, or the number of steps would no longer match the
        // entries in written.
        ASSERT_TRUE(doc.Edit(edit));
        written.push_back(WriteGameLevelData(doc.Level()));
    }
    // Undoing from entry i must give entry i - 1, so seven edits walk from entry 7 back to entry
    // 0. Stopping at i > 0 also keeps the unsigned index from wrapping.
    for (size_t i = written.size() - 1; i > 0; --i) {
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(WriteGameLevelData(doc.Level()), written[i - 1]) << "undo to step " << i - 1;
    }
    EXPECT_FALSE(doc.Undo());
    EXPECT_FALSE(doc.Dirty());
    for (size_t i = 1; i < written.size(); ++i) {
        ASSERT_TRUE(doc.Redo());
        EXPECT_EQ(WriteGameLevelData(doc.Level()), written[i]) << "redo to step " << i;
    }
    EXPECT_FALSE(doc.Redo());
    // A new edit after undoing drops what could have been redone.
    doc.Undo();
    // The undo just before leaves one step to redo. Without it CanRedo would be false whatever
    // this edit did.
    doc.Edit([](GameLevelData& l) { l.jumps1Star = 9; });
    EXPECT_FALSE(doc.CanRedo());
}

TEST(EditorDocument, AChangeThatChangesNothingIsNoStep) {
    EditorDocument doc(Start());
    // The box already stands at the origin, so the move leaves an equal record and Edit returns
    // false.
    EXPECT_FALSE(doc.Edit([](GameLevelData& l) { MoveTo(l, {ElementKind::Block, 0}, {0, 0}); }));
    EXPECT_FALSE(doc.CanUndo());
    doc.BeginGesture();
    doc.Live([](GameLevelData& l) { l.player = {5, 5}; });
    // The start point is back at its first place, {0, 3}. EndGesture compares the end with the
    // beginning, so the detour through {5, 5} doesn't count.
    doc.Live([](GameLevelData& l) { l.player = {0, 3}; });
    EXPECT_FALSE(doc.EndGesture());
    EXPECT_FALSE(doc.CanUndo());
}

TEST(EditorDocument, AGestureIsOneStepAndCancelPutsTheRecordBack) {
    EditorDocument doc(Start());
    const std::string before = WriteGameLevelData(doc.Level());
    doc.BeginGesture();
    // The refused edit must leave the record alone as well, or the undo below would not match the
    // text taken before the gesture.
    EXPECT_FALSE(doc.Edit([](GameLevelData& l) { l.jumps1Star = 1; })) << "no steps inside a gesture";
    for (int i = 1; i <= 30; ++i)
        doc.Live([i](GameLevelData& l) { MoveTo(l, {ElementKind::Block, 0}, {0.1f * i, 0}); });
    // Thirty live moves have carried the box to x = 3, yet history gets nothing until the gesture
    // ends.
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(doc.EndGesture());
    EXPECT_EQ(doc.UndoSteps(), 1u);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(WriteGameLevelData(doc.Level()), before);

    doc.BeginGesture();
    doc.Live([](GameLevelData& l) { l.blockData.clear(); });
    doc.CancelGesture();
    EXPECT_EQ(WriteGameLevelData(doc.Level()), before);
    EXPECT_FALSE(doc.InGesture());
}

TEST(EditorDocument, KeepsAtMostTheNewestSteps) {
    EditorDocument doc(Start());
    // Each edit writes a value one above the last, so no two neighbours are equal and none is
    // dropped as an empty change.
    for (size_t i = 0; i < EditorDocument::kMaxSteps + 25; ++i)
        doc.Edit([i](GameLevelData& l) { l.jumps1Star = static_cast<int>(i) + 10; });
    EXPECT_EQ(doc.UndoSteps(), EditorDocument::kMaxSteps);
    while (doc.Undo()) {
    }
    // The oldest steps went first: the earliest state left is 25 edits in.
    EXPECT_EQ(doc.Level().jumps1Star, 10 + 24);
}

TEST(EditorDocument, DirtyFollowsTheSavedRecordThroughUndo) {
    EditorDocument doc(Start());
    EXPECT_FALSE(doc.Dirty());
    doc.Edit([](GameLevelData& l) { l.jumps2Star = 2; });
    EXPECT_TRUE(doc.Dirty());
    doc.MarkSaved();
    EXPECT_FALSE(doc.Dirty());
    // Undo moves the record but not the saved mark, so the redo below arrives at the saved state
    // again and is no longer dirty.
    doc.Undo();
    EXPECT_TRUE(doc.Dirty()) << "undoing past a save makes the record differ from the file";
    doc.Redo();
    EXPECT_FALSE(doc.Dirty());
}

} // namespace
} // namespace Lumora::Game
