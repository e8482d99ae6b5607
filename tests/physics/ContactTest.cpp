// Contact and trigger reports: who receives them, when, ignore rules, full
// kinematic contacts, and destroying things from inside the callbacks.
#include "PhysicsTestSupport.h"

namespace PhysicsTests {
namespace {

// ---------------------------------------------------------------- triggers

enum class TriggerScene { BallFallsThroughStaticTrigger, FlaggedKinematicSweepsStaticTrigger, FlaggedKinematicTriggerSweepsBox };

// Each scene only picks a zone and a visitor; the test body then checks both logs in the same way.
// A new scene needs an enum value, a case in the test's switch and a name in the suite below.
class TriggerReports : public PhysicsTest, public ::testing::WithParamInterface<TriggerScene> {};

// Checks the whole trigger history of one side. The log's order list holds one entry per callback,
// so its ends must be the enter and the exit, with nothing but stays between them.
void ExpectEnterStaysExit(const ContactLog& log, const char* who) {
    SCOPED_TRACE(who);
    EXPECT_EQ(log.triggerEnters, 1);
    EXPECT_EQ(log.triggerExits, 1);
    EXPECT_GE(log.triggerStays, 3);
    EXPECT_EQ(log.enters, 0); // a trigger never reports collisions
    // Guards front() and back() against an empty list. A failed ASSERT returns from this helper
    // only, so the caller still goes on to check the other side.
    ASSERT_GE(log.order.size(), 2u);
    EXPECT_EQ(log.order.front(), "tenter");
    EXPECT_EQ(log.order.back(), "texit");
    // Starts after the enter and stops before the exit. Writing i + 1 < size avoids subtracting
    // from an unsigned size.
    for (size_t i = 1; i + 1 < log.order.size(); ++i) EXPECT_EQ(log.order[i], "tstay") << i;
    // A stay in every step strictly between the enter and the exit.
    EXPECT_EQ(log.firstStayStep, log.triggerEnterStep + 1);
    // With an enter at step 10 and an exit at step 15, the stays fall on steps 11 to 14, which is
    // 15 - 10 - 1 = 4.
    EXPECT_EQ(static_cast<uint64_t>(log.triggerStays), log.triggerExitStep - log.triggerEnterStep - 1);
}

// Builds one of three scenes, makes the zone a trigger, logs both objects and runs long enough for
// the visitor to pass right through. Both sides must then tell the same story.
TEST_P(TriggerReports, EnterStayAndExitArriveOnceEachInOrderOnBothSides) {
    GameObject* zone = nullptr;
    GameObject* visitor = nullptr;
    switch (GetParam()) {
    case TriggerScene::BallFallsThroughStaticTrigger:
        zone = &MakeBox("zone", {0, 0}, {2, 2});
        // The zone spans y from -1 to 1 and the ball's lowest point starts at 2.75, so it begins
        // clearly outside and falls through the whole zone.
        visitor = &MakeBall("ball", {0, 3}, 0.25f);
        break;
    case TriggerScene::FlaggedKinematicSweepsStaticTrigger: {
        zone = &MakeBox("zone", {0, 0}, {2, 2});
        visitor = &MakeBox("block", {-3, 0}, {0.5f, 0.5f}, RigidbodyType2D::Kinematic, false);
        // Neither collider belongs to a dynamic body here, so this flag is what asks for reports
        // between the two.
        visitor->GetComponent<Rigidbody2D>()->useFullKinematicContacts = true;
        // The block's right edge starts at -3 + 0.25 = -2.75 and the zone begins at -1, so it
        // enters after 1.75 units and is out again after 4.25.
        visitor->AddComponent<Mover>().velocity = {3, 0};
        break;
    }
    case TriggerScene::FlaggedKinematicTriggerSweepsBox: {
        // The roles are swapped: the trigger itself moves, and the visitor is a wall without a
        // body. The zone reaches the wall after 2.25 units and clears it after 3.75.
        zone = &MakeBox("zone", {-3, 0}, {1, 1}, RigidbodyType2D::Kinematic, false);
        zone->GetComponent<Rigidbody2D>()->useFullKinematicContacts = true;
        zone->AddComponent<Mover>().velocity = {3, 0};
        visitor = &MakeBox("wall", {0, 0}, {0.5f, 3});
        break;
    }
    }
    auto* zoneCollider = zone->GetComponent<BoxCollider2D>();
    // Done before the first step, so the pair never meets as solid colliders. That is why the
    // helper can demand zero collision enters.
    zoneCollider->SetTrigger(true);
    auto& zoneLog = zone->AddComponent<ContactLog>();
    auto& visitorLog = visitor->AddComponent<ContactLog>();

    Step(150);

    ExpectEnterStaysExit(zoneLog, "trigger side");
    ExpectEnterStaysExit(visitorLog, "visitor side");
    EXPECT_EQ(zoneLog.triggerStays, visitorLog.triggerStays);
    // Each side must be told about the other object's collider, not its own, so the two
    // expectations cross over.
    EXPECT_EQ(visitorLog.lastTriggerOther, zoneCollider);
    EXPECT_EQ(zoneLog.lastTriggerOther, visitor->GetComponent<Collider2D>());
}

INSTANTIATE_TEST_SUITE_P(Scenes, TriggerReports,
                         ::testing::Values(TriggerScene::BallFallsThroughStaticTrigger,
                                           TriggerScene::FlaggedKinematicSweepsStaticTrigger,
                                           TriggerScene::FlaggedKinematicTriggerSweepsBox),
                         [](const auto& info) {
                             switch (info.param) {
                             case TriggerScene::BallFallsThroughStaticTrigger: return std::string("BallFalls");
                             case TriggerScene::FlaggedKinematicSweepsStaticTrigger: return std::string("KinematicVisitor");
                             case TriggerScene::FlaggedKinematicTriggerSweepsBox: return std::string("KinematicTrigger");
                             }
                             // Reached only by a scene without a case above. GoogleTest allows
                             // just letters, digits and underscores in these names, so "?" would
                             // not be accepted as one.
                             return std::string("?");
                         });

// The ball stays still inside the zone, so switching the zone's collider is the only thing that
// can start or end the overlap. One step must be enough to deliver the report each time.
TEST_F(PhysicsTest, SwitchingAColliderOffAndOnReportsLeavingAndEnteringAgain) {
    auto& zone = MakeBox("zone", {0, 0}, {4, 4});
    auto* zoneCol = zone.GetComponent<BoxCollider2D>();
    zoneCol->SetTrigger(true);
    auto& ball = MakeBall("ball", {0, 0});
    // Without this the ball would fall through the trigger, and an exit could come from its own
    // motion.
    ball.GetComponent<Rigidbody2D>()->SetGravityScale(0);
    auto& log = ball.AddComponent<ContactLog>();
    Step(3);
    ASSERT_EQ(log.triggerEnters, 1);
    zoneCol->SetEnabled(false);
    Step(1);
    EXPECT_EQ(log.triggerExits, 1);
    zoneCol->SetEnabled(true);
    Step(1);
    EXPECT_EQ(log.triggerEnters, 2);
}

// Walks one pair through four changes: a resize that keeps them touching, an offset that parts
// them, the way back, and a switch from solid to trigger. The counters add up over the whole test,
// so the order of the blocks matters.
TEST_F(PhysicsTest, ResizingATouchingColliderKeepsTheContactWithoutNewReports) {
    auto& ground = MakeBox("ground", {0, -0.5f}, {6, 1});
    auto& ball = MakeBall("ball", {0, 0.6f});
    auto& log = ball.AddComponent<ContactLog>();
    Step(60);
    ASSERT_EQ(log.enters, 1);
    // Only the width changes, so the ground's top stays at y = 0 under the ball. The radius grows
    // by just a thousandth, so the two still touch after both rebuilds.
    ground.GetComponent<BoxCollider2D>()->SetSize({8, 1});
    ball.GetComponent<CircleCollider2D>()->SetRadius(0.5f + 1e-3f);
    Step(30);
    EXPECT_EQ(log.enters, 1);
    EXPECT_EQ(log.exits, 0);
    EXPECT_TRUE(ball.GetComponent<CircleCollider2D>()->IsTouching(*ground.GetComponent<BoxCollider2D>()));
    // A rebuild that leaves them apart ends the contact by the next step.
    ball.GetComponent<CircleCollider2D>()->SetOffset({0, 3});
    Step(1);
    // The offset lifts the circle 3 units away from its body, so the contact ends although the
    // ball object itself was not moved.
    EXPECT_EQ(log.exits, 1);
    EXPECT_FALSE(ball.GetComponent<CircleCollider2D>()->IsTouching(*ground.GetComponent<BoxCollider2D>()));
    ball.GetComponent<CircleCollider2D>()->SetOffset({0, 0});
    Step(1);
    EXPECT_EQ(log.enters, 2);
    // Turning the ground into a trigger is a different contact.
    ground.GetComponent<BoxCollider2D>()->SetTrigger(true);
    Step(1);
    // The solid contact ends with a second exit, and the same pair then starts afresh as a trigger
    // contact.
    EXPECT_EQ(log.exits, 2);
    EXPECT_EQ(log.triggerEnters, 1);
}

// The foot has a collider but no body of its own, so it attaches to the parent's Rigidbody2D. One
// landing must be reported once to the foot and once to the parent.
TEST_F(PhysicsTest, ChildColliderReportsToItsObjectAndToTheBodyObject) {
    MakeBox("ground", {0, -0.5f}, {6, 1});
    auto& body = world.CreateObject("body");
    body.SetPosition({0, 2});
    body.AddComponent<Rigidbody2D>();
    auto& bodyLog = body.AddComponent<ContactLog>();
    auto& foot = world.CreateObject("foot", &body);
    foot.SetLocalPosition({0, -0.5f});
    foot.AddComponent<CircleCollider2D>().SetRadius(0.25f);
    auto& footLog = foot.AddComponent<ContactLog>();
    Step(120);
    EXPECT_EQ(foot.GetComponent<CircleCollider2D>()->AttachedRigidbody(), body.GetComponent<Rigidbody2D>());
    EXPECT_EQ(bodyLog.enters, 1);
    EXPECT_EQ(footLog.enters, 1);
    // In a report, otherCollider is the collider on the receiver's own side. For the parent that
    // is the foot's circle, which tells it which part was hit.
    EXPECT_EQ(bodyLog.firstEnter.otherCollider, foot.GetComponent<CircleCollider2D>());
    // The body rests on its foot: body origin 0.5 + 0.25 above the ground.
    EXPECT_NEAR(body.Position().y, 0.75f, 0.02f);
}

// ---------------------------------------------------------------- ignore rules

enum class Ignore { Nothing, Pair, Layers, PairThenRestored, LayersThenRestored };

// Nothing is the control case: it shows that the ball does land when no rule is set, so a pass in
// the ignoring modes means something.
class IgnoreRules : public PhysicsTest, public ::testing::WithParamInterface<Ignore> {};

// Sets a rule before the first step, lifts it again in the restored modes while the ball is still
// in the air, and then checks whether the ball fell through the floor or came to rest on it.
TEST_P(IgnoreRules, IgnoredPairsPassThroughEachOther) {
    int ballLayer = Layers::Add("Test Ball");
    int floorLayer = Layers::Add("Test Floor");
    // The layer rules need two usable indices, so a negative one stops the test here.
    ASSERT_GE(ballLayer, 0);
    ASSERT_GE(floorLayer, 0);
    auto& floor = MakeBox("floor", {0, -0.5f}, {6, 1});
    floor.layer = floorLayer;
    auto& ball = MakeBall("ball", {0, 2});
    ball.layer = ballLayer;
    auto* a = ball.GetComponent<Collider2D>();
    auto* b = floor.GetComponent<Collider2D>();
    Ignore mode = GetParam();
    if (mode == Ignore::Pair || mode == Ignore::PairThenRestored) {
        Physics2D::IgnoreCollision(a, b);
        // Asked with the colliders swapped, because a rule set for (a, b) must hold for (b, a)
        // too. The layer check below does the same.
        EXPECT_TRUE(Physics2D::GetIgnoreCollision(b, a));
    }
    if (mode == Ignore::Layers || mode == Ignore::LayersThenRestored) {
        Physics2D::IgnoreLayerCollision(ballLayer, floorLayer);
        EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(floorLayer, ballLayer));
    }
    // The ball starts with 1.5 units of air below it, so five steps leave it well above the floor
    // when the rule is lifted.
    Step(5);
    if (mode == Ignore::PairThenRestored) Physics2D::IgnoreCollision(a, b, false);
    if (mode == Ignore::LayersThenRestored) Physics2D::IgnoreLayerCollision(ballLayer, floorLayer, false);
    auto& log = ball.AddComponent<ContactLog>();
    Step(120);
    bool passes = mode == Ignore::Pair || mode == Ignore::Layers;
    if (passes) {
        // The floor ends at y = -1, so a centre below -3 is all the way through and not merely
        // sunk into it.
        EXPECT_LT(ball.Position().y, -3.f);
        EXPECT_EQ(log.enters, 0);
    } else {
        EXPECT_NEAR(ball.Position().y, 0.5f, 0.02f);
        EXPECT_EQ(log.enters, 1);
        // Holds for the layer modes as well: a rule between layers must not show up as a rule
        // between these two colliders.
        EXPECT_FALSE(Physics2D::GetIgnoreCollision(a, b));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, IgnoreRules,
                         ::testing::Values(Ignore::Nothing, Ignore::Pair, Ignore::Layers, Ignore::PairThenRestored,
                                           Ignore::LayersThenRestored));

// The rule arrives while the ball already rests on the floor. It has to end that live contact with
// one exit and let the ball drop, not just stop later contacts.
TEST_F(PhysicsTest, IgnoringATouchingPairEndsTheContact) {
    auto& floor = MakeBox("floor", {0, -0.5f}, {6, 1});
    auto& ball = MakeBall("ball", {0, 0.6f});
    auto& log = ball.AddComponent<ContactLog>();
    Step(30);
    ASSERT_EQ(log.enters, 1);
    Physics2D::IgnoreCollision(ball.GetComponent<Collider2D>(), floor.GetComponent<Collider2D>());
    Step(60);
    EXPECT_EQ(log.exits, 1);
    EXPECT_LT(ball.Position().y, -1.f);
}

TEST_F(PhysicsTest, IgnoreCollisionWithAMissingColliderIsAnError) {
    // Must exist before the call below, since it can only catch lines logged during its lifetime.
    LogCapture logs;
    auto& ball = MakeBall("ball", {0, 0});
    Physics2D::IgnoreCollision(ball.GetComponent<Collider2D>(), nullptr);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "IgnoreCollision needs two existing colliders"));
    // The refused call must leave no rule behind, and asking about a missing collider answers
    // false.
    EXPECT_FALSE(Physics2D::GetIgnoreCollision(ball.GetComponent<Collider2D>(), nullptr));
}

