#include "game/progress/BoosterABTestConfig.h"
#include "game/progress/BoosterService.h"
#include "game/level/GameLevel.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Tween.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Text.h"
#include "engine/ui/Graphics.h"
#include "game/audio/SoundManager.h"
#include "game/effects/ObjectPool.h"
#include "game/level/BlockController.h"
#include "game/level/BlockParts.h"
#include "game/level/CollectibleController.h"
#include "game/level/GameLevelAssets.h"
#include "game/level/LevelBall.h"
#include "game/level/LevelEvents.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelValidator.h"
#include "game/level/PlayerDummy.h"
#include "game/level/PrefabAssets.h"
#include "game/level/BlackHole.h"
#include "game/level/ReviveZone.h"
#include "game/level/Wall.h"
#include "game/level/WinConditionChecker.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SkinsData.h"
#include "game/shared/GameSettings.h"
#include "game/shared/ReviveConfig.h"

namespace Lumora::Game {

using namespace Engine;
using Data::GameDataBase;
using Data::PrefabAssets;

namespace {

// The survivors keep their order. A removal shows as a smaller list, which is how KeepLowestY
// learns that its noted places are out of date.
template <class T>
void DropDead(std::vector<Handle<T>>& list) {
    std::erase_if(list, [](const Handle<T>& h) { return !h; });
}

template <class T>
void DestroyObjects(std::vector<Handle<T>>& list) {
    for (auto& h : list)
        if (T* item = h.Get()) Engine::Destroy(&item->gameObject());
    list.clear();
}

// Star markers are plain game objects without a component to go through, so they need this
// overload; it is preferred to the template.
void DestroyObjects(std::vector<Handle<GameObject>>& list) {
    for (auto& h : list)
        if (GameObject* go = h.Get()) Engine::Destroy(go);
    list.clear();
}

// Half the height of a collider's world bounds; 0 without one.
float HalfHeight(const Collider2D* c) { return c ? c->Bounds().Height() / 2.f : 0.f; }

// The caption's text and the point of its text box that sits at the hint's place.
void SetHint(TutorialText& hint, const std::string& text, Vec2 pivot) {
    if (TextRenderer* tr = hint.tutorialText.Get()) {
        // A level's hint is written in English in its file; the table gives it
        // in the player's language.
        tr->text = UIText::Localize(text);
        tr->pivot = pivot;
    }
}

// Gives a hint back to its pool. When the pool itself is gone (the whole world
// shutting down) the hint goes with the scene; no new pool is made for it.
void ReturnHint(TutorialText* hint) {
    if (hint && ObjectPool::instance) ObjectPool::ReturnTutorialText(hint);
}

} // namespace

// Compares the squared distance over all four channels, alpha included; the limit amounts to a
// distance of 0.00001. A single step of 1/255 in one channel, about 0.004, is already a different
// colour.
bool SameColor(const Color& a, const Color& b) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

// ---- creation ----

void GameLevel::Awake() {
    auto& pd = GameDataBase::PlayerData();
    pd.starsCollectedInLevel = 0;
    pd.jumpCount(0);

    explodeParts.clear();
    // Walks a copy, so the loop stays valid even if the registering changes the block list.
    for (auto& b : std::vector(blocks))
        if (BlockController* bc = b.Get(); bc && bc->useExplode && bc->explodeController)
            AddExplodeParts(bc->explodeController->parts);

    // The listener holds a handle and not a bare this, so a call that comes after the level is
    // gone does nothing.
    Handle<GameLevel> self(this);
    _litChangedSubscription = WinConditionChecker::OnLitChanged.Add([self] {
        if (GameLevel* level = self.Get()) level->OnLitChanged();
    });

    ZoomOutCamera();

    // A design-time camera aid; the framing places the camera in play.
    if (GameObject* setup = gameObject().Find("CameraSetup")) Engine::Destroy(setup);

    tutorialTexts.clear();
    pd.jumpCount(0);
}

void GameLevel::Start() {
    GameDataBase::PlayerData().ingamePoints(0);
    OnLitChanged();
    SetLowestY();
    LevelEvents::levelStarting.Invoke(*this);
    LevelEvents::gameStateChanged.Invoke(GameState::WaitingInput);
    // With nothing to light the win test has no lit change to wait for: a
    // level without blocks or parts is won by the first test. One that failed
    // to load is empty too, but is no level to win.
    if (blocks.empty() && explodeParts.empty() && !loadFailed) WinConditionChecker::CheckWinCondition();
}

void GameLevel::OnDestroy() {
    // Zero stands for no subscription, which is why the id is set to zero after the removal.
    if (_litChangedSubscription) WinConditionChecker::OnLitChanged.Remove(_litChangedSubscription);
    _litChangedSubscription = 0;
    // Hints are top-level pool items: give them back rather than leave them on screen.
    CleanTutorials();
    if (LevelBall* p = player.Get()) Engine::Destroy(&p->gameObject());
    if (PlayerDummy* d = playerDummy.Get()) Engine::Destroy(&d->gameObject());
}

// ---- building ----

void GameLevel::Load(int level) {
    Data::TextAsset text;
    if (auto* assets = Data::GameLevelAssets::Instance(); assets && level >= 1 && level <= assets->LevelCount())
        text = assets->allLevels[level - 1];
    Load(level, text);
}

void GameLevel::Load(int level, const Data::TextAsset& text) {
    isLoadFinalized = false;
    loadFailed = false;
    DropDead(stars);
    DropDead(reviveZones);
    explodeParts.clear();
    levelIdx = level;

    DestroyObjects(blocks);
    DestroyObjects(walls);
    DestroyObjects(stars);
    DestroyObjects(reviveZones);

    if (!text) {
        Log::Error("No level with idx: " + std::to_string(levelIdx));
        loadFailed = true;
        FinalizeStartLevel();
        return;
    }

    // A text that does not parse, or holds values the physics cannot take, is
    // logged; the level then stays empty but finalized, like a missing entry, so
    // the game carries on.
    // The text is read once per run and kept (GameLevelAssets::Checked).
    std::shared_ptr<const LevelCheck> check = Data::GameLevelAssets::Checked(text);
    for (const LevelFinding& f : check->findings)
        if (!f.IsError()) Log::Warning(f.ToString());
    if (!check->Playable()) {
        Log::Error((check->level ? "Could not play level " : "Could not read level ") + check->FirstError());
        loadFailed = true;
        FinalizeStartLevel();
        return;
    }
    loadedLevelData = *check->level;
    const GameLevelData& data = loadedLevelData;

    if (GameObject* start = playerStart.Get()) start->SetLocalPosition(data.player);
    jumps1Star = data.jumps1Star;
    jumps2Star = data.jumps2Star;
    uid = data.uid;
    version = data.version;

    LoadPlayer();

    PrefabAssets* prefabs = PrefabAssets::Instance();
    GameObject& root = gameObject();
    Vec2 origin = root.Position();

    for (const BlockData& record : data.blockData) {
        if (!prefabs || prefabs->blocks.empty()) {
            Log::Error("No block template in PrefabAssets");
            break;
        }
        auto* block = Templates::Instantiate<BlockController>(prefabs->blocks[0], origin, 0, &root);
        if (!block) continue;
        blocks.push_back(block);
        block->Load(record);
        if (block->useExplode && block->explodeController) AddExplodeParts(block->explodeController->parts);
    }
    NoteBlocksChanged();

    for (const WallData& record : data.wallData) {
        auto* wall = prefabs ? Templates::Instantiate<Wall>(prefabs->wall, origin, 0, &root) : nullptr;
        if (!wall) continue;
        walls.push_back(wall);
        wall->Load(record);
    }

    for (size_t i = 0; i < data.starData.size() && i < 3; ++i) {
        AddStarDummy();
        if (i < stars.size() && stars[i]) stars[i]->SetLocalPosition(data.starData[i]);
    }

    for (const ReviveZoneData& record : data.noReviveZonesData) {
        auto* zone = prefabs ? Templates::Instantiate<ReviveZone>(prefabs->reviveZone, origin, 0, &root) : nullptr;
        if (!zone) continue;
        reviveZones.push_back(zone);
        zone->Load(record);
    }

    for (const BlackHoleData& record : data.blackHoleData) {
        auto* hole = prefabs ? Templates::Instantiate<BlackHole>(prefabs->blackHole, origin, 0, &root) : nullptr;
        if (!hole) continue;
        blackHoles.push_back(hole);
        hole->Load(record);
    }

    root.name = text->name;
    FinalizeStartLevel();
}

void GameLevel::AddStarDummy() {
    if (stars.size() > 2) return;
    PrefabAssets* prefabs = PrefabAssets::Instance();
    if (!prefabs) return;
    if (GameObject* star = Templates::Instantiate(prefabs->starDummy, gameObject().Position(), 0, &gameObject()))
        stars.push_back(star);
}

void GameLevel::LoadPlayer() {
    // Without a start marker the ball begins at the level's own position.
    Vec2 at = playerStart ? playerStart->Position() : gameObject().Position();
    std::string path = "SkinModels/" + Data::SkinsData::Instance().GetCurrentSkinResourcePath();
    player = Templates::Instantiate<LevelBall>(path, at, 0, &gameObject());
    // A catalogue entry naming a model the game does not have still gets a ball.
    if (!player && path != kDefaultBallPath) {
        Log::Error("No player in " + path + "; using " + kDefaultBallPath);
        path = kDefaultBallPath;
        player = Templates::Instantiate<LevelBall>(path, at, 0, &gameObject());
    }
    if (!player) {
        Log::Error("No player in " + path);
        return;
    }
    player->canInteract = false;

    PrefabAssets* prefabs = PrefabAssets::Instance();
    playerDummy = prefabs ? Templates::Instantiate<PlayerDummy>(prefabs->playerDummy, at, 0, &gameObject()) : nullptr;
    if (PlayerDummy* dummy = playerDummy.Get()) {
        // Ball and dummy are linked both ways, and the dummy starts switched off.
        player->dummyPlayer = &dummy->gameObject();
        dummy->player = player;
        dummy->gameObject().SetActive(false);
    }
}

// Runs at the end of a good load and of a failed one, so it has to cope with empty lists and a
// missing ball.
void GameLevel::FinalizeStartLevel() {
    SetLowestY();
    spawnedStars.clear();
    std::string starTemplate = PrefabAssets::Instance() ? PrefabAssets::GetCollectible(CollectibleEffect::Star) : "";
    // An empty path means there is no star template; the markers then stay without stars.
    if (!starTemplate.empty())
        for (auto& marker : stars)
            if (GameObject* m = marker.Get())
                if (auto* c = Templates::Instantiate<CollectibleController>(starTemplate, m->Position(), 0,
                                                                            &gameObject()))
                    spawnedStars.push_back(c);
    if (LevelBall* p = player.Get())
        if (LevelFraming* focus = p->camFocus.Get()) focus->Init();
    KeepBurstRoom();
}

// Looks for the polygon mesh with the most triangles among blocks and burst parts and has the pool
// keep room for that many. Meshes of 12, 40 and 8 triangles ask for 40; a level without polygon
// meshes asks for nothing.
void GameLevel::KeepBurstRoom() const {
    size_t most = 0;
    for (const auto* list : {&blocks, &explodeParts})
        for (const auto& h : *list)
            if (const BlockController* b = h.Get(); b && b->shape == ShapeType::Polygon)
                if (const ShapeMesh* sm = b->shapeMesh.Get())
                    if (auto mesh = sm->GetMesh()) most = std::max(most, mesh->TriangleCount());
    if (most > 0) ObjectPool::KeepMeshRoom(most);
}

// To be called after Load, which resets the flag. From then on LateUpdate takes taps, once its
// start delay has passed too.
void GameLevel::ConfirmGameLoadFinalized() {
    isLoadFinalized = true;
    // The picks reach the ball only while boosters are on; either way the next
    // level starts with none.
    auto* boosters = BoosterService::Instance();
    // A copy, taken before the service is told to consume its picks at the end.
    std::vector<BoosterType> picked;
    if (boosters && Data::BoosterABTestConfig::AreBoostersActive) picked = boosters->currentActiveBoosters;
    if (LevelBall* p = player.Get()) p->ActivateBoosters(picked);
    if (boosters) boosters->ConsumeCurrentActiveBoostres();
}

// ---- block bookkeeping ----

void GameLevel::DropDestroyedBlocks() {
    _dropPending = false;
    DropDead(blocks);
}

void GameLevel::NoteBlocksChanged() {
    // Unique across levels, so a level made where an old one was never matches it.
    static uint64_t versions = 0;
    _blocksVersion = ++versions;
    _dropPending = true;
}

// Counts the blocks of the level, not the parts of bursting ones. Dead handles are passed over, so
// it needs no sweep first.
int GameLevel::LitBlockCount() const {
    return static_cast<int>(std::count_if(blocks.begin(), blocks.end(), [](const Handle<BlockController>& b) {
        return b && b->IsLit();
    }));
}

void GameLevel::OnLitChanged() { DropDestroyedBlocks(); }

namespace {
// The bottom of a block: its centre less half its collider's height. At y 3 with a height of 2
// that is 2; without a collider it is the centre itself.
float BlockLow(const BlockController& b) { return b.gameObject().LocalPosition().y - HalfHeight(b.col.Get()); }
} // namespace

// The full pass. It measures all blocks, remembers each one's bottom and place, and forgets the
// moves noted so far. The sweep comes first because the loop follows each handle without testing
// it.
void GameLevel::SetLowestY() {
    DropDestroyedBlocks();
    _lowKnown = true;
    _lowSeen.assign(blocks.size(), nullptr);
    _blockLow.assign(blocks.size(), 0.f);
    _lowNoted.assign(blocks.size(), false);
    _lowMoved.clear();
    _lowMoved.reserve(blocks.size());
    // Stays at the largest float when there are no blocks; the overload below takes that as
    // nothing found.
    _blocksLow = std::numeric_limits<float>::max();
    _lowestAt = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        BlockController* b = blocks[i].Get();
        _lowSeen[i] = b;
        _blockLow[i] = BlockLow(*b);
        // Lets NoteBlockMoved find the block's entry without a search.
        b->_lowPlace = static_cast<int>(i);
        if (_blockLow[i] < _blocksLow) {
            _blocksLow = _blockLow[i];
            _lowestAt = i;
        }
    }
    SetLowestY(_blocksLow);
}

