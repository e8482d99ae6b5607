// The template and picture catalogues: their lookups and the shipped contents.
#include "support/LevelWorld.h"

#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"

namespace Lumora::LevelTests {
namespace {

using Data::PrefabAssets;
using Data::SpriteAssets;

SpriteAssets::ColorScheme Scheme(std::vector<unsigned> hex) {
    SpriteAssets::ColorScheme s;
    for (unsigned h : hex) s.colors.push_back(Color::FromHex(h));
    // One material per colour in the same order, so a colour's index also finds its material.
    for (auto& c : s.colors) s.colorFillMats.push_back(Material::Create(c));
    return s;
}

struct ColorLookup {
    int scheme, color;
    // The indexes after wrapping, used to read the expected entry straight from the lists.
    int wantScheme, wantColor;
};

TEST(SpriteCatalogue, ColourIndexesWrapAround) {
    SpriteAssets sa;
    // The schemes differ in length on purpose: colour 3 stays 3 in a scheme of four but becomes 0
    // in the scheme of three. The scheme has to be wrapped first, because its length decides how
    // the colour wraps.
    sa.colorSchemes = {Scheme({0x100000, 0x200000, 0x300000, 0x400000}), Scheme({0x000010, 0x000020, 0x000030, 0x000040}),
                       Scheme({0x001000, 0x002000, 0x003000})};
    // For -1 the plain C++ remainder would be -1 again, which is no valid index. Wrapping has to
    // count back from the end, so -1 of 3 becomes 2.
    const ColorLookup cases[] = {
        {7, 5, 1, 1},  // scheme 7 of 3 is scheme 1; colour 5 of 4 is colour 1
        {0, 3, 0, 3},
        {2, 3, 2, 0},  // colour 3 of 3 wraps to 0
        {-1, -1, 2, 2}, // never a negative index
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.scheme) + "," + std::to_string(c.color));
        EXPECT_EQ(sa.GetColorFromScheme(c.scheme, c.color), sa.colorSchemes[c.wantScheme].colors[c.wantColor]);
        EXPECT_EQ(sa.GetColorFillMatFromScheme(c.scheme, c.color),
                  sa.colorSchemes[c.wantScheme].colorFillMats[c.wantColor]);
    }
}

TEST(SpriteCatalogue, EmptyCataloguesAnswerWithoutCrashing) {
    LogCapture log;
    SpriteAssets sa;
    // With no schemes there is nothing to wrap by, so the lookup must answer before dividing by a
    // count of zero. Colours fall back to white, materials to null.
    EXPECT_EQ(sa.GetColorFromScheme(0, 3), Color::White());
    EXPECT_EQ(sa.GetColorFillMatFromScheme(0, 3), nullptr);
    // With an empty list there is no first entry to fall back to, so the answer is null, along
    // with the warning.
    EXPECT_EQ(sa.GetBlockSprite(ShapeType::Circle), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No BlockSprite for shape: Circle"));
    EXPECT_EQ(sa.GetTutorialImage(Game::TutorialImages::LeftTap), nullptr);
}

TEST(SpriteCatalogue, MissingBlockShapeWarnsAndGivesTheFirstEntry) {
    LogCapture log;
    SpriteAssets sa;
    sa.blockSprites.push_back({ShapeType::Box, SpriteAssets::NamedSprite("BlockLit"), nullptr});
    sa.blockSprites.push_back({ShapeType::Circle, SpriteAssets::NamedSprite("FlatLit"), nullptr});
    // The result points into the blockSprites vector itself. Both entries are added before the
    // first lookup, because adding more could move the elements and leave earlier pointers stale.
    EXPECT_EQ(sa.GetBlockSprite(ShapeType::Circle), &sa.blockSprites[1]);
    // Checked before the polygon lookup: a shape that is found must not warn.
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "No BlockSprite for shape: Circle"));
    EXPECT_EQ(sa.GetBlockSprite(ShapeType::Polygon), &sa.blockSprites[0]);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No BlockSprite for shape: Polygon"));
}

TEST(SpriteCatalogue, ReadsPicturesByNameAndColoursAsHex) {
    LogCapture log;
    SpriteAssets sa;
    auto j = nlohmann::json::parse(R"({
        "blockSprites": [{"shape": 1, "lit": "FlatLit", "unlit": "FlatUnlit"}],
        "colorSchemes": [{"name": "Test", "colors": ["#ff0000", "#00ff0080", {"r": 0, "g": 0, "b": 1, "a": 1}]}],
        "outlineLit": "OutlineLit",
        "polyDot": "NoSuchPicture"
    })");
    from_json(j, sa);
    ASSERT_EQ(sa.blockSprites.size(), 1u);
    EXPECT_EQ(sa.blockSprites[0].shape, ShapeType::Circle);
    EXPECT_EQ(sa.blockSprites[0].lit, SpriteAssets::NamedSprite("FlatLit")) << "pictures are shared per name";
    ASSERT_EQ(sa.ColorCount(0), 3);
    EXPECT_EQ(sa.GetColorFromScheme(0, 0), Color(1, 0, 0, 1));
    // The fourth pair of hex digits is the alpha: 80 is 128, so 128 / 255, about 0.502. Six digits
    // give a fully opaque colour, as the red above shows.
    EXPECT_NEAR(sa.GetColorFromScheme(0, 1).a, 128 / 255.f, 1e-6f);
    EXPECT_EQ(sa.GetColorFromScheme(0, 2), Color(0, 0, 1, 1));
    EXPECT_EQ(sa.colorSchemes[0].colorFillMats.size(), 3u) << "shared materials made from the colours";
    EXPECT_NE(sa.outlineLit, nullptr);
    // An unknown picture name is logged and leaves the member null while the rest is still read. A
    // colour that can't be read is stricter: it throws, as the last check shows.
    EXPECT_EQ(sa.polyDot, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No generated picture named NoSuchPicture"));

    EXPECT_THROW(from_json(nlohmann::json::parse(R"({"colorSchemes": [{"colors": ["red"]}]})"), sa),
                 Data::JsonFields::ReadError);
}

