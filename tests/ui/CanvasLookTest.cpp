// Rules of look that hold over every panel and popup of the canvas as built.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/UI.h"
#include "game/ui/CanvasController.h"
#include "support/GameSceneTest.h"

using namespace Lumora;
using namespace Lumora::Engine;

namespace {

class CanvasLookTest : public Testing::GameSceneTest {
protected:
    CanvasLookTest() : GameSceneTest("canvas-look") {}
};

// A bar's fill on a rounded track has the track's round ends, not square ones.
TEST_F(CanvasLookTest, ProgressFillsAreRoundedLikeTheirTracks) {
    auto* canvas = UI::CanvasController::Instance();
    ASSERT_NE(canvas, nullptr);
    int fills = 0;
    for (auto* list : {&canvas->panels, &canvas->popups})
        for (auto& h : *list) {
            if (!h) continue;
            for (auto* img : h->GetComponentsInChildren<UIImage>(true)) {
                if (img->type != UIImage::Type::Filled || img->fillMethod == UIImage::FillMethod::Radial360) continue;
                auto* parent = img->gameObject().Parent();
                auto* track = parent ? parent->GetComponent<UIImage>() : nullptr;
                if (!track || track->cornerRadius <= 0) continue;
                ++fills;
                EXPECT_FLOAT_EQ(img->cornerRadius, track->cornerRadius)
                    << h->name << ": " << parent->name << "/" << img->gameObject().name;
            }
        }
    EXPECT_GE(fills, 3) << "the HUD's, the level end's and the pre-level popup's bars at least";
}

} // namespace