// The order of the minimum does not matter, so a moved block is compared with
// the kept minimum; only the lowest block rising needs the whole pass.
void GameLevel::KeepLowestY() {
    // Only a destroyed block leaves a dead handle: the list is cleaned when one
    // reported going, not walked every frame.
    if (_dropPending) DropDestroyedBlocks();
    bool same = _lowKnown && blocks.size() == _lowSeen.size() &&
                (blocks.empty() || (blocks.front().Get() == _lowSeen.front() && blocks.back().Get() == _lowSeen.back()));
    if (!same) {
        SetLowestY();
        return;
    }
    bool rose = false;
    for (uint32_t i : _lowMoved) {
        _lowNoted[i] = false;
        float low = BlockLow(*_lowSeen[i]);
        if (i == _lowestAt && low > _blockLow[i]) rose = true;
        _blockLow[i] = low;
        if (low < _blocksLow) {
            _blocksLow = low;
            _lowestAt = i;
        }
    }
    _lowMoved.clear();
    if (rose) {
        SetLowestY();
        return;
    }
    SetLowestY(_blocksLow);
}

void GameLevel::NoteBlockMoved(BlockController& block) {
    OnBlockMoved.Invoke(block);
    int i = block._lowPlace;
    if (i < 0 || static_cast<size_t>(i) >= _lowSeen.size() || _lowSeen[static_cast<size_t>(i)] != &block) return;
    if (_lowNoted[static_cast<size_t>(i)]) return;
    _lowNoted[static_cast<size_t>(i)] = true;
    _lowMoved.push_back(static_cast<uint32_t>(i));
}

