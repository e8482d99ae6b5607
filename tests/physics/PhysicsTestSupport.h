#pragma once
// Small scene builders and recorders shared by the physics tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"

namespace PhysicsTests {

using namespace Lumora::Engine;

constexpr float kDt = 1.f / 60.f;

// Counts what a component on an object is told, and keeps the first contact.
struct ContactLog : Component {
    int enters = 0, exits = 0, triggerEnters = 0, triggerStays = 0, triggerExits = 0;
    std::vector<std::string> order; // "enter", "stay", "exit", ... in arrival order
    // Copied from the first OnCollisionEnter2D; the pointers are only compared.
    Collision2D firstEnter;
    Collider2D* lastTriggerOther = nullptr;
    // Physics steps at which trigger reports arrived.
    uint64_t triggerEnterStep = 0, firstStayStep = 0, triggerExitStep = 0;

    uint64_t PhysicsStep() const { return gameObject().world().FindSystem<PhysicsWorld>()->StepCount(); }

    void OnCollisionEnter2D(const Collision2D& c) override {
        if (enters++ == 0) firstEnter = c;
        order.push_back("enter");
    }
    void OnCollisionExit2D(const Collision2D& c) override {
        ++exits;
        EXPECT_EQ(c.contactCount, 0);
        order.push_back("exit");
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        ++triggerEnters;
        triggerEnterStep = PhysicsStep();
        lastTriggerOther = &other;
        order.push_back("tenter");
    }
    void OnTriggerStay2D(Collider2D& other) override {
        if (triggerStays++ == 0) firstStayStep = PhysicsStep();
        lastTriggerOther = &other;
        order.push_back("tstay");
    }
    void OnTriggerExit2D(Collider2D& other) override {
        ++triggerExits;
        triggerExitStep = PhysicsStep();
        lastTriggerOther = &other;
        order.push_back("texit");
    }
};

// Moves a kinematic body towards a target at a fixed speed through swept moves.
struct Mover : Component {
    Vec2 velocity{};
    float spin = 0;           // degrees per second
    bool hasTarget = false;
    Vec2 target{};
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody2D>();
        float dt = gameObject().world().fixedDeltaTime();
        Vec2 p = rb->Position();
        Vec2 next = p + velocity * dt;
        if (hasTarget) {
            Vec2 d = target - p;
            float step = velocity.Length() * dt;
            next = d.Length() <= step ? target : p + d.Normalized() * step;
        }
        rb->MovePosition(next);
        if (spin != 0) rb->MoveRotation(rb->Rotation() + spin * dt);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Input::BeginFrame();
            world.Tick(1.0 / 60.0);
        }
    }
    PhysicsWorld& Phys() { return world.System<PhysicsWorld>(); }

    // A box collider, with a body of the given type unless `bodyless` (static collider).
    GameObject& MakeBox(const std::string& name, Vec2 pos, Vec2 size, RigidbodyType2D type = RigidbodyType2D::Static,
                        bool bodyless = true) {
        auto& go = world.CreateObject(name);
        go.SetPosition(pos);
        if (!bodyless) go.AddComponent<Rigidbody2D>().SetBodyType(type);
        go.AddComponent<BoxCollider2D>().SetSize(size);
        return go;
    }
    GameObject& MakeBall(const std::string& name, Vec2 pos, float radius = 0.5f,
                         RigidbodyType2D type = RigidbodyType2D::Dynamic) {
        auto& go = world.CreateObject(name);
        go.SetPosition(pos);
        go.AddComponent<Rigidbody2D>().SetBodyType(type);
        go.AddComponent<CircleCollider2D>().SetRadius(radius);
        return go;
    }

    World world;
};

} // namespace PhysicsTests
