#pragma once
// The level as the editor draws it: every element of the record in plain
// shapes (blocks in their colour, hollow when they need not be lit, spikes
// along their sides, arrows and rings for motion, fields as rings, zones
// tinted, black holes, stars, the start point), the snap grid, the selection with its
// handles and the marks of a check's findings.
//
// Cost: Rebuild turns the record into screen triangles and keeps them (a few
// dozen per element; it allocates); Collect, every frame, only copies the kept
// triangles into the frame's draw list. The screen rebuilds when the record,
// the selection, the view or the marks change.
#include <optional>
#include <vector>

#include "engine/ui/Graphics.h"
#include "game/editor/EditorElements.h"
#include "game/editor/EditorView.h"

namespace Lumora::Game {

// A place the check wants the player to look at.
struct SketchMark {
    Engine::Vec2 at{};
    float radius = 1;
};

class LevelSketch : public Engine::UIGraphic {
public:
    struct Scene {
        const GameLevelData* level = nullptr;
        const EditorView* view = nullptr;
        std::optional<ElementRef> selection;
        int selectedPoint = -1;
        std::vector<SketchMark> marks;
    };

    void Rebuild(const Scene& scene);
    void Collect(Engine::UIDrawContext& ctx, const Engine::Rect& screenRect) override;

    /// Screen triangles kept (three corners each), for tests.
    size_t TriangleCount() const { return _corners.size() / 3; }

private:
    void Fill(const std::vector<Engine::Vec2>& outline, Engine::Color c);
    void Disc(Engine::Vec2 center, float radius, Engine::Color c);
    void Ring(Engine::Vec2 center, float radius, float width, Engine::Color c); // width in pixels
    void Line(Engine::Vec2 a, Engine::Vec2 b, float width, Engine::Color c);
    void Loop(const std::vector<Engine::Vec2>& outline, float width, Engine::Color c);
    void Triangle(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, Engine::Color color);
    void Grid();
    void Block(const BlockData& b, const Outline& o);

    const EditorView* _view = nullptr; // during Rebuild: the helpers take level points
    std::vector<Engine::Vec2> _corners; // screen pixels, bottom-left origin
    std::vector<SDL_Color> _colors;     // one per corner
};

} // namespace Lumora::Game