// Gives the largest float when there are no walls, so that it drops out of the minimum in
// SetLowestY.
float GameLevel::LowestOfWalls() const {
    float low = std::numeric_limits<float>::max();
    for (auto& w : walls)
        if (Wall* wall = w.Get())
            low = std::min(low, wall->gameObject().LocalPosition().y - HalfHeight(wall->boxCol.Get()));
    return low;
}

void GameLevel::SetLowestY(float blocksLow) {
    lowestY = std::min(blocksLow, LowestOfWalls());
    // Nothing to stand on: measure from where the ball starts, not from the
    // largest float (which would count the ball as fallen at once).
    if (lowestY == std::numeric_limits<float>::max())
        lowestY = playerStart ? playerStart->LocalPosition().y : 0.f;
    // The limit lies below the lowest thing by the set margin: with blocks down to 2, walls down
    // to -1 and a margin of 5 it is -6.
    lowestY -= Data::GameSettings::Player().killPlayerY;
}

void GameLevel::AddExplodeParts(const std::vector<Handle<BlockController>>& parts) {
    for (auto& part : parts) {
        BlockController* p = part.Get();
        if (!p) continue;
        // The same parts can arrive from both Awake and Load; this keeps each one entered once
        // here and passed once to the win test.
        if (std::any_of(explodeParts.begin(), explodeParts.end(), [p](auto& h) { return h.Get() == p; })) continue;
        WinConditionChecker::Add(p);
        explodeParts.push_back(p);
    }
}

