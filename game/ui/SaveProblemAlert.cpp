/*
 * Turns problems with the progress file into the canvas's generic alert. A failed save arrives
 * through the OnSaveFailed listener, held from Awake to OnDestroy, and Show reports it at once. A
 * restore made while loading is polled in Update instead, and ShowRestore reports it when the menu
 * is idle.
 */
#include "game/ui/SaveProblemAlert.h"

#include "game/progress/PlayerData.h"
#include "game/progress/SaveFiles.h"
#include "game/ui/CanvasController.h"
#include "game/ui/GameFlow.h"
#include "game/ui/UI_Menu.h"
#include "game/ui/UI_Popups.h"

namespace Lumora::UI {

namespace {
UI_GenericAlert* Alert() {
    auto* canvas = CanvasController::instance.Get();
    return canvas && canvas->alert ? canvas->alert->GetComponent<UI_GenericAlert>() : nullptr;
}
} // namespace

void SaveProblemAlert::Awake() { _listener = Data::PlayerData::OnSaveFailed.Add([] { Show(); }); }

void SaveProblemAlert::OnDestroy() { Data::PlayerData::OnSaveFailed.Remove(_listener); }

void SaveProblemAlert::Update() {
    if (!Data::FileManager::HasRestore()) return;
    auto* menu = CanvasController::GetPanel<UI_Menu>();
    // Returning here takes nothing, so the restore is still there for a later frame.
    if (!menu || !menu->gameObject().ActiveInHierarchy() || CanvasController::AnimationCount() > 0 ||
        CanvasController::HasOpenPopups())
        return;
    ShowRestore();
}

void SaveProblemAlert::Show() {
    // The last save of a closing game has no one left to read the alert.
    if (GameFlow::IsApplicationQuitting) return;
    const auto& problem = Data::FileManager::LastProblem();
    if (problem.file.empty()) return;
    auto* alert = Alert();
    if (!alert) return;
    UI_GenericAlert::Params params;
    params.body = {problem.file, problem.folder};
    alert->Open("saveFailed", nullptr, nullptr, true, params);
}

bool SaveProblemAlert::ShowRestore() {
    auto* alert = Alert();
    if (!alert) return false;
    // Taken only once the alert is found: taking hands the restore over, and without an alert the
    // notice would be lost.
    auto restore = Data::FileManager::TakeRestore();
    if (!restore) return false;
    using From = Data::FileManager::Restore::From;
    UI_GenericAlert::Params params;
    const char* type = "saveReset";
    // Defaults means no backup was used, hence "saveReset". Otherwise a backup was, and an empty
    // keptAs means there is no set-aside file to name.
    if (restore->from == From::Defaults) {
        params.body = {restore->file, restore->keptAs, restore->folder};
    } else if (restore->keptAs.empty()) {
        type = "saveMissingRestored";
        params.body = {restore->file, restore->backup};
    } else {
        type = "saveRestored";
        params.body = {restore->file, restore->backup, restore->keptAs};
    }
    alert->Open(type, nullptr, nullptr, true, params);
    return true;
}

} // namespace Lumora::UI