// ---------------------------------------------------------------- full kinematic contacts

struct KinCase {
    // Also becomes the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool stillFlagged;  // the block that stays put
    bool moverFlagged;  // the block that moves into it
    // When set, the block gets no Rigidbody2D, so stillFlagged has nothing to act on.
    bool stillIsStatic; // the one that stays put is a plain static collider
    // True whenever at least one of the two bodies carries the flag: one flagged side is enough
    // for both objects to hear of the contact.
    bool reported;
};

class FullKinematicContacts : public PhysicsTest, public ::testing::WithParamInterface<KinCase> {};

// Drives one block up against the other, lets them rest edge to edge, and then pulls them apart.
// The same expected count serves both logs, for enters as well as exits.
TEST_P(FullKinematicContacts, TouchingNonDynamicBlocksReportTheirContact) {
    const KinCase& kc = GetParam();
    auto& still = MakeBox("still", {0, 0}, {1, 1}, RigidbodyType2D::Kinematic, kc.stillIsStatic);
    // The static variant has no body, so the lookup has to be checked before the flag is set.
    if (auto* rb = still.GetComponent<Rigidbody2D>()) rb->useFullKinematicContacts = kc.stillFlagged;
    auto& mover = MakeBox("mover", {3, 0}, {1, 1}, RigidbodyType2D::Kinematic, false);
    mover.GetComponent<Rigidbody2D>()->useFullKinematicContacts = kc.moverFlagged;
    auto& move = mover.AddComponent<Mover>();
    // The same velocity serves the way in, to the left, and the way back, to the right: the target
    // decides the direction.
    move.velocity = {2, 0};
    move.hasTarget = true;
    move.target = {1, 0}; // edge to edge with `still`
    auto& stillLog = still.AddComponent<ContactLog>();
    auto& moverLog = mover.AddComponent<ContactLog>();

    Step(90);
    EXPECT_NEAR(mover.Position().x, 1.f, 1e-4f);
    int want = kc.reported ? 1 : 0;
    EXPECT_EQ(stillLog.enters, want);
    EXPECT_EQ(moverLog.enters, want);
    // The direct query has to agree with the callbacks: an unreported pair does not count as
    // touching, even edge to edge.
    EXPECT_EQ(mover.GetComponent<Collider2D>()->IsTouching(*still.GetComponent<Collider2D>()), kc.reported);
    if (kc.reported) {
        const Collision2D& c = moverLog.firstEnter;
        EXPECT_EQ(c.collider, still.GetComponent<Collider2D>());
        // Stops before contacts[0] is read from a report without points.
        ASSERT_GE(c.contactCount, 1);
        // Both blocks are 1 wide. The still one spans -0.5 to 0.5 and the mover, centred at 1,
        // spans 0.5 to 1.5, so the shared edge lies at x = 0.5.
        EXPECT_NEAR(c.contacts[0].point.x, 0.5f, 0.02f);
        EXPECT_NEAR(c.contacts[0].normal.x, 1.f, 1e-3f); // away from `still`
        // The same contact seen from the other side, so the normal is reversed.
        EXPECT_NEAR(stillLog.firstEnter.contacts[0].normal.x, -1.f, 1e-3f);
    }

    // Opens a gap of 2 units again, which must end a reported contact exactly once.
    move.target = {3, 0};
    Step(90);
    EXPECT_EQ(stillLog.exits, want);
    EXPECT_EQ(moverLog.exits, want);
    EXPECT_EQ(stillLog.enters, want); // no repeats while they rested together
}

