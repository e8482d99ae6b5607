#pragma once
// What the editor places and changes in a level record, element by element:
// the start point, blocks, walls, stars, revive zones and black holes, addressed by kind and
// index. The presets of the palette, the element's outline (what is drawn and
// what a press hits), and the handles of a selected element (resize, turn,
// polygon points, an orbit's pivot, a zone's safe spot).
//
// Everything here is a plain function of the record: the screen calls them
// inside EditorDocument edits, so every change is undoable. Cost: an outline
// or a hit test is a few dozen operations per element; ElementAt walks the
// elements once (a press, not a frame).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/level/LevelData.h"

namespace Lumora::Game {

enum class ElementKind { Start, Block, Wall, Star, Zone, BlackHole };

struct ElementRef {
    ElementKind kind = ElementKind::Start;
    int index = 0;
    bool operator==(const ElementRef&) const = default;
};

// What the palette adds. Each is a record made ready to play; the property
// panel changes any of its numbers afterwards.
enum class Preset {
    Box, Circle, Polygon, Wall, VanishingWall, Mover, Spinner, Orbiter, Burst, Pull, Push, Free, SafeZone,
    NoReviveZone, Star, BlackHole
};

struct PresetInfo {
    Preset preset;
    const char* id;         // the palette button's object name ("AddBox")
    const char* captionKey; // its caption in the localization table
};
const std::vector<PresetInfo>& Presets();

// The largest number of stars a level uses.
constexpr size_t kMaxStars = 3;

/// Adds a preset centred at `at`; nullopt (and the record unchanged) when the
/// level holds all the stars it can.
std::optional<ElementRef> AddPreset(GameLevelData& level, Preset preset, Engine::Vec2 at);
bool Exists(const GameLevelData& level, ElementRef e);
/// Removes the element (the start point stays: a level needs one).
bool RemoveElement(GameLevelData& level, ElementRef e);
/// A copy of the element, a little to the side; nullopt for the start point
/// and for a star past the last one used.
std::optional<ElementRef> DuplicateElement(GameLevelData& level, ElementRef e);

Engine::Vec2 PositionOf(const GameLevelData& level, ElementRef e);
/// Moves the element so that PositionOf gives `at` (a zone moves with its
/// outline and safe spot).
void MoveTo(GameLevelData& level, ElementRef e, Engine::Vec2 at);

// What is drawn and hit: a circle, or a closed outline in level coordinates.
struct Outline {
    bool circle = false;
    Engine::Vec2 center{};
    float radius = 0;
    std::vector<Engine::Vec2> points;
    bool Contains(Engine::Vec2 p) const;
};
Outline OutlineOf(const GameLevelData& level, ElementRef e);
/// The topmost element whose outline holds `p` (stars and the start first,
/// then black holes, blocks from the last drawn, walls, zones); failing that,
/// a star or the start point within `slack` level units.
std::optional<ElementRef> ElementAt(const GameLevelData& level, Engine::Vec2 p, float slack);
/// Every element's outline around, for framing the view.
Engine::Rect LevelBounds(const GameLevelData& level);

enum class HandleKind { Resize, Turn, Point, Pivot, SafeSpot };
struct ElementHandle {
    HandleKind kind = HandleKind::Resize;
    int point = -1; // HandleKind::Point: which point
    Engine::Vec2 at{};
};
/// The handles of the element; `reach` is how far out the turn handle sits
/// (level units, so it stays the same size on screen).
std::vector<ElementHandle> HandlesOf(const GameLevelData& level, ElementRef e, float reach);
/// The handle dragged to `to`. `turnStep` rounds turns (degrees; 0: free).
void DragHandle(GameLevelData& level, ElementRef e, const ElementHandle& handle, Engine::Vec2 to, float turnStep);

/// Polygon blocks and zones: a point added halfway along the edge after
/// `point`, or that point removed (an outline keeps at least three).
bool HasPoints(const GameLevelData& level, ElementRef e);
std::optional<int> AddPoint(GameLevelData& level, ElementRef e, int point);
bool RemovePoint(GameLevelData& level, ElementRef e, int point);

/// The localization key naming the kind ("editor.kind.block": "Block {0}").
const char* KindKey(ElementKind kind);

} // namespace Lumora::Game