void GameLevel::AddExplodeParts(const std::vector<BlockController*>& parts) {
    std::vector<Handle<BlockController>> handles(parts.begin(), parts.end());
    AddExplodeParts(handles);
}

// Hands out the list itself and not a copy, so a later call that sweeps it also changes what an
// earlier caller still refers to.
std::vector<Handle<CollectibleController>>& GameLevel::GetSpawnedStars() {
    DropDead(spawnedStars);
    return spawnedStars;
}

std::vector<Color> GameLevel::GetBlocksColorList() const {
    std::vector<Color> colors;
    for (auto& b : blocks) {
        BlockController* bc = b.Get();
        if (!bc) continue;
        // Near-equal colours count as one, and the first block to show a colour decides its place
        // in the result.
        if (std::none_of(colors.begin(), colors.end(), [&](const Color& c) { return SameColor(c, bc->color); }))
            colors.push_back(bc->color);
    }
    return colors;
}

// ---- first tap ----

void GameLevel::Update() { KeepLowestY(); }

void GameLevel::LateUpdate() {
    // Until both tests pass, hints are not moved along with their blocks either; ShowTutorial
    // places a new one itself.
    if (Time::timeSinceLevelLoad() < firstTapGuardSeconds) return;
    if (!isLoadFinalized) return;
    HandleTaps();
    PlaceTutorialText();
}

