#pragma once
// The root of one level. The game manager makes it from the clean level template
// ("GameLevelClean") and calls Load; the level builds its blocks, walls, star
// markers, revive zones and the ball as its own children, waits for the first tap,
// keeps the block list the other systems read (lit count, colours, explode parts),
// places the tutorial hints, revives the ball and plays the win celebration.
// Destroying the level object removes all of it, ball included.
//
// The level root sits at the world origin: record positions are local to it and
// the fall-out height (lowestY) mixes level-local block heights with the ball's
// world height, which only agree there.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "game/level/LevelData.h"
#include "game/shared/Event.h"

namespace Lumora {
class TutorialText;
}

namespace Lumora::Game {

class BlockController;
class Wall;
class ReviveZone;
class BlackHole;
class LevelBall;
class PlayerDummy;
class CollectibleController;

class GameLevel : public Engine::Component {
public:
    using GameLevelData = Game::GameLevelData;

    // A hint on screen: the pooled text object and where it sits relative to its block.
    struct TutorialTextData {
        Engine::Handle<TutorialText> textObj;
        Engine::Vec2 offset{};
    };

    std::string uid;
    int version = 0;
    int jumps1Star = 5;
    int jumps2Star = 3;
    Engine::Handle<Engine::GameObject> playerStart;
    std::vector<Engine::Handle<BlockController>> blocks;
    std::vector<Engine::Handle<Wall>> walls;
    Engine::Handle<LevelBall> player;
    // The ball as the type a higher layer knows it by (PlayerController), or null.
    template <class T>
    T* PlayerAs() const {
        return dynamic_cast<T*>(player.Get());
    }
    int levelIdx = 0; // counted from 1
    // The ball of a skin whose model is missing (the player layer registers it).
    static inline const std::string kDefaultBallPath = "SkinModels/Default";
    float lowestY = 0;
    std::vector<Engine::Handle<BlockController>> explodeParts;
    std::vector<Engine::Handle<Engine::GameObject>> stars; // at most three markers
    std::vector<Engine::Handle<ReviveZone>> reviveZones;
    std::vector<Engine::Handle<BlackHole>> blackHoles;
    Engine::Handle<PlayerDummy> playerDummy;
    bool hasStarted = false;
    std::vector<Engine::Handle<CollectibleController>> spawnedStars;
    bool reviveOnTap = false;
    bool isLoadFinalized = false;
    // Load found no catalogue entry, or one that is not a playable level: the
    // level stays empty, is never won (an empty level would be) and is not
    // to be started (GameManager tells the player instead).
    bool loadFailed = false;
    GameLevelData loadedLevelData;
    // One hint per block, in the order they were shown.
    std::vector<std::pair<Engine::Handle<BlockController>, TutorialTextData>> tutorialTexts;

    // How long after the first tap the ball comes out of its portal (game time).
    static constexpr float playerAnimateInDelay = 0.4f;
    // Taps in the first moments after a scene load are not the player's.
    static constexpr double firstTapGuardSeconds = 0.1;

    void Load(int level);
    // Builds the level from `text` instead of the catalogue entry (a level the
    // player made, played from the editor); `level` is the number it shows.
    void Load(int level, const std::shared_ptr<const Engine::TextResource>& text);
    void LoadPlayer();
    void FinalizeStartLevel();
    void ConfirmGameLoadFinalized();
    // The light-up bursts get room for this level's largest polygon block.
    void KeepBurstRoom() const;

    int LitBlockCount() const;
    void OnLitChanged();
    // The fall-out height over every block and wall, from scratch.
    void SetLowestY();
    // The same, kept on change: blocks report their moves and rebuilds
    // (NoteBlockMoved), and only those are measured again; the whole pass runs
    // when the block list changed or the lowest block rose. Runs every frame.
    void KeepLowestY();
    void NoteBlockMoved(BlockController& block);
    // Changes whenever blocks are built, a block is destroyed, or one is lit or
    // unlit: a system keeping its own view of the blocks compares it (with the
    // list's size and ends, for lists set by hand) instead of walking the list
    // every frame.
    uint64_t BlocksVersion() const { return _blocksVersion; }
    void NoteBlocksChanged();
    // Raised for every move report of a block (NoteBlockMoved): physics
    // write-backs, teleports, orbits and rebuilds. Also from inside the physics
    // step: take note, read poses later.
    Event<BlockController&> OnBlockMoved;
    void AddExplodeParts(const std::vector<Engine::Handle<BlockController>>& parts);
    void AddExplodeParts(const std::vector<BlockController*>& parts);
    std::vector<Engine::Handle<CollectibleController>>& GetSpawnedStars();
    std::vector<Engine::Color> GetBlocksColorList() const;

    void ShowTutorial(const std::string& tutorialText, float fontSize, Engine::Vec2 tutorialTextOffset,
                      Engine::Vec2 pivot, TutorialImages img, BlockController* block);
    void PlaceTutorialText();
    void HideTutorial(BlockController* bc);
    void CleanTutorials();
    // The hint of a block, or null.
    TutorialTextData* FindTutorial(const BlockController* bc);

    void RevivePlayer();
    void ZoomOutCamera();
    void PlayCelebration();
    void InvokePlaySpawnSound(float delay);
    static void PlaySpawnSound();
    void PlayerAnimateIn();
    // Appends a star marker while there are fewer than three.
    void AddStarDummy();

    // Lifecycle.
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static Engine::Routine CelebrationRoutine(Engine::Handle<GameLevel> level);
    void HandleTaps();
    void DropDestroyedBlocks();
    float LowestOfWalls() const;
    void SetLowestY(float blocksLow);

    // KeepLowestY's bookkeeping: each listed block's low point by its place in
    // `blocks`, the list as it was measured, and the places noted since.
    std::vector<float> _blockLow;
    std::vector<BlockController*> _lowSeen;
    std::vector<uint32_t> _lowMoved;
    std::vector<bool> _lowNoted;
    float _blocksLow = 0;
    size_t _lowestAt = 0;
    bool _lowKnown = false;

    uint64_t _blocksVersion = 0;
    bool _dropPending = true; // a block was destroyed since the list was last cleaned
    int _litChangedSubscription = 0;
    Engine::RoutineHandle _celebration;
};

// Colours count as the same when their squared difference is below 1e-10.
bool SameColor(const Engine::Color& a, const Engine::Color& b);

} // namespace Lumora::Game

namespace Lumora::Game {
// The clean level template "GameLevelClean": a root with GameLevel and a
// "playerStart" child at the origin.
void RegisterGameLevelTemplates();
} // namespace Lumora::Game
