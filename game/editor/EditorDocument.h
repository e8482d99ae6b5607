#pragma once
// The level record being edited, with its undo and redo history. Every change
// goes through Edit (one step) or a gesture (a drag: many frames of live
// changes, one step), so undo and redo give back the records exactly as they
// were, byte for byte once written.
//
// Cost: each step keeps a copy of the whole record (a few kilobytes for a
// level of dozens of elements); at most kMaxSteps are kept, the oldest dropped
// first. Edit compares the record before and after, so a change that changes
// nothing leaves no step.
#include <deque>
#include <functional>

#include "game/level/LevelData.h"

namespace Lumora::Game {

class EditorDocument {
public:
    static constexpr size_t kMaxSteps = 200;

    explicit EditorDocument(GameLevelData level = {}) : _level(std::move(level)), _saved(_level) {}

    const GameLevelData& Level() const { return _level; }

    /// One undoable step. False (and no step) when `change` left the record as
    /// it was. Clears the redo history otherwise. Not during a gesture.
    bool Edit(const std::function<void(GameLevelData&)>& change);

    /// A change made over several frames (a drag): BeginGesture keeps the
    /// record as it was, Live edits it in place (shown at once, no step), and
    /// EndGesture records the whole as one step, or none when it ends where it
    /// began. CancelGesture puts the record back.
    void BeginGesture();
    void Live(const std::function<void(GameLevelData&)>& change);
    bool EndGesture();
    void CancelGesture();
    bool InGesture() const { return _inGesture; }

    bool CanUndo() const { return !_undo.empty() && !_inGesture; }
    bool CanRedo() const { return !_redo.empty() && !_inGesture; }
    bool Undo();
    bool Redo();
    size_t UndoSteps() const { return _undo.size(); }

    /// Whether the record differs from the one last saved (or opened).
    bool Dirty() const { return !(_level == _saved); }
    void MarkSaved() { _saved = _level; }

private:
    void Record(GameLevelData before);

    GameLevelData _level;
    GameLevelData _saved;
    GameLevelData _gestureStart;
    bool _inGesture = false;
    std::deque<GameLevelData> _undo, _redo;
};

} // namespace Lumora::Game
