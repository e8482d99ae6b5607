/*
 * Links failed saves to the canvas's alert: the listener lives from Awake to OnDestroy, and Show
 * gives up quietly when the canvas, its alert or a recorded problem is absent.
 */
#include "game/ui/SaveProblemAlert.h"

#include "game/progress/PlayerData.h"
#include "game/progress/SaveFiles.h"
#include "game/ui/CanvasController.h"
#include "game/ui/GameFlow.h"
#include "game/ui/UI_Popups.h"

namespace Lumora::UI {

void SaveProblemAlert::Awake() { _listener = Data::PlayerData::OnSaveFailed.Add([] { Show(); }); }

// The event is static and outlives this component, so the listener has to be taken off here.
void SaveProblemAlert::OnDestroy() { Data::PlayerData::OnSaveFailed.Remove(_listener); }

void SaveProblemAlert::Show() {
    // The last save of a closing game has no one left to read the alert.
    if (GameFlow::IsApplicationQuitting) return;
    const auto& problem = Data::FileManager::LastProblem();
    // An empty file name stands for no recorded problem.
    if (problem.file.empty()) return;
    auto* canvas = CanvasController::instance.Get();
    auto* alert = canvas && canvas->alert ? canvas->alert->GetComponent<UI_GenericAlert>() : nullptr;
    if (!alert) return;
    UI_GenericAlert::Params params;
    params.body = {problem.file, problem.folder};
    alert->Open("saveFailed", nullptr, nullptr, true, params);
}

} // namespace Lumora::UI
