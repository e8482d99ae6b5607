#pragma once
// The catalogue of block pictures, colour schemes and materials, tutorial
// pictures and booster icons. A data asset ("SpriteAssets" at the resource
// root): pictures are given by the name of a picture the game generates (see
// NamedSprite), colours as "#rrggbb" or "#rrggbbaa".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/level/LevelData.h"
#include "game/shared/JsonFields.h"
#include "game/shared/SingletonAsset.h"

namespace Lumora::Engine {
struct Sprite;
class Texture;
class Material;
} // namespace Lumora::Engine

namespace Lumora::Data {

using SpritePtr = std::shared_ptr<Engine::Sprite>;
using TexturePtr = std::shared_ptr<Engine::Texture>;
using MaterialPtr = std::shared_ptr<Engine::Material>;

class SpriteAssets : public Singletons::SingletonAsset<SpriteAssets> {
public:
    struct BlockSprites {
        Game::ShapeType shape = Game::ShapeType::Box;
        SpritePtr lit;
        SpritePtr unlit;
    };
    struct ColorScheme {
        std::string name;
        std::vector<Engine::Color> colors;
        std::vector<MaterialPtr> colorFillMats;
        std::vector<MaterialPtr> colorOutlineMats;
    };
    struct TutorialImageData {
        Game::TutorialImages imgType = Game::TutorialImages::None;
        SpritePtr sprite;
    };

    std::vector<BlockSprites> blockSprites;
    SpritePtr polyDot;
    std::vector<ColorScheme> colorSchemes;
    TexturePtr outlineUnlit;
    TexturePtr outlineLit;
    std::vector<TutorialImageData> tutorialImages;
    SpritePtr effectorAttractArrow, effectorDeflectArrow;
    SpritePtr starFilled, starEmpty;
    SpritePtr auraOrb, aura;
    SpritePtr boosterIconShoes, boosterIconBoots, boosterIconAura;
    SpritePtr boosterIconSmallShoes, boosterIconSmallBoots, boosterIconSmallAura;
    SpritePtr boosterIconBigShoes, boosterIconBigBoots, boosterIconBigAura;
    SpritePtr boosterSelectedFrame, boosterUnselectedFrame;
    SpritePtr boosterButtonShoesDefault, boosterButtonBootsDefault, boosterButtonAuraDefault;
    SpritePtr boosterSelectedCheckmark, boosterAddMore, boosterLock;

    // The first entry of that shape; otherwise the warning
    // "No BlockSprite for shape: <shape>" and the first entry (null when empty).
    const BlockSprites* GetBlockSprite(Game::ShapeType st) const;
    // The picture of the first entry of that kind, or null.
    SpritePtr GetTutorialImage(Game::TutorialImages imgType) const;
    // Scheme and colour indexes wrap around (modulo the counts, never negative).
    Engine::Color GetColorFromScheme(int scheme, int color) const;
    MaterialPtr GetColorFillMatFromScheme(int scheme, int color) const;
    MaterialPtr GetColorOutlineMatFromScheme(int scheme, int color) const;
    int ColorCount(int scheme) const;

    // A picture the game generates, by name ("BlockLit", "PolyDot", ...); null
    // (and an error) for an unknown name.
    static SpritePtr NamedSprite(std::string_view name);
    static TexturePtr NamedTexture(std::string_view name);
    static std::vector<std::string> SpriteNames();
    static std::vector<std::string> TextureNames();

private:
    const ColorScheme* Scheme(int scheme) const;
};

void from_json(const JsonFields::Json& j, SpriteAssets& assets);

} // namespace Lumora::Data
