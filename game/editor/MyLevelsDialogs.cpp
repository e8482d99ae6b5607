/*
 * Runs the pop-up dialogs of the My levels screen and builds their widgets. Opening one shows it
 * and hides the others; for a rename or a delete it also notes the level in _id, which the confirm
 * button then acts on through the screen's store. On success the dialog closes and the screen
 * reloads its list. A failed rename or import keeps its dialog open with the reason in it, while a
 * failed delete is told on the screen. BuildMyLevelsDialogs has to run first, since it fills the
 * handles that the methods work on.
 */
#include "game/editor/MyLevelsDialogs.h"

#include "engine/core/Log.h"
#include "engine/platform/Clipboard.h"
#include "game/editor/LevelCheck.h"
#include "game/editor/MyLevelsScreen.h"
#include "game/ui/Localization.h"
#include "game/ui/Widgets.h"

namespace Lumora::Game {

using namespace Engine;
using UI::Localization;
namespace Palette = UI::Palette;

MyLevelsDialogs::MyLevelsDialogs() = default;
MyLevelsDialogs::~MyLevelsDialogs() = default;

UI_MyLevels* MyLevelsDialogs::Screen() const { return GetComponent<UI_MyLevels>(); }

// At most one dialog is left active, and null hides them all.
void MyLevelsDialogs::Show(GameObject* dialog) {
    for (auto* d : {rename.Get(), remove.Get(), import.Get(), share.Get()})
        if (d) d->SetActive(d == dialog);
}

// May be called with nothing open, and returns whether a dialog was; that is read before Show
// hides them.
bool MyLevelsDialogs::CloseOpen() {
    bool open = false;
    for (auto* d : {rename.Get(), remove.Get(), import.Get(), share.Get()})
        if (d && d->ActiveSelf()) open = true;
    // Closing ends a running check too: it is told to cancel before the object is let go.
    if (_checker) _checker->Cancel();
    _checker.reset();
    Show(nullptr);
    return open;
}

// Leaving the screen would otherwise keep a check running and a dialog open for the next visit.
void MyLevelsDialogs::OnDisable() { CloseOpen(); }

// ---- rename

void MyLevelsDialogs::OpenRename(const std::string& id) {
    auto* screen = Screen();
    const MyLevelEntry* entry = screen ? screen->Store().Find(id) : nullptr;
    if (!entry) return;
    // Kept for Rename, so the change goes to the level the dialog was opened for, whatever is
    // selected by then.
    _id = id;
    Show(rename.Get());
    // A reason from an earlier attempt would otherwise still show.
    if (auto* p = renameProblem.Get()) p->gameObject().SetActive(false);
    if (auto* f = renameField.Get()) {
        f->SetText(entry->name);
        f->BeginEdit();
    }
}

// Called by the Save button and by submitting the field. An empty name is no failure: the store
// turns it into "Untitled".
void MyLevelsDialogs::Rename() {
    auto* screen = Screen();
    auto* field = renameField.Get();
    if (!screen || !field) return;
    std::string why;
    if (!screen->Store().Rename(_id, field->Text(), &why)) {
        if (auto* p = renameProblem.Get()) {
            p->text = why;
            p->gameObject().SetActive(true);
        }
        return;
    }
    CloseOpen();
    screen->Reload();
}

// ---- delete

void MyLevelsDialogs::OpenDelete(const std::string& id) {
    auto* screen = Screen();
    const MyLevelEntry* entry = screen ? screen->Store().Find(id) : nullptr;
    if (!entry) return;
    _id = id;
    if (auto* b = removeBody.Get()) b->text = Localization::GetStringFormatted("mylevels.deleteBody", {entry->name});
    Show(remove.Get());
}

void MyLevelsDialogs::Delete() {
    auto* screen = Screen();
    if (!screen) return;
    std::string why;
    // The result is kept while the dialog closes and the list reloads, which happens either way; a
    // failure then goes to the screen's note, since the dialog is gone.
    bool removed = screen->Store().Remove(_id, &why);
    CloseOpen();
    screen->Reload();
    if (!removed) screen->ShowNote(why, true);
}

// ---- import

std::string MyLevelsDialogs::RefusalText(const std::string& why) {
    // The player reads which kind of fault it is, in their language; the
    // decoder's own words (which member, which byte) are for the log.
    auto says = [&why](const char* words) { return why.find(words) != std::string::npos; };
    const char* kind = "mylevels.refusedLevel"; // it unpacks, but not to a level that plays
    // The kind is found by phrases in the English reason, so rewording those messages means
    // changing them here too; a reason with none of the phrases keeps the default. The length
    // phrases are tested first, so a message that also holds a later phrase still counts as too
    // long.
    if (says("longer than") || says("unpacks to more than")) kind = "mylevels.refusedLong";
    else if (says("format mark")) kind = "mylevels.refusedUnknown";
    else if (says("not a level code")) kind = "mylevels.refusedDamaged";
    Log::Info("Import refused: " + why);
    return Localization::GetString("mylevels.importRefused") + " " + Localization::GetString(kind);
}

void MyLevelsDialogs::OpenImport() {
    _id.clear();
    Show(import.Get());
    if (auto* p = importProblem.Get()) p->gameObject().SetActive(false);
    if (auto* f = importField.Get()) {
        f->SetText("");
        f->BeginEdit();
    }
}

void MyLevelsDialogs::PasteCode() {
    if (auto* f = importField.Get()) f->SetText(Clipboard::Get());
    // The pasted text has not been tried yet, so the old reason goes.
    if (auto* p = importProblem.Get()) p->gameObject().SetActive(false);
}

void MyLevelsDialogs::Import() {
    auto* screen = Screen();
    auto* field = importField.Get();
    if (!screen || !field) return;
    field->EndEdit();
    std::string why;
    // An empty field is not sent to the store; why stays empty then, so the message below is
    // chosen by testing the field again.
    auto id = field->Text().empty() ? std::nullopt : screen->Store().Import(field->Text(), &why);
    if (!id) {
        if (auto* p = importProblem.Get()) {
            p->text = field->Text().empty() ? Localization::GetString("mylevels.importEmpty") : RefusalText(why);
            p->gameObject().SetActive(true);
        }
        return;
    }
    // The store's own name for an import is English; the player's language names it.
    screen->Store().Rename(*id, Localization::GetString("mylevels.sharedName"));
    CloseOpen();
    screen->Reload();
    screen->Select(*id);
    // Looked up afresh: the name shown is the one the store kept after cleaning, and no pointer is
    // held across the reload.
    if (const auto* e = screen->Store().Find(*id))
        screen->ShowNote(Localization::GetStringFormatted("mylevels.imported", {e->name}), false);
    // New levels are added at the end of the list, so it scrolls all the way down.
    if (auto* s = screen->scroll.Get()) s->SetOffset(s->MaxOffset());
}

// ---- building

namespace {
// card is handed back through the reference and set anew by each call, so a dialog's parts must be
// added before the next one is made.
GameObject& Dialog(GameObject& panel, const char* name, Vec2 size, const char* titleKey, GameObject*& card) {
    auto& dialog = UI::MakeScreen(panel, name);
    card = &UI::MakePopupCard(dialog, size);
    UI::MakeLabel(*card, "Title", titleKey, {0.5f, 1}, {0, -100}, {size.x - 80, 110}, 72);
    return dialog;
}

UIButton& DialogButton(GameObject& card, const char* name, const char* key, Vec2 pos, bool accent,
                       std::function<void()> onClick) {
    auto& b = UI::MakeButton(card, name, key, {0.5f, 0}, pos, {340, 130}, accent ? Palette::Accent : Palette::Inset,
                             std::move(onClick));
    if (!accent) b.GetComponentInChildren<UIText>(true)->color = Palette::Text;
    return b;
}

// maxBytes counts bytes, not characters: a letter outside ASCII takes two or more in UTF-8.
UITextField& Field(GameObject& card, const char* name, float y, size_t maxBytes, const char* placeholderKey) {
    auto& box = UI::MakeImage(card, name, {0.5f, 1}, {0, y}, {780, 120}, Palette::Inset, 24);
    auto& field = box.gameObject().AddComponent<UITextField>();
    field.maxBytes = maxBytes;
    field.textColor = Palette::Text;
    field.pressedScale = 1; // a field does not shrink under the finger
    field.textView = &UI::MakeText(box.gameObject(), "Text", "", {0.5f, 0.5f}, {0, 0}, {720, 90}, 52, Palette::Text,
                                   TextAlign::Left);
    field.placeholder = &UI::MakeLabel(box.gameObject(), "Placeholder", placeholderKey, {0.5f, 0.5f}, {0, 0},
                                       {720, 90}, 48, Palette::Quiet, TextAlign::Left);
    return field;
}

UIText& Problem(GameObject& card, float y) {
    auto& t = UI::MakeText(card, "Problem", "", {0.5f, 1}, {0, y}, {780, 130}, 40, Palette::Warm);
    t.wrap = true;
    t.gameObject().SetActive(false);
    return t;
}

// The action holds a Handle, not a reference, so a press after the dialogs component is gone does
// nothing.
template <class F>
std::function<void()> On(MyLevelsDialogs& d, F f) {
    Handle<MyLevelsDialogs> h(d);
    return [h, f] {
        if (auto* p = h.Get()) (p->*f)();
    };
}
} // namespace

void BuildMyLevelsDialogs(GameObject& panel, MyLevelsDialogs& d) {
    GameObject* card = nullptr;
    // Shared by the cancel, keep and close buttons of all four dialogs; it needs no id because
    // CloseOpen closes whichever is open.
    auto cancel = [h = Handle<MyLevelsDialogs>(d)] {
        if (auto* p = h.Get()) p->CloseOpen();
    };

    d.rename = &Dialog(panel, "RenameDialog", {860, 620}, "mylevels.renameTitle", card);
    // The limit is the store's own, so a name that fits the field is not cut when it is saved.
    auto& nameField = Field(*card, "NameField", -250, MyLevels::kMaxNameLength, "mylevels.namePlaceholder");
    nameField.onSubmit.Add([h = Handle<MyLevelsDialogs>(d)](const std::string&) {
        if (auto* p = h.Get()) p->Rename();
    });
    d.renameField = &nameField;
    d.renameProblem = &Problem(*card, -380);
    DialogButton(*card, "CancelButton", "mylevels.cancel", {-190, 110}, false, cancel);
    DialogButton(*card, "SaveButton", "mylevels.save", {190, 110}, true, On(d, &MyLevelsDialogs::Rename));

    d.remove = &Dialog(panel, "DeleteDialog", {860, 560}, "mylevels.deleteTitle", card);
    auto& body = UI::MakeText(*card, "Body", "", {0.5f, 1}, {0, -250}, {760, 150}, 48, Palette::Dim);
    body.wrap = true;
    d.removeBody = &body;
    // Keeping the level is the safe first choice for a stray press.
    DialogButton(*card, "KeepButton", "mylevels.keep", {-190, 110}, true, cancel).firstFocus = true;
    auto& del = DialogButton(*card, "ConfirmDeleteButton", "mylevels.delete", {190, 110}, false,
                             On(d, &MyLevelsDialogs::Delete));
    // Comes after DialogButton, which has set the plain colours that these replace.
    if (auto* img = del.GetComponent<UIImage>()) img->color = Palette::Warm;
    del.GetComponentInChildren<UIText>(true)->color = Palette::Ink;

    d.import = &Dialog(panel, "ImportDialog", {860, 860}, "mylevels.importTitle", card);
    auto& hint = UI::MakeLabel(*card, "Body", "mylevels.importBody", {0.5f, 1}, {0, -200}, {760, 80}, 44, Palette::Dim);
    hint.wrap = true;
    // A code may be long (hundreds of characters and more); the field keeps it
    // all and shows its end.
    auto& codeField = Field(*card, "CodeField", -320, 300 * 1024, "mylevels.codePlaceholder");
    codeField.shownChars = 26;
    codeField.onSubmit.Add([h = Handle<MyLevelsDialogs>(d)](const std::string&) {
        if (auto* p = h.Get()) p->Import();
    });
    d.importField = &codeField;
    auto& paste = UI::MakeButton(*card, "PasteButton", "mylevels.paste", {0.5f, 1}, {0, -460}, {340, 110},
                                 Palette::Inset, On(d, &MyLevelsDialogs::PasteCode));
    paste.GetComponentInChildren<UIText>(true)->color = Palette::Text;
    d.importProblem = &Problem(*card, -590);
    DialogButton(*card, "CancelButton", "mylevels.cancel", {-190, 110}, false, cancel);
    DialogButton(*card, "ConfirmImportButton", "mylevels.import", {190, 110}, true, On(d, &MyLevelsDialogs::Import));

    d.share = &Dialog(panel, "ShareDialog", {900, 1000}, "mylevels.shareTitle", card);
    // The card has two groups, one for a proven level and one for an unproven one. Their buttons
    // take the same place at {190, 110}, so only one group may show at a time; the close button
    // sits on the card itself and serves both.
    auto& proven = UI::MakeFill(*card, "Proven");
    auto& code = UI::MakeText(proven, "Code", "", {0.5f, 1}, {0, -370}, {800, 240}, 32, Palette::Dim);
    d.shareCode = &code;
    auto& link = UI::MakeText(proven, "Link", "", {0.5f, 1}, {0, -560}, {800, 80}, 40, Palette::Text);
    d.shareLink = &link;
    auto& copied = UI::MakeText(proven, "CopiedNote", "", {0.5f, 1}, {0, -660}, {800, 70}, 42, Palette::Gold);
    copied.gameObject().SetActive(false);
    d.shareNote = &copied;
    UI::MakeLabel(proven, "Caption", "mylevels.shareBody", {0.5f, 1}, {0, -180}, {800, 70}, 44, Palette::Dim);
    DialogButton(proven, "CopyLinkButton", "mylevels.copyLink", {190, 110}, true, On(d, &MyLevelsDialogs::CopyLink));
    d.proven = &proven;
    auto& unproven = UI::MakeFill(*card, "Unproven");
    auto& why = UI::MakeLabel(unproven, "Why", "mylevels.shareUnproven", {0.5f, 1}, {0, -300}, {780, 240}, 48,
                              Palette::Dim);
    why.wrap = true;
    auto& check = UI::MakeText(unproven, "CheckText", "", {0.5f, 1}, {0, -560}, {780, 200}, 44, Palette::Gold);
    check.wrap = true;
    d.checkText = &check;
    d.checkButton = &DialogButton(unproven, "CheckButton", "mylevels.check", {190, 110}, true,
                                  On(d, &MyLevelsDialogs::StartCheck));
    d.unproven = &unproven;
    DialogButton(*card, "CloseButton", "mylevels.close", {-190, 110}, false, cancel);
    // Hidden once everything is built, so all four start closed and Show turns one on.
    for (auto* dialog : {d.rename.Get(), d.remove.Get(), d.import.Get(), d.share.Get()}) dialog->SetActive(false);
}

} // namespace Lumora::Game