INSTANTIATE_TEST_SUITE_P(Flags, FullKinematicContacts,
                         ::testing::Values(KinCase{"BothFlagged", true, true, false, true},
                                           KinCase{"MoverFlagged", false, true, false, true},
                                           KinCase{"StillFlagged", true, false, false, true},
                                           KinCase{"NoneFlagged", false, false, false, false},
                                           KinCase{"FlaggedMoverOnStatic", false, true, true, true},
                                           KinCase{"UnflaggedMoverOnStatic", false, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The blocks overlap by half their width and neither moves, so the exit can come only from the new
// rule.
TEST_F(PhysicsTest, FullKinematicContactsRespectIgnoredPairs) {
    auto& still = MakeBox("still", {0, 0}, {1, 1});
    auto& mover = MakeBox("mover", {0.5f, 0}, {1, 1}, RigidbodyType2D::Kinematic, false);
    mover.GetComponent<Rigidbody2D>()->useFullKinematicContacts = true;
    auto& log = mover.AddComponent<ContactLog>();
    Step(2);
    ASSERT_EQ(log.enters, 1);
    Physics2D::IgnoreCollision(mover.GetComponent<Collider2D>(), still.GetComponent<Collider2D>());
    Step(2);
    EXPECT_EQ(log.exits, 1);
}

// ---------------------------------------------------------------- destruction from callbacks

enum class Kill { SelfOnEnter, OtherOnEnter, BothOnEnter, SelfOnTriggerEnter, OtherOnTriggerStay, SelfOnExit };

// Destroys its own object, the other one or both from inside a physics callback, as the mode says.
// The callbacks that do not match the mode leave everything alone.
struct Killer : Component {
    Kill mode = Kill::SelfOnEnter;
    int calls = 0;
    void OnCollisionEnter2D(const Collision2D& c) override {
        ++calls;
        World& w = gameObject().world();
        if (mode == Kill::SelfOnEnter) w.Destroy(&gameObject());
        if (mode == Kill::OtherOnEnter) w.Destroy(c.gameObject);
        if (mode == Kill::BothOnEnter) {
            // The other object goes first and the component's own object last, since the callback
            // is still running on it.
            w.Destroy(c.gameObject);
            w.Destroy(&gameObject());
        }
    }
    void OnCollisionExit2D(const Collision2D&) override {
        if (mode == Kill::SelfOnExit) gameObject().world().Destroy(&gameObject());
    }
    void OnTriggerEnter2D(Collider2D&) override {
        ++calls;
        if (mode == Kill::SelfOnTriggerEnter) gameObject().world().Destroy(&gameObject());
    }
    void OnTriggerStay2D(Collider2D& other) override {
        ++calls;
        if (mode == Kill::OtherOnTriggerStay) gameObject().world().Destroy(&other.gameObject());
    }
};

class DestroyInCallback : public PhysicsTest, public ::testing::WithParamInterface<Kill> {};

// Runs each mode with a ball, a ground and a crate. The ball carries the Killer, the crate is
// never a target, and the flags below work out who must be left.
TEST_P(DestroyInCallback, IsSafeAndTheSurvivorCarriesOn) {
    Kill mode = GetParam();
    // These two modes need trigger callbacks, so the ground becomes a trigger and no longer holds
    // anything up.
    bool trigger = mode == Kill::SelfOnTriggerEnter || mode == Kill::OtherOnTriggerStay;
    auto& ground = MakeBox("ground", {0, -0.5f}, {6, 1});
    ground.GetComponent<BoxCollider2D>()->SetTrigger(trigger);
    auto& groundLog = ground.AddComponent<ContactLog>();
    // A second body touching the ground as well, so more than one event is in flight.
    auto& crate = MakeBox("crate", {2, 0.51f}, {1, 1}, RigidbodyType2D::Dynamic, false);
    // The exit mode has to be resting before the ground moves, so it starts 0.02 above it. The
    // other modes drop from 1 unit up.
    auto& ball = MakeBall("ball", {0, mode == Kill::SelfOnExit ? 0.52f : 1.5f});
    ball.AddComponent<Killer>().mode = mode;
    // References dangle once their objects are destroyed, while these handles turn false. They are
    // taken now, while all three objects exist.
    Handle<GameObject> ballH(ball), groundH(ground), crateH(crate);

    Step(60);
    if (mode == Kill::SelfOnExit) {
        // Nothing has left the ground so far, so the ball must still be there to receive its exit.
        ASSERT_TRUE(ballH);
        ground.SetPosition({0, -5}); // moved away by code: the contact ends
        Step(5);
    }

    bool ballGone = mode != Kill::OtherOnEnter && mode != Kill::OtherOnTriggerStay;
    bool groundGone = mode == Kill::OtherOnEnter || mode == Kill::BothOnEnter || mode == Kill::OtherOnTriggerStay;
    EXPECT_EQ(!ballH, ballGone);
    EXPECT_EQ(!groundH, groundGone);
    ASSERT_TRUE(crateH);
    // The log lives on the ground, so it may be read only if the ground survived. Two objects can
    // touch it, hence at most two enters.
    if (!groundGone) {
        EXPECT_LE(groundLog.enters + groundLog.triggerEnters, 2);
    }
    Step(60); // the world goes on without the destroyed objects
    if (groundGone) {
        // The crate started at y = 0.51, so dropping below -1 shows that its support is gone.
        EXPECT_LT(crate.Position().y, -1.f); // nothing holds the crate any more
    } else if (!trigger && mode != Kill::SelfOnExit) {
        EXPECT_NEAR(crate.Position().y, 0.5f, 0.02f);
    }
    // Three objects were made. BothOnEnter, for example, leaves 3 - 1 - 1 = 1, the crate.
    EXPECT_EQ(world.ObjectCount(), 3u - (ballGone ? 1 : 0) - (groundGone ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Modes, DestroyInCallback,
                         ::testing::Values(Kill::SelfOnEnter, Kill::OtherOnEnter, Kill::BothOnEnter,
                                           Kill::SelfOnTriggerEnter, Kill::OtherOnTriggerStay, Kill::SelfOnExit));

TEST_F(PhysicsTest, DestroyingTouchingObjectsBetweenStepsIsSafe) {
    // Ends caused outside the step wait for the next step's delivery, by which
    // time the destroyed objects' memory is gone.
    struct DestroyInUpdate : Component {
        std::vector<Handle<GameObject>> targets;
        int frame = 0;
        void Update() override {
            // Acts in the 30th update only, when the ball and the crate have had time to settle.
            if (++frame != 30) return;
            for (auto& t : targets)
                if (t) {
                    // The ground is resized and destroyed in the same update, so its contacts are
                    // disturbed twice before the next step. The ball has no box and skips the
                    // resize.
                    if (auto* box = t->GetComponent<BoxCollider2D>()) box->SetSize({7, 1}); // rebuilt first
                    gameObject().world().Destroy(t.Get());
                }
        }
    };
    auto& ground = MakeBox("ground", {0, -0.5f}, {6, 1});
    auto& ball = MakeBall("ball", {0, 0.6f});
    auto& crate = MakeBox("crate", {2, 0.51f}, {1, 1}, RigidbodyType2D::Dynamic, false);
    auto& log = crate.AddComponent<ContactLog>();
    auto& killer = world.CreateObject("killer").AddComponent<DestroyInUpdate>();
    killer.targets = {Handle<GameObject>(ground), Handle<GameObject>(ball)};
    Step(90);
    // Four objects were made, counting the killer. The crate and the killer remain.
    EXPECT_EQ(world.ObjectCount(), 2u);
    EXPECT_LT(crate.Position().y, -1.f);
    EXPECT_EQ(log.enters, 1);
}

// Each ball targets the other, so the test holds whichever callback comes first. The ball
// destroyed first must not get its own callback, or both would be gone.
TEST_F(PhysicsTest, DestroyingABodyObjectMidDispatchSkipsItsRemainingDeliveries) {
    // Two balls land on the same step; the first callback destroys the other ball.
    struct Sweeper : Component {
        Handle<GameObject> victim;
        void OnCollisionEnter2D(const Collision2D&) override {
            if (victim) gameObject().world().Destroy(victim.Get());
        }
    };
    MakeBox("ground", {0, -0.5f}, {10, 1});
    // Same height and same size on a flat ground, so both balls touch down on the same step.
    auto& a = MakeBall("a", {-2, 2});
    auto& b = MakeBall("b", {2, 2});
    a.AddComponent<Sweeper>().victim = Handle<GameObject>(b);
    b.AddComponent<Sweeper>().victim = Handle<GameObject>(a);
    auto& logA = a.AddComponent<ContactLog>();
    auto& logB = b.AddComponent<ContactLog>();
    Handle<GameObject> ha(a), hb(b);
    Step(90);
    // Exactly one of them survives, and it got its landing once.
    ASSERT_NE(static_cast<bool>(ha), static_cast<bool>(hb));
    // Only the survivor's log may be read, because the other went away with its ball.
    EXPECT_EQ((ha ? logA : logB).enters, 1);
    EXPECT_EQ(world.ObjectCount(), 2u);
}

} // namespace
} // namespace PhysicsTests
