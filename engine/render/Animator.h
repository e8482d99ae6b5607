#pragma once
// Animation clips and state machines.
//
// An AnimationClip holds curves over time for properties of its object or of a
// child named by path ("Body" or "Body/Arm"): local position, scale, rotation,
// the colour and alpha of a ColorTarget on that object (every renderer is one),
// and named floats of components that implement AnimatedFloats. Events sit at
// times in the clip (AddEndEvent: at its end) and call, by name, the handlers
// registered on the Animator and every AnimationEventReceiver component of the
// animator's object. An event fires once each time playback passes it: once per
// play for a clip that does not loop, once per cycle for one that does.
//
// An AnimatorController is the state machine: parameters (triggers, bools,
// floats, ints), states by name with a clip and a speed, and transitions with
// conditions, from a state or from any state, optionally waiting for an exit time
// (normalised time of the source state). Transitions switch at once; there is no
// cross-fade. A trigger stays set until a transition uses it.
//
// Per frame (World LateStep, Animators system): the current state's time
// advances (scaled or unscaled time, by updateMode), the clip is applied, events
// passed fire, then transitions are checked (any-state ones first).
//
// Names are resolved once, when an animator binds its controller (first use,
// Rebind, a controller given more parameters, states or transitions): from then
// on states, parameters, transition ends and each track's target object are
// places in lists, not names. Code that sets a parameter every frame takes its
// ParamId once (Parameter) and sets it through that. A track's target object is
// looked up again when its state is entered, should it have been missing or gone.
// Activating the animator's object starts again from the default state with the
// default parameter values unless keepStateOnDisable is set.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/World.h"
#include "engine/render/Curve.h"

namespace Lumora::Engine {

enum class AnimProperty { PositionX, PositionY, ScaleX, ScaleY, Rotation, ColorR, ColorG, ColorB, ColorA, Float };

// Components with animatable named values (e.g. an image's fill amount).
class AnimatedFloats {
public:
    virtual ~AnimatedFloats() = default;
    // False when the name is not one of its values.
    virtual bool SetAnimatedFloat(std::string_view name, float value) = 0;
};

// Components that want animation events of the animator on their object.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& name) = 0;
};

struct AnimationTrack {
    std::string path;     // child path from the animator's object; "" = the object itself
    AnimProperty property = AnimProperty::PositionX;
    std::string floatName; // for AnimProperty::Float
    Curve curve;
};

struct AnimationEvent {
    float time = -1; // seconds; negative: the clip's end
    std::string name;
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name = {}) : name(std::move(name)) {}
    std::string name;
    bool loop = false;
    float length = -1; // seconds; negative: the last key's time
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    AnimationClip& Add(AnimProperty property, Curve curve, std::string path = {});
    AnimationClip& AddFloat(std::string floatName, Curve curve, std::string path = {});
    AnimationClip& AddEvent(float time, std::string name);
    AnimationClip& AddEndEvent(std::string name) { return AddEvent(-1, std::move(name)); }
    float Length() const;
};

enum class ParamType { Trigger, Bool, Float, Int };
enum class CondMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    CondMode mode = CondMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from; // empty: any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1; // normalised time of the source state
    bool canTransitionToSelf = false; // any-state transitions only
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip; // none: an empty state that holds the pose
    float speed = 1;
};

struct AnimatorParameter {
    std::string name;
    ParamType type = ParamType::Bool;
    float defaultValue = 0;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::deque<AnimatorTransition> transitions; // in priority order (a deque: references from Transition() stay valid)
    std::string defaultState;                    // empty: the first state

    const AnimatorState* FindState(std::string_view n) const;
    const AnimatorParameter* FindParameter(std::string_view n) const;
    // Places in `states` and `parameters` (the first of that name), or -1.
    int StateIndex(std::string_view n) const;
    int ParameterIndex(std::string_view n) const;

    // Builder.
    AnimatorController& Trigger(std::string n);
    AnimatorController& Bool(std::string n, bool def = false);
    AnimatorController& Float(std::string n, float def = 0);
    AnimatorController& Int(std::string n, int def = 0);
    AnimatorController& State(std::string n, std::shared_ptr<AnimationClip> clip = nullptr, float speed = 1);
    AnimatorController& Default(std::string n);
    // Adds a transition and returns it for conditions: .conditions, .hasExitTime, ...
    AnimatorTransition& Transition(std::string from, std::string to);
    AnimatorTransition& AnyState(std::string to);