void GameLevel::HandleTaps() {
    // An open popup has the keys and taps (an arrow moves its focus ring).
    if (LevelHost* host = LevelHost::Current(); host && host->InputCaptured()) return;
    // A jump key (arrows, a controller's d-pad, stick or shoulders) counts as a tap.
    bool jumpKey = Input::GetKeyDown(Key::Left) || Input::GetKeyDown(Key::Right);
    if (!jumpKey && (!Input::GetPointerDown() || Input::IsPointerOverUI())) return;
    if (!hasStarted) {
        LevelEvents::playStarted.Invoke();
        Handle<GameLevel> self(this);
        Tweens::DelayedCall(playerAnimateInDelay, [self] {
            if (GameLevel* level = self.Get()) level->PlayerAnimateIn();
        });
        InvokePlaySpawnSound(0);
        if (LevelBall* p = player.Get()) {
            if (GameObject* portal = p->portal.Get())
                if (auto* anim = portal->GetComponentInChildren<Animator>(true)) anim->SetTrigger("StartPortal");
            if (LevelFraming* focus = p->camFocus.Get()) focus->zoomOut = false;
        }
        hasStarted = true;
        LevelEvents::gameStateChanged.Invoke(GameState::FollowingPlayer);
    } else if (reviveOnTap) {
        LevelEvents::reviveTapTaken.Invoke();
        reviveOnTap = false;
        if (LevelBall* p = player.Get()) p->DelayPortalAnim(0.1f);
    }
}

void GameLevel::PlayerAnimateIn() {
    if (LevelBall* p = player.Get()) p->PlayPortalAnimation();
}

void GameLevel::InvokePlaySpawnSound(float delay) {
    // The sound needs nothing of the level, so it plays even if the level went meanwhile.
    Tweens::DelayedCall(delay, [] { PlaySpawnSound(); }, true);
}

void GameLevel::PlaySpawnSound() { Sound::SoundManager::PlaySound("Spawn"); }

// ---- tutorial hints ----

GameLevel::TutorialTextData* GameLevel::FindTutorial(const BlockController* bc) {
    // Without this test a null block would match a hint whose own block is gone, since that handle
    // gives null as well.
    if (!bc) return nullptr;
    for (auto& [block, data] : tutorialTexts)
        if (block.Get() == bc) return &data;
    return nullptr;
}

void GameLevel::ShowTutorial(const std::string& tutorialText, float /*fontSize: not applied*/,
                             Vec2 tutorialTextOffset, Vec2 pivot, TutorialImages img, BlockController* block) {
    // Tells listeners the side, 1 for right and -1 for left. It is sent before the block is
    // tested, so a tap picture needs no block.
    if (img == TutorialImages::RightTap) LevelEvents::tutorialTapShown.Invoke(1);
    else if (img == TutorialImages::LeftTap) LevelEvents::tutorialTapShown.Invoke(-1);
    if (!block) return;
    // A block has at most one hint: showing another rewrites the text and offset of the one it
    // has.
    if (TutorialTextData* hint = FindTutorial(block)) {
        if (TutorialText* t = hint->textObj.Get()) SetHint(*t, tutorialText, pivot);
        hint->offset = tutorialTextOffset;
    } else {
        TutorialText* t = ObjectPool::GetTutorialText();
        if (t) SetHint(*t, tutorialText, pivot);
        // The entry is added even if the pool gave no text; the code that places and returns hints
        // tests for that.
        tutorialTexts.emplace_back(block, TutorialTextData{t, tutorialTextOffset});
    }
    PlaceTutorialText();
}

