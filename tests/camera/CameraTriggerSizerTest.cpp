// Camera-focus triggers: one collider of the asked kind, made a trigger on the
// layer "CameraFocus" when it has to be made, and kept upright.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Layers.h"
#include "game/camera/CameraTriggerSizer.h"

namespace Lumora {
namespace {

using namespace Engine;

// The box exists before the sizer, so the sizer must hand back that same component, leaving its
// trigger flag and the object's layer 0 alone. The second request must find it again and not add
// another.
TEST(CameraTriggerSizer, ReusesAColliderOfTheKindAskedFor) {
    World world;
    GameObject& go = world.CreateObject("Focus");
    auto& box = go.AddComponent<BoxCollider2D>();
    auto& sizer = go.AddComponent<CameraTriggerSizer>();
    EXPECT_EQ(&sizer.GetBoxCollider(), &box);
    EXPECT_FALSE(box.IsTrigger()) << "an existing collider is used as it is";
    EXPECT_EQ(go.layer, 0);
    EXPECT_EQ(&sizer.GetBoxCollider(), &box);
}

TEST(CameraTriggerSizer, ReplacesOtherCollidersWithATriggerOnTheFocusLayer) {
    World world;
    GameObject& go = world.CreateObject("Focus");
    // Handles, because asking for a circle destroys both of these colliders, and a handle tests
    // false once its target is gone.
    Handle<BoxCollider2D> box = &go.AddComponent<BoxCollider2D>();
    Handle<PolygonCollider2D> poly = &go.AddComponent<PolygonCollider2D>();
    auto& sizer = go.AddComponent<CameraTriggerSizer>();
    CircleCollider2D& circle = sizer.GetCircleCollider();
    EXPECT_TRUE(circle.IsTrigger());
    EXPECT_FALSE(box);
    EXPECT_FALSE(poly);
    EXPECT_EQ(go.layer, Layers::NameToLayer("CameraFocus"));
    // Needed beside the equality above, which would also hold if both sides were the same negative
    // number.
    EXPECT_GE(go.layer, 0);
    EXPECT_EQ(&sizer.GetCircleCollider(), &circle);
}

TEST(CameraTriggerSizer, StaysUprightUnderATurningParent) {
    World world;
    GameObject& parent = world.CreateObject("Spinner");
    GameObject& go = world.CreateObject("Focus");
    go.SetParent(&parent, false);
    go.AddComponent<CameraTriggerSizer>();
    // Left alone, these would add up to a world rotation of 85 degrees; the tick has to bring it
    // back to 0.
    parent.SetRotation(70);
    go.SetLocalRotation(15);
    world.Tick(1.f / 60);
    EXPECT_NEAR(go.Rotation(), 0, 1e-4f);
    // A second turn shows that the correction is repeated on a later frame and not made once at
    // the start.
    parent.SetRotation(-130);
    world.Tick(1.f / 60);
    EXPECT_NEAR(go.Rotation(), 0, 1e-4f);
}

} // namespace
} // namespace Lumora