TEST(SpriteCatalogue, OutlineTextureHasAPlainAndASpikedBand) {
    auto tex = SpriteAssets::NamedTexture("OutlineLit");
    ASSERT_NE(tex, nullptr);
    const int w = tex->Width(), h = tex->Height();
    // Along the middle of each band (the block's border line) the stroke is solid.
    EXPECT_GT(tex->GetPixel(w / 3, h / 4).a, 0.9f);
    EXPECT_GT(tex->GetPixel(w / 3, 3 * h / 4).a, 0.9f);
    // Outside the border: the plain band fades, the spiked band has teeth and gaps.
    int row = static_cast<int>(h * 0.93f);
    // The two start at the opposite ends of the range, so the first pixel replaces both. Scanning
    // the whole row finds a tooth and a gap wherever they fall.
    float lo = 1, hi = 0;
    for (int x = 0; x < w; ++x) {
        lo = std::min(lo, tex->GetPixel(x, row).a);
        hi = std::max(hi, tex->GetPixel(x, row).a);
    }
    EXPECT_GT(hi, 0.8f);
    EXPECT_LT(lo, 0.2f);
    // A height of 0.48 is just under the plain band's upper edge at 0.5, well outside its stroke.
    EXPECT_LT(tex->GetPixel(w / 2, static_cast<int>(h * 0.48f)).a, 0.2f);
    auto unlit = SpriteAssets::NamedTexture("OutlineUnlit");
    EXPECT_LT(unlit->GetPixel(w / 3, h / 4).a, tex->GetPixel(w / 3, h / 4).a) << "the unlit stroke is dimmer";
}

class PrefabCatalogue : public LevelWorld {};

TEST_F(PrefabCatalogue, BlockAndCollectibleLookups) {
    EXPECT_EQ(PrefabAssets::GetBlock(ShapeType::Box), Game::LevelTemplatePaths::Block);
    EXPECT_EQ(PrefabAssets::GetCollectible(CollectibleEffect::Star), Game::LevelTemplatePaths::StarCollectible);

    // A shape or effect without a template gives an empty path and an error. There is no fallback
    // to the first entry, unlike GetBlockSprite.
    EXPECT_EQ(PrefabAssets::GetBlock(ShapeType::Circle), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No block with shape: Circle"));
    EXPECT_EQ(PrefabAssets::GetCollectible(CollectibleEffect::InfiniteJumps), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No collectible with effect: InfiniteJumps"));
}

TEST_F(PrefabCatalogue, LookupsLeaveNoObjectsBehind) {
    size_t before = world.ObjectCount();
    // Remembered traits are dropped first, so that the lookup has to examine the templates again
    // and any objects it makes for that show up in the count.
    PrefabAssets::ForgetTemplateTraits();
    PrefabAssets::GetBlock(ShapeType::Box);
    // Objects marked for destruction are cleared out before counting, so only those really left
    // behind would make a difference.
    world.CollectDestroyed();
    EXPECT_EQ(world.ObjectCount(), before);
}

TEST_F(PrefabCatalogue, ShippedCatalogueNamesRealTemplates) {
    auto* pa = PrefabAssets::Instance();
    ASSERT_NE(pa, nullptr);
    for (const std::string* path : {&pa->wall, &pa->starDummy, &pa->reviveZone, &pa->effector, &pa->spikes,
                                    &pa->spikesRound, &pa->explodeParts, &pa->pivotRotator, &pa->shapeMesh,
                                    &pa->lineMesher})
        EXPECT_TRUE(Templates::Exists(*path)) << *path;
    // Walks the enum by number, so it relies on the values running from 0 without gaps and on
    // MoveRotateRepel being the last. A type added after it would not be covered.
    for (int i = 0; i <= static_cast<int>(Data::ArrowType::MoveRotateRepel); ++i) {
        auto type = static_cast<Data::ArrowType>(i);
        std::string path = pa->ArrowToPrefab(type);
        EXPECT_TRUE(Templates::Exists(path)) << Data::ArrowTypeName(type);
    }
    // This empties the list in the shared instance, so the reset and the unloading below are
    // needed. Without them later tests would meet a catalogue without arrows.
    pa->arrowToPrefabsList.clear();
    EXPECT_EQ(pa->ArrowToPrefab(Data::ArrowType::Move), "");
    Singletons::SingletonAsset<PrefabAssets>::ResetInstance();
    Resources::UnloadAll();
}

TEST_F(PrefabCatalogue, ShippedPicturesAllResolve) {
    auto* sa = SpriteAssets::Instance();
    ASSERT_NE(sa, nullptr);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "No generated"));
    for (auto shape : {ShapeType::Box, ShapeType::Circle, ShapeType::Polygon}) {
        const auto* bs = sa->GetBlockSprite(shape);
        ASSERT_NE(bs, nullptr);
        // A non-null answer is not enough, because a missing shape gives the first entry.
        // Comparing the shape shows that each one has an entry of its own.
        EXPECT_EQ(bs->shape, shape);
        EXPECT_NE(bs->lit, nullptr);
        EXPECT_NE(bs->unlit, nullptr);
    }
    EXPECT_NE(sa->outlineLit, nullptr);
    EXPECT_NE(sa->outlineUnlit, nullptr);
    EXPECT_NE(sa->polyDot, nullptr);
    EXPECT_NE(sa->starFilled, nullptr);
}

} // namespace
} // namespace Lumora::LevelTests