void GameLevel::PlaceTutorialText() {
    // A hint whose block is gone has nothing to stand next to: it goes back.
    for (auto it = tutorialTexts.begin(); it != tutorialTexts.end();) {
        if (!it->first) {
            ReturnHint(it->second.textObj.Get());
            it = tutorialTexts.erase(it);
            continue;
        }
        if (TutorialText* t = it->second.textObj.Get()) {
            t->gameObject().SetPosition(it->first->gameObject().Position() + it->second.offset);
            t->gameObject().SetLocalZ(0);
            t->KeepInView();
        }
        ++it;
    }
}

void GameLevel::HideTutorial(BlockController* bc) {
    // bc is tested here for the same reason as in FindTutorial.
    auto it = std::find_if(tutorialTexts.begin(), tutorialTexts.end(),
                           [bc](auto& entry) { return bc && entry.first.Get() == bc; });
    if (it != tutorialTexts.end()) {
        ReturnHint(it->second.textObj.Get());
        tutorialTexts.erase(it);
    }
    // Sent even if the block had no hint, because tap pictures are announced without one too.
    LevelEvents::tutorialTapsHidden.Invoke();
}

void GameLevel::CleanTutorials() {
    for (auto& [block, data] : tutorialTexts)
        ReturnHint(data.textObj.Get());
    tutorialTexts.clear();
}

// ---- revive, camera, celebration ----

void GameLevel::RevivePlayer() {
    LevelBall* p = player.Get();
    if (!p) return;
    // ClosestBlock leaves the ball waiting for a tap, which HandleTaps answers through
    // reviveOnTap. LastBlock revives it without one.
    if (ReviveConfig::reviveType == ReviveConfig::ReviveType::ClosestBlock) {
        LevelEvents::reviveTapAwaited.Invoke();
        p->RevivePlayer(false);
        reviveOnTap = true;
    } else if (ReviveConfig::reviveType == ReviveConfig::ReviveType::LastBlock) {
        p->RevivePlayer(true);
    }
}

// Lasts until the first tap, when HandleTaps sets zoomOut back to false.
void GameLevel::ZoomOutCamera() {
    if (LevelBall* p = player.Get())
        if (LevelFraming* focus = p->camFocus.Get()) focus->zoomOut = true;
}

void GameLevel::PlayCelebration() {
    // A second call starts the celebration over; without the stop two routines would pulse side by
    // side.
    if (_celebration.IsRunning()) StopRoutine(_celebration);
    _celebration = StartRoutine(CelebrationRoutine(this));
}

Routine GameLevel::CelebrationRoutine(Handle<GameLevel> level) {
    // Real time, so the blocks keep pulsing while the level-end popup freezes the game.
    constexpr float kDuration = 60.f, kPulse = 0.1f;
    float t = 0, t2 = 0;
    while (true) {
        float dt = Time::unscaledDeltaTime();
        t += dt;
        t2 += dt;
        // The counter goes back to zero and not down by kPulse, so the overshoot is dropped: with
        // frames of 16 ms a pulse comes on every seventh, after 112 ms.
        if (t2 > kPulse) {
            if (GameLevel* self = level.Get()) {
                // The level is looked up again at each pulse, and a copy of its list is walked in
                // case an effect changes it.
                for (auto& b : std::vector(self->blocks)) {
                    BlockController* bc = b.Get();
                    if (!bc) continue;
                    // A bursting box pulses through its parts and not as a whole.
                    if (bc->useExplode && bc->explodeController) {
                        for (auto& part : std::vector(bc->explodeController->parts))
                            if (BlockController* pc = part.Get()) pc->PlayLitEffect();
                    } else {
                        bc->PlayLitEffect();
                    }
                }
            }
            t2 = 0;
        }
        co_await NextFrame();
        if (t >= kDuration) co_return;
    }
}

} // namespace Lumora::Game
