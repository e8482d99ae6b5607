#pragma once
// The editing screen: one of the player's own levels (My levels) on a canvas of
// its own above the game's, with the palette of elements, the level view, the
// property panel of the selection and the tool bar (undo, redo, grid, save,
// test play, check, done).
//
// Opening reads the level from MyLevels; Done saves it (validated, atomic) and
// closes. A level the validator refuses is not saved: the screen says why and
// stays open. While the editor is open it owns the screen: the canvas's panels
// are closed (the caller's onClose opens what comes next), and test play hides
// the editor and brings it back as it was.
//
// Driving it by script (`--script`, TapScript.h), as a player would:
//   press AddBox | AddCircle | AddPolygon | AddWall | AddVanishingWall |
//         AddMover | AddSpinner | AddOrbiter | AddBurst | AddPull | AddPush |
//         AddFree | AddSafeZone | AddNoReviveZone | AddStar |
//         AddBlackHole
//                        adds that element at the middle of the view (snapped)
//                        and selects it
//   click X Y            selects what is under the point (nothing: deselects)
//   drag X1 Y1 X2 Y2     on the selection's handles: resize (corner), turn
//                        (the ring above it), move one polygon point; on an
//                        element: moves it; on empty ground: pans the view
//   press EditorUndo | EditorRedo | EditorDelete | EditorGrid | EditorZoomIn |
//         EditorZoomOut | EditorFit | AddPoint | RemovePoint
//   press Prop.<member>.Minus | Prop.<member>.Plus | Prop.<member>
//                        the property panel: a number one step down or up, a
//                        flag switched (members as the record names them:
//                        "Prop.boxSize.x.Plus", "Prop.topSpikes.useSpikes")
//   press EditorSave | EditorPlay | EditorCheck | EditorDone
//   key Escape           the same as Done (the back key)
// Positions of the view's contents for a script follow from EditorFit: the
// level's bounds fill the view, and a new element lands in the view's middle.
//
// Cost: building the screen makes a few hundred interface objects once; a
// frame redraws the level record (a few quads per element) and allocates only
// when the record or the selection changes.
#include <functional>
#include <string_view>

namespace Lumora::Game {

/// Opens the editor on the My levels entry `levelId` in the current world.
/// `onClose` runs once the editor has saved and closed (also after a level that
/// could not be opened has been reported and the player left). Only one editor
/// is open at a time: opening another closes the first without running its
/// `onClose`.
void OpenEditor(std::string_view levelId, std::function<void()> onClose);

/// Whether an editor is open (shown or behind a test play).
bool EditorOpen();

/// Makes the My levels screen open its levels in this editor. Call once at
/// start-up, after InstallMyLevelsScreen (main does).
void InstallEditor();

} // namespace Lumora::Game