    // From JSON (see README.md for the format). nullptr and an error line on bad data.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j, const std::string& name = {});
    // From a JSON resource, loaded once and shared.
    static std::shared_ptr<AnimatorController> Load(std::string_view resourcePath);
};

// Condition helpers for transitions.
AnimatorTransition& When(AnimatorTransition& t, std::string param, CondMode mode = CondMode::If, float threshold = 0);

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> controller;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    float speed = 1;
    bool keepStateOnDisable = false;

    // A parameter resolved once, for setting it every frame without a look-up
    // by name. It belongs to the controller it was taken from: given another
    // controller, setting it warns once and changes nothing.
    struct ParamId {
        int index = -1;
        const AnimatorController* controller = nullptr;
        explicit operator bool() const { return index >= 0; }
    };
    // Warns (once per name) when the controller has no such parameter.
    ParamId Parameter(std::string_view name);
    void SetTrigger(ParamId id);
    void SetBool(ParamId id, bool v);
    void SetFloat(ParamId id, float v);

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool v);
    void SetFloat(std::string_view name, float v);
    void SetInteger(std::string_view name, int v);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Jumps to a state (restarting it when it is the current one).
    void Play(std::string_view state, float normalizedTime = 0);
    const std::string& CurrentStateName() const { return _current; }
    bool IsInState(std::string_view state) const { return _current == state; }
    float NormalizedTime() const; // of the current state; above 1 once a non-looping clip has ended
    float StateTime() const { return _time; }

    // Handlers for events by name.
    void OnEvent(const std::string& name, std::function<void()> handler);
    // Sees every event.
    std::function<void(const std::string&)> onAnyEvent;

    // Advances by dt seconds (the Animators system calls this each frame).
    void Advance(float dt);
    // Applies the current pose without advancing.
    void Sample();
    // Starts over at the default state with default parameters.
    void Rebind();

    void Awake() override;
    void OnEnable() override;

private:
    // A transition with its ends and conditions as places in the controller's lists.
    struct BoundCondition {
        int parameter; // -1: unknown, reads as 0
        CondMode mode;
        float threshold;
        bool trigger; // used up when its transition is taken
    };
    struct BoundTransition {
        int from; // -1: any state
        int to;   // -1: unknown state, never taken
        uint32_t firstCondition, conditionCount;
        bool hasExitTime, canTransitionToSelf;
        float exitTime;
    };

    const AnimatorState* State() const;
    void Enter(int state, float time);
    void Apply(int state, float t);
    void FireEvents(const AnimationClip& clip, float from, float to);
    void Fire(const std::string& name);
    bool CheckTransitions();
    bool Holds(const BoundCondition& c) const;
    float* Param(std::string_view name);
    float* Param(ParamId id);
    void WarnUnknown(std::string_view name);
    // The track targets of a state's clip, looked up where missing or gone.
    void FindTargets(int state);
    void EnsureBound();
    void Bind();

    std::vector<float> _values; // by parameter place
    std::vector<BoundTransition> _transitions;
    std::vector<BoundCondition> _conditions;
    std::vector<Handle<GameObject>> _targets; // per state, one per track of its clip
    std::vector<uint32_t> _firstTarget;       // per state: its first entry in _targets
    std::map<std::string, std::vector<std::function<void()>>, std::less<>> _handlers;
    std::string _current;
    int _state = -1;
    float _time = 0;
    float _prevTime = -1;
    bool _entered = false;
    unsigned _generation = 0; // bumped by every state change; events check it to stop after a jump
    std::map<std::string, bool, std::less<>> _warned;
    // What the lists were built from: a controller that grew since is bound again.
    const AnimatorController* _boundController = nullptr;
    size_t _boundStates = 0, _boundParameters = 0, _boundTransitions = 0;
};

class Animators : public WorldSystem {
public:
    explicit Animators(World& w) : _world(w) {}
    int Order() const override { return 10; }
    void LateStep() override;

private:
    World& _world;
};

} // namespace Lumora::Engine
