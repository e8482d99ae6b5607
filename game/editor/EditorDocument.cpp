/*
 * Keeps history as whole records: Record stores the state from before a change and empties the
 * redo stack, while Undo and Redo move the current record to one stack and take its replacement
 * from the other. Edit and EndGesture reach Record only after finding a difference. While a
 * gesture is open, Edit, Undo and Redo refuse, so a half-finished drag cannot enter the history.
 */
#include "game/editor/EditorDocument.h"

#include <utility>

namespace Lumora::Game {

void EditorDocument::Record(GameLevelData before) {
    _undo.push_back(std::move(before));
    if (_undo.size() > kMaxSteps) _undo.pop_front();
    _redo.clear();
}

bool EditorDocument::Edit(const std::function<void(GameLevelData&)>& change) {
    if (_inGesture) return false;
    GameLevelData before = _level;
    change(_level);
    if (_level == before) return false;
    Record(std::move(before));
    return true;
}

void EditorDocument::BeginGesture() {
    if (_inGesture) return;
    _gestureStart = _level;
    _inGesture = true;
}

void EditorDocument::Live(const std::function<void(GameLevelData&)>& change) {
    if (_inGesture) change(_level);
}

bool EditorDocument::EndGesture() {
    if (!_inGesture) return false;
    _inGesture = false;
    if (_level == _gestureStart) return false;
    Record(std::move(_gestureStart));
    return true;
}

void EditorDocument::CancelGesture() {
    if (!_inGesture) return;
    _level = std::move(_gestureStart);
    _inGesture = false;
}

bool EditorDocument::Undo() {
    if (!CanUndo()) return false;
    // The current record is moved, not copied, so _level must be refilled straight after.
    _redo.push_back(std::move(_level));
    _level = std::move(_undo.back());
    _undo.pop_back();
    return true;
}

bool EditorDocument::Redo() {
    if (!CanRedo()) return false;
    _undo.push_back(std::move(_level));
    _level = std::move(_redo.back());
    _redo.pop_back();
    return true;
}

} // namespace Lumora::Game
