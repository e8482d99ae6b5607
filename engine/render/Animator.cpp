/*
 * Plays keyframed clips on scene objects under a small state machine. A controller, built in code
 * or read from JSON, holds the parameters, states and transitions, and Load shares one controller
 * per path; the Animator keeps the parameter values, current state and time. Animators::LateStep
 * drives Advance, which moves the time, applies the clip, fires the events passed and then tries
 * transitions. Event handlers may change the state or destroy the component, so IsAlive and
 * _generation are checked after they run.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Renderer.h"

namespace Lumora::Engine {

// ---------------------------------------------------------------- clips

AnimationClip& AnimationClip::Add(AnimProperty property, Curve curve, std::string path) {
    tracks.push_back(AnimationTrack{std::move(path), property, {}, std::move(curve)});
    return *this;
}

AnimationClip& AnimationClip::AddFloat(std::string floatName, Curve curve, std::string path) {
    tracks.push_back(AnimationTrack{std::move(path), AnimProperty::Float, std::move(floatName), std::move(curve)});
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string n) {
    // A negative time stands for the clip's end and is resolved in FireEvents, so it follows a
    // later change of length.
    events.push_back(AnimationEvent{time, std::move(n)});
    return *this;
}

float AnimationClip::Length() const {
    // A length of 0 or more wins over the contents. Otherwise the last key or event decides: a
    // curve lasting 0.5 with an event at 0.8 gives 0.8, and end events with negative times add
    // nothing.
    if (length >= 0) return length;
    float l = 0;
    for (const auto& t : tracks) l = std::max(l, t.curve.Duration());
    for (const auto& e : events) l = std::max(l, e.time);
    return l;
}

// ---------------------------------------------------------------- controller

const AnimatorState* AnimatorController::FindState(std::string_view n) const {
    // The first of two states with the same name is found. The pointer leads into the vector and
    // goes stale when another state is added.
    for (const auto& s : states)
        if (s.name == n) return &s;
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view n) const {
    for (const auto& p : parameters)
        if (p.name == n) return &p;
    return nullptr;
}

AnimatorController& AnimatorController::Trigger(std::string n) {
    parameters.push_back(AnimatorParameter{std::move(n), ParamType::Trigger, 0});
    return *this;
}
AnimatorController& AnimatorController::Bool(std::string n, bool def) {
    parameters.push_back({std::move(n), ParamType::Bool, def ? 1.f : 0.f});
    return *this;
}
AnimatorController& AnimatorController::Float(std::string n, float def) {
    parameters.push_back({std::move(n), ParamType::Float, def});
    return *this;
}
AnimatorController& AnimatorController::Int(std::string n, int def) {
    // Parameter values share one float storage, which holds whole numbers exactly up to 16777216.
    parameters.push_back({std::move(n), ParamType::Int, static_cast<float>(def)});
    return *this;
}
AnimatorController& AnimatorController::State(std::string n, std::shared_ptr<AnimationClip> clip, float speed) {
    states.push_back({std::move(n), std::move(clip), speed});
    return *this;
}
AnimatorController& AnimatorController::Default(std::string n) {
    defaultState = std::move(n);
    return *this;
}
AnimatorTransition& AnimatorController::Transition(std::string from, std::string to) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    transitions.push_back(std::move(t));
    // The reference leads into the vector, so finish setting up this transition before adding the
    // next one.
    return transitions.back();
}
// An empty from marks a transition that may start in any state; CheckTransitions tries these
// before the ones with a named source.
AnimatorTransition& AnimatorController::AnyState(std::string to) { return Transition({}, std::move(to)); }

AnimatorTransition& When(AnimatorTransition& t, std::string param, CondMode mode, float threshold) {
    // Conditions add up: all of them must hold for the transition to be taken. Returning the same
    // transition lets calls be nested.
    t.conditions.push_back({std::move(param), mode, threshold});
    return t;
}

// JSON form, see README.md.
namespace {
bool ParseProperty(const std::string& s, AnimProperty& p, std::string& floatName) {
    static const std::map<std::string, AnimProperty> names = {
        {"positionX", AnimProperty::PositionX}, {"positionY", AnimProperty::PositionY},
        {"scaleX", AnimProperty::ScaleX},       {"scaleY", AnimProperty::ScaleY},
        {"rotation", AnimProperty::Rotation},   {"colorR", AnimProperty::ColorR},
        {"colorG", AnimProperty::ColorG},       {"colorB", AnimProperty::ColorB},
        {"colorA", AnimProperty::ColorA},       {"alpha", AnimProperty::ColorA}};
    if (auto it = names.find(s); it != names.end()) {
        p = it->second;
        return true;
    }
    // Matches the prefix only at the start, and the size test refuses an empty name: "float:glow"
    // yields the name "glow".
    if (s.rfind("float:", 0) == 0 && s.size() > 6) {
        p = AnimProperty::Float;
        floatName = s.substr(6);
        return true;
    }
    return false;
}

KeyInterp ParseInterp(const std::string& s) {
    if (s == "linear") return KeyInterp::Linear;
    if (s == "step") return KeyInterp::Step;
    // Any other word reads as Smooth without an error, unlike an unknown property or condition
    // mode, which rejects the controller.
    return KeyInterp::Smooth;
}

// Missing required fields and unknown properties throw; FromJson catches this and gives up the
// whole controller.
std::shared_ptr<AnimationClip> ParseClip(const nlohmann::json& j, const std::string& fallbackName) {
    auto clip = std::make_shared<AnimationClip>(j.value("name", fallbackName));
    clip->loop = j.value("loop", false);
    // The default of -1 makes Length() work the length out from tracks and events.
    clip->length = j.value("length", -1.f);
    for (const auto& t : j.value("tracks", nlohmann::json::array())) {
        AnimationTrack track;
        track.path = t.value("path", "");
        std::string prop = t.value("property", "");
        if (!ParseProperty(prop, track.property, track.floatName))
            throw std::runtime_error("unknown property \"" + prop + "\"");
        std::string interp = t.value("interp", "smooth");
        for (const auto& k : t.at("keys")) {
            Keyframe key;
            // A key is either a short array such as [0.5, 2, "step"] or an object. Only the object
            // form can give tangents, and both fall back to the track's interp.
            if (k.is_array()) {
                key.time = k.at(0).get<float>();
                key.value = k.at(1).get<float>();
                key.interp = ParseInterp(k.size() > 2 ? k.at(2).get<std::string>() : interp);
            } else {
                key.time = k.at("time").get<float>();
                key.value = k.at("value").get<float>();
                key.interp = ParseInterp(k.value("interp", interp));
                key.inTangent = k.value("in", 0.f);
                key.outTangent = k.value("out", 0.f);
            }
            track.curve.Add(key);
        }
        clip->tracks.push_back(std::move(track));
    }
    // An event without a time gets -1 and so fires at the clip's end.
    for (const auto& e : j.value("events", nlohmann::json::array()))
        clip->AddEvent(e.value("time", -1.f), e.at("name").get<std::string>());
    return clip;
}

CondMode ParseMode(const std::string& s) {
    if (s == "ifNot") return CondMode::IfNot;
    if (s == "greater") return CondMode::Greater;
    if (s == "less") return CondMode::Less;
    if (s == "equals") return CondMode::Equals;
    if (s == "notEqual") return CondMode::NotEqual;
    if (s == "if") return CondMode::If;
    throw std::runtime_error("unknown condition mode \"" + s + "\"");
}
} // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j, const std::string& name) {
    // All or nothing: an error anywhere below is logged once and gives nullptr, never a half-read
    // controller.
    try {
        auto c = std::make_shared<AnimatorController>();
        c->name = j.value("name", name);
        for (const auto& p : j.value("parameters", nlohmann::json::array())) {
            std::string type = p.value("type", "bool");
            std::string n = p.at("name").get<std::string>();
            if (type == "trigger") c->Trigger(n);
            else if (type == "bool") c->Bool(n, p.value("default", false));
            else if (type == "float") c->Float(n, p.value("default", 0.f));
            else if (type == "int") c->Int(n, p.value("default", 0));
            else throw std::runtime_error("unknown parameter type \"" + type + "\"");
        }
        // States are read before transitions, because each transition's target is looked up among
        // them.
        for (const auto& s : j.value("states", nlohmann::json::array())) {
            std::string n = s.at("name").get<std::string>();
            std::shared_ptr<AnimationClip> clip;
            if (s.contains("clip")) clip = ParseClip(s.at("clip"), n);
            c->State(n, clip, s.value("speed", 1.f));
        }
        c->defaultState = j.value("defaultState", "");
        for (const auto& t : j.value("transitions", nlohmann::json::array())) {
            std::string from = t.value("from", "");
            // The word "any" and a missing from both become the empty source that marks an
            // any-state transition.
            if (from == "any") from.clear();
            // The reference stays good through this pass, since nothing else is added to the
            // transitions until the next one.
            auto& tr = c->Transition(from, t.at("to").get<std::string>());
            tr.hasExitTime = t.value("hasExitTime", false);
            tr.exitTime = t.value("exitTime", 1.f);
            tr.canTransitionToSelf = t.value("canTransitionToSelf", false);
            for (const auto& cond : t.value("conditions", nlohmann::json::array()))
                When(tr, cond.at("parameter").get<std::string>(), ParseMode(cond.value("mode", "if")),
                     cond.value("threshold", 0.f));
            if (!tr.to.empty() && !c->FindState(tr.to)) throw std::runtime_error("transition to unknown state " + tr.to);
        }
        if (!c->defaultState.empty() && !c->FindState(c->defaultState))
            throw std::runtime_error("unknown default state " + c->defaultState);
        return c;
    } catch (const std::exception& e) {
        Log::Error("Animator controller " + name + " could not be read: " + e.what());
        return nullptr;
    }
}

std::shared_ptr<AnimatorController> AnimatorController::Load(std::string_view path) {
    // Users of one path share the same controller, so a change made to it reaches all of them.
    // Failed loads are not stored, and a later call tries again.
    static std::map<std::string, std::shared_ptr<AnimatorController>, std::less<>> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto text = Resources::LoadText(path);
    if (!text) {
        Log::Error("No animator controller at " + std::string(path));
        return nullptr;
    }
    // The last two arguments turn exceptions off, so bad text comes back as a discarded value, and
    // allow comments in the JSON.
    auto j = nlohmann::json::parse(*text, nullptr, false, true);
    if (j.is_discarded()) {
        Log::Error("Animator controller " + std::string(path) + " is not valid JSON");
        return nullptr;
    }
    auto c = FromJson(j, std::string(path));
    if (c) cache[std::string(path)] = c;
    return c;
}

// ---------------------------------------------------------------- Animator

void Animator::Awake() { gameObject().world().System<Animators>(); }

void Animator::OnEnable() {
    // Without the flag, enabling starts over: parameters return to their defaults and the next
    // Advance enters the default state.
    if (!keepStateOnDisable) Rebind();
}

void Animator::Rebind() {
    _params.clear();
    _targets.clear();
    _boundController = controller.get();
    if (controller)
        for (const auto& p : controller->parameters) _params[p.name] = p.defaultValue;
    _current.clear();
    _time = 0;
    // Events fire in the window after _prevTime up to _time, so a value below 0 lets an event at
    // time 0 fall inside the first window.
    _prevTime = -1;
    _entered = false;
    // Tells a FireEvents that is still running that its remaining events belong to an old state.
    ++_generation;
}

void Animator::EnsureBound() {
    // Compares the pointers, so assigning another controller resets parameters and state at the
    // next use.
    if (_boundController != controller.get()) Rebind();
}

float& Animator::Param(std::string_view name, ParamType expected, bool& ok) {
    EnsureBound();
    // Gives callers something valid to refer to when the name is unknown; they must look at ok
    // before writing.
    static float dummy = 0;
    ok = false;
    const AnimatorParameter* p = controller ? controller->FindParameter(name) : nullptr;
    if (!p) {
        // The insertion succeeds only the first time, so each unknown name is logged once and not
        // every frame.
        auto [it, fresh] = _warned.emplace(std::string(name), true);
        if (fresh) Log::Warning("Parameter '" + std::string(name) + "' does not exist on " + gameObject().name);
        dummy = 0;
        return dummy;
    }
    (void)expected;
    ok = true;
    return _params[p->name];
}

void Animator::SetTrigger(std::string_view n) {
    bool ok;
    float& v = Param(n, ParamType::Trigger, ok);
    if (ok) v = 1;
}
void Animator::ResetTrigger(std::string_view n) {
    bool ok;
    float& v = Param(n, ParamType::Trigger, ok);
    if (ok) v = 0;
}
void Animator::SetBool(std::string_view n, bool b) {
    bool ok;
    float& v = Param(n, ParamType::Bool, ok);
    if (ok) v = b ? 1.f : 0.f;
}
void Animator::SetFloat(std::string_view n, float f) {
    bool ok;
    float& v = Param(n, ParamType::Float, ok);
    if (ok) v = f;
}
void Animator::SetInteger(std::string_view n, int i) {
    bool ok;
    float& v = Param(n, ParamType::Int, ok);
    if (ok) v = static_cast<float>(i);
}
bool Animator::GetBool(std::string_view n) const {
    auto it = _params.find(n);
    // An unknown name reads as false, and as 0 in GetFloat, without a warning.
    return it != _params.end() && it->second != 0;
}
float Animator::GetFloat(std::string_view n) const {
    auto it = _params.find(n);
    return it != _params.end() ? it->second : 0.f;
}
// Rounds to the nearest whole number instead of cutting off: 2.6 reads as 3.
int Animator::GetInteger(std::string_view n) const { return static_cast<int>(std::lround(GetFloat(n))); }
bool Animator::HasParameter(std::string_view n) const { return controller && controller->FindParameter(n); }

const AnimatorState* Animator::State() const { return controller ? controller->FindState(_current) : nullptr; }

float Animator::NormalizedTime() const {
    const AnimatorState* s = State();
    float len = s && s->clip ? s->clip->Length() : 0.f;
    // Not wrapped for loops: 2.5 lengths into a looping clip gives 2.5. A state with no length
    // counts as finished as soon as any time has passed, so exit times can still be met.
    return len > 0 ? _time / len : (_time > 0 ? 1.f : 0.f);
}

void Animator::Enter(const std::string& state, float time) {
    _current = state;
    _time = time;
    // Starting at 0 lets events at time 0 fire; starting later skips the events up to and
    // including that point.
    _prevTime = time > 0 ? time : -1.f;
    _entered = true;
    ++_generation;
    // Applies the new state's pose at once, so the old one is not left showing until the next
    // Advance.
    Sample();
}

void Animator::Play(std::string_view state, float normalizedTime) {
    EnsureBound();
    const AnimatorState* s = controller ? controller->FindState(state) : nullptr;
    if (!s) {
        Log::Warning("Animator on " + gameObject().name + " has no state named " + std::string(state));
        return;
    }
    float len = s->clip ? s->clip->Length() : 0.f;
    // A normalized time of 0.5 in a clip of 2 seconds starts at 1 second; a state without a clip
    // starts at 0 whatever was asked.
    Enter(s->name, std::max(normalizedTime, 0.f) * len);
}

void Animator::OnEvent(const std::string& name, std::function<void()> handler) {
    // Handlers for one name add up and run in the order they were added.
    _handlers[name].push_back(std::move(handler));
}

GameObject* Animator::Target(const std::string& path) {
    if (path.empty()) return &gameObject();
    auto it = _targets.find(path);
    // The handle turns empty when its object is destroyed, and the path is then searched again. A
    // path not found is also searched again on each call, so a child added later is picked up.
    if (it != _targets.end() && it->second) return it->second.Get();
    GameObject* g = gameObject().Find(path);
    _targets[path] = Handle<GameObject>(g);
    return g;
}

void Animator::Apply(const AnimationClip& clip, float t) {
    float len = clip.Length();
    float local = t;
    // A looping clip of length 1 at time 2.5 is sampled at 0.5. A clip that does not loop stays on
    // its last pose once time passes its end.
    if (clip.loop && len > 0) local = std::fmod(std::max(t, 0.f), len);
    else local = std::clamp(t, 0.f, std::max(len, 0.f));
    for (const auto& track : clip.tracks) {
        GameObject* g = Target(track.path);
        if (!g) continue;
        float v = track.curve.Evaluate(local);
        switch (track.property) {
        // One axis is written and the other read back, so separate X and Y tracks on the same
        // object combine.
        case AnimProperty::PositionX: g->SetLocalPosition({v, g->LocalPosition().y}); break;
        case AnimProperty::PositionY: g->SetLocalPosition({g->LocalPosition().x, v}); break;
        case AnimProperty::ScaleX: g->SetLocalScale(Vec2{v, g->LocalScale().y}); break;
        case AnimProperty::ScaleY: g->SetLocalScale(Vec2{g->LocalScale().x, v}); break;
        case AnimProperty::Rotation: g->SetLocalRotation(v); break;
        case AnimProperty::ColorR:
        case AnimProperty::ColorG:
        case AnimProperty::ColorB:
        case AnimProperty::ColorA:
            // Every colour target on the object gets the value, with its other three channels kept
            // as they were.
            for (const auto& c : g->Components())
                if (auto* ct = dynamic_cast<ColorTarget*>(c.get())) {
                    Color col = ct->GetColor();
                    if (track.property == AnimProperty::ColorR) col.r = v;
                    if (track.property == AnimProperty::ColorG) col.g = v;
                    if (track.property == AnimProperty::ColorB) col.b = v;
                    if (track.property == AnimProperty::ColorA) col.a = v;
                    ct->SetColor(col);
                }
            break;
        case AnimProperty::Float:
            for (const auto& c : g->Components())
                if (auto* af = dynamic_cast<AnimatedFloats*>(c.get()))
                    if (af->SetAnimatedFloat(track.floatName, v)) break;
            // The break in the loop ends only the search, at the first component that accepts the
            // named float; this one leaves the switch.
            break;
        }
    }
}

void Animator::Sample() {
    const AnimatorState* s = State();
    if (s && s->clip) Apply(*s->clip, _time);
}

void Animator::Fire(const std::string& name) {
    bool handled = false;
    if (onAnyEvent) {
        // Called through a copy, so a handler may replace or clear onAnyEvent while it runs.
        auto f = onAnyEvent;
        f(name);
        handled = true;
    }
    if (auto it = _handlers.find(name); it != _handlers.end()) {
        // Copied because a handler may register more handlers and so change the list being walked;
        // those first run at the next event.
        auto copy = it->second;
        for (auto& h : copy) h();
        handled = handled || !copy.empty();
    }
    // A handler above may have destroyed this component, and its object's components must then not
    // be read.
    if (!IsAlive()) return;
    // Gathered before any is called, so a receiver that adds components does not disturb the walk
    // over them.
    std::vector<AnimationEventReceiver*> receivers;
    for (const auto& c : gameObject().Components())
        if (auto* r = dynamic_cast<AnimationEventReceiver*>(c.get())) receivers.push_back(r);
    for (auto* r : receivers) r->OnAnimationEvent(name);
    handled = handled || !receivers.empty();
    if (!handled) {
        // The prefix keeps event names apart from parameter names, which share the same map of
        // warnings given.
        auto [it, fresh] = _warned.emplace("event:" + name, true);
        if (fresh) Log::Warning("Animation event " + name + " on " + gameObject().name + " has no receiver");
    }
}

void Animator::FireEvents(const AnimationClip& clip, float from, float to) {
    // The window excludes from and includes to, so an event on the border between two frames fires
    // in only one of them.
    if (clip.events.empty() || to <= from) return;
    float len = clip.Length();
    std::vector<std::pair<float, const std::string*>> due;
    for (const auto& e : clip.events) {
        // Negative times become the clip's end, and times beyond the end are pulled back to it so
        // they can still be reached.
        float at = e.time < 0 ? len : std::min(e.time, len);
        if (clip.loop && len > 0) {
            // Every cycle that the window passes.
            long first = static_cast<long>(std::floor(from / len)) - 1;
            long last = static_cast<long>(std::floor(to / len)) + 1;
            // A very short clip and a long frame could give a huge number of cycles, so only the
            // latest ones are kept.
            if (last - first > 1000) first = last - 1000;
            for (long k = first; k <= last; ++k) {
                // With length 1 and a window from 0.9 to 2.1, an event at 0.5 is tried at -0.5,
                // 0.5, 1.5, 2.5 and 3.5, and only 1.5 is due.
                float t = at + static_cast<float>(k) * len;
                // An event at the clip's end, shifted back one cycle, lands on time 0; the last
                // test drops that copy, as no cycle has ended yet.
                if (t > from && t <= to && !(at == len && t == 0)) due.emplace_back(t, &e.name);
            }
        } else if (at > from && at <= to) {
            due.emplace_back(at, &e.name);
        }
    }
    // Puts the events in the order of play over all cycles; those at the same time keep their
    // order in the clip.
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.first < b.first; });
    unsigned gen = _generation;
    // The names are copied before any handler runs, because a handler may drop the controller or
    // clip that owns the strings.
    std::vector<std::string> names;
    for (auto& d : due) names.push_back(*d.second);
    for (const auto& n : names) {
        Fire(n);
        // A handler that jumped to another state, or destroyed us, ends this frame's events.
        if (!IsAlive() || gen != _generation) return;
    }
}

// Takes at most one transition, the first in list order whose tests pass, and enters its target at
// time 0. Any-state transitions go before those leaving the current state.
bool Animator::CheckTransitions() {
    if (!controller) return false;
    auto holds = [&](const AnimatorCondition& c) {
        auto it = _params.find(c.parameter);
        float v = it != _params.end() ? it->second : 0.f;
        switch (c.mode) {
        case CondMode::If: return v != 0;
        case CondMode::IfNot: return v == 0;
        case CondMode::Greater: return v > c.threshold;
        case CondMode::Less: return v < c.threshold;
        case CondMode::Equals: return v == c.threshold;
        case CondMode::NotEqual: return v != c.threshold;
        }
        return false;
    };
    auto tryOne = [&](const AnimatorTransition& t, bool any) {
        // Without this an any-state transition whose condition stays true would restart its own
        // target over and over.
        if (any && t.to == _current && !t.canTransitionToSelf) return false;
        // A transition with neither conditions nor an exit time is not taken, since it would fire
        // the moment its state was entered.
        if (t.conditions.empty() && !t.hasExitTime) return false;
        // Compared with the unwrapped time, so an exit time of 2 on a looping clip waits for two
        // full cycles.
        if (t.hasExitTime && NormalizedTime() < t.exitTime) return false;
        for (const auto& c : t.conditions)
            if (!holds(c)) return false;
        // Triggers are used up only after every condition has held, so one that was set early
        // waits until the rest of the transition is ready.
        for (const auto& c : t.conditions) {
            const AnimatorParameter* p = controller->FindParameter(c.parameter);
            if (p && p->type == ParamType::Trigger) _params[p->name] = 0;
        }
        if (!controller->FindState(t.to)) return false;
        Enter(t.to, 0);
        return true;
    };
    for (const auto& t : controller->transitions)
        if (t.from.empty() && tryOne(t, true)) return true;
    for (const auto& t : controller->transitions)
        if (!t.from.empty() && t.from == _current && tryOne(t, false)) return true;
    return false;
}

void Animator::Advance(float dt) {
    EnsureBound();
    if (!controller || controller->states.empty()) return;
    if (!_entered) {
        // Without a named default the first state in the list is the starting one.
        const std::string& def = controller->defaultState.empty() ? controller->states.front().name : controller->defaultState;
        Enter(def, 0);
    }
    const AnimatorState* s = State();
    if (!s) return;
    // A negative dt counts as 0. The two speeds multiply: a dt of 0.02 with speeds 2 and 0.5 moves
    // the time by 0.02.
    _time += std::max(dt, 0.f) * speed * s->speed;
    if (s->clip) {
        Apply(*s->clip, _time);
        unsigned gen = _generation;
        float from = _prevTime;
        // Stored before the events fire, so a handler that calls Play sets its own _prevTime and
        // does not have it overwritten; the return below protects it in the same way.
        _prevTime = _time;
        FireEvents(*s->clip, from, _time);
        if (!IsAlive() || gen != _generation) return;
    }
    _prevTime = _time;
    // A few chained transitions at most per frame.
    for (int i = 0; i < 8 && CheckTransitions(); ++i) {
    }
}

void Animators::LateStep() {
    float scaled = _world.deltaTime(), unscaled = _world.unscaledDeltaTime();
    // Whether an animator is enabled is tested at its own turn, as the event handlers of an
    // earlier one may have switched it off.
    for (Animator* a : _world.EnabledComponents<Animator>())
        if (a->IsEnabledInScene()) a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
}

} // namespace Lumora::Engine
