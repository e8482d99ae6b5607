/*
 * Plays keyframed clips on scene objects under a state machine with parameters. A controller is
 * plain data, built in code or read from JSON, that several animators may share; each Animator
 * binds it, turning names into indices and handles in its own arrays. Once per late step Animators
 * advances every enabled animator: time moves on, curves are applied, events fire, then
 * transitions are tried. Parameter writes and Play pass through EnsureBound first, since the
 * arrays fit one controller only. _generation changes on each rebind or state entry, which tells
 * code that has just run handlers that its state is gone.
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
    events.push_back(AnimationEvent{time, std::move(n)});
    return *this;
}

// A negative length means it is measured: curves of 1.5 and 2 seconds with an event at 2.5 give
// 2.5. Events with a negative time stand for the end of the clip and do not lengthen it.
float AnimationClip::Length() const {
    if (length >= 0) return length;
    float l = 0;
    for (const auto& t : tracks) l = std::max(l, t.curve.Duration());
    for (const auto& e : events) l = std::max(l, e.time);
    return l;
}

// ---------------------------------------------------------------- controller

const AnimatorState* AnimatorController::FindState(std::string_view n) const {
    for (const auto& s : states)
        if (s.name == n) return &s;
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view n) const {
    for (const auto& p : parameters)
        if (p.name == n) return &p;
    return nullptr;
}

// The first match wins when a name is repeated, and -1 means not found. Bind keeps the result, so
// the per-frame code does not search by name.
int AnimatorController::StateIndex(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::ParameterIndex(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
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
    // Every parameter type is held as a float, so whole numbers beyond 16777216 are no longer
    // exact.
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
    // The reference points at the stored element; finish setting it up before adding another
    // transition, as FromJson does.
    return transitions.back();
}
// An empty source name is the mark for "from any state"; Bind turns it into -1.
AnimatorTransition& AnimatorController::AnyState(std::string to) { return Transition({}, std::move(to)); }

AnimatorTransition& When(AnimatorTransition& t, std::string param, CondMode mode, float threshold) {
    // The conditions of one transition must all hold together. For an "or", add a second
    // transition between the same states.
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
    // The prefix is six characters long, and something must follow it: "float:glow" yields the
    // name "glow", while a bare "float:" is refused.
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
    // An unrecognised word quietly becomes Smooth, unlike an unknown property or condition mode,
    // which makes the whole controller fail to load.
    return KeyInterp::Smooth;
}

std::shared_ptr<AnimationClip> ParseClip(const nlohmann::json& j, const std::string& fallbackName) {
    auto clip = std::make_shared<AnimationClip>(j.value("name", fallbackName));
    clip->loop = j.value("loop", false);
    // Without a length in the JSON, -1 leaves it to Length() to measure the clip.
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
            // Keys come in two forms: a short [0.5, 2, "step"], whose third part is optional, or
            // an object that can also carry tangents. In both, a key's own interpolation goes
            // before the track's.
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
    // An event without a time gets -1, which FireEvents takes as the end of the clip. A missing
    // name throws.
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
    // Reading is all or nothing: the exceptions thrown by the parse helpers, by at() and by the
    // checks below end in one log line and a null result, so callers never get a half-filled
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
        // States are read before transitions because each transition's target is looked up among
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
            // "any" and an empty or missing source mean the same, so a state that is itself called
            // "any" cannot be named as a source here. An unknown source is not refused; Bind
            // leaves that transition out.
            if (from == "any") from.clear();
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
    // Animators that load the same path share one controller, kept until the program ends.
    // Failures are not stored, so a later call tries again. std::less<> lets find take the
    // string_view without building a string.
    static std::map<std::string, std::shared_ptr<AnimatorController>, std::less<>> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto text = Resources::LoadText(path);
    if (!text) {
        Log::Error("No animator controller at " + std::string(path));
        return nullptr;
    }
    // The arguments mean no callback, no exceptions (a bad text comes back as discarded) and
    // comments allowed.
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
    // With keepStateOnDisable the animator carries on from the state and time it had; otherwise
    // each enabling starts it afresh, parameters included.
    if (!keepStateOnDisable) Rebind();
}

void Animator::Rebind() {
    Bind();
    _current.clear();
    _state = -1;
    _time = 0;
    // Event windows leave out their start, so it must lie before 0 for an event at time 0 to fire.
    _prevTime = -1;
    // The default state is entered by the next Advance, not here, which leaves room for a Play in
    // between.
    _entered = false;
    ++_generation;
}

// Every name the frame would otherwise compare, resolved to a place. The lists
// keep their room, so binding the same controller again allocates nothing.
void Animator::Bind() {
    const AnimatorController* c = controller.get();
    _boundController = c;
    _values.clear();
    _transitions.clear();
    _conditions.clear();
    _targets.clear();
    _firstTarget.clear();
    // EnsureBound notices a grown controller by these three counts alone. A condition added to a
    // transition that is already bound changes none of them and has no effect until the next bind.
    _boundStates = c ? c->states.size() : 0;
    _boundParameters = c ? c->parameters.size() : 0;
    _boundTransitions = c ? c->transitions.size() : 0;
    if (!c) return;
    _values.resize(c->parameters.size(), 0.f);
    // A repeated name is one parameter (the first), with the last default given.
    for (const auto& p : c->parameters) _values[static_cast<size_t>(c->ParameterIndex(p.name))] = p.defaultValue;
    for (const auto& t : c->transitions) {
        BoundTransition b{};
        b.from = t.from.empty() ? -1 : c->StateIndex(t.from);
        if (!t.from.empty() && b.from < 0) continue; // from a state that does not exist: never taken
        b.to = c->StateIndex(t.to);
        // The conditions of all transitions lie in one flat list, and each transition keeps its
        // start and count: transitions with 2, 0 and 3 conditions start at 0, 2 and 2.
        b.firstCondition = static_cast<uint32_t>(_conditions.size());
        b.conditionCount = static_cast<uint32_t>(t.conditions.size());
        b.hasExitTime = t.hasExitTime;
        b.exitTime = t.exitTime;
        b.canTransitionToSelf = t.canTransitionToSelf;
        for (const auto& cond : t.conditions) {
            // An unknown parameter is kept as -1, which Holds reads as the value 0.
            int p = c->ParameterIndex(cond.parameter);
            bool trigger = p >= 0 && c->parameters[static_cast<size_t>(p)].type == ParamType::Trigger;
            _conditions.push_back({p, cond.mode, cond.threshold, trigger});
        }
        _transitions.push_back(b);
    }
    // Targets are one flat list too, a slot per track. States whose clips have 3, no and 2 tracks
    // give _firstTarget 0, 3, 3, and the closing entry added after the loop is 5, so a state's
    // count is the next entry minus its own, even for the last state.
    for (const auto& st : c->states) {
        _firstTarget.push_back(static_cast<uint32_t>(_targets.size()));
        if (st.clip) _targets.resize(_targets.size() + st.clip->tracks.size());
    }
    _firstTarget.push_back(static_cast<uint32_t>(_targets.size()));
    for (size_t i = 0; i < c->states.size(); ++i) FindTargets(static_cast<int>(i));
}

void Animator::EnsureBound() {
    const AnimatorController* c = controller.get();
    // Another controller means other parameters and states, so nothing is carried over.
    if (c != _boundController) {
        Rebind();
        return;
    }
    // The builder only appends: a controller that grew is bound again, where it stands.
    if (c && (c->states.size() != _boundStates || c->parameters.size() != _boundParameters ||
              c->transitions.size() != _boundTransitions)) {
        // Bind resets the values to their defaults, so the old ones are saved and laid back by
        // position, which holds because parameters are appended: with 3 old values and 5
        // parameters, the first three are kept and the last two start at their defaults. The state
        // is found again by name.
        std::vector<float> values = _values;
        std::string current = _current;
        Bind();
        std::copy_n(values.begin(), std::min(values.size(), _values.size()), _values.begin());
        _state = c->StateIndex(current);
    }
}

void Animator::FindTargets(int state) {
    const AnimatorController* c = controller.get();
    if (!c || state < 0 || static_cast<size_t>(state) >= c->states.size()) return;
    const auto& clip = c->states[static_cast<size_t>(state)].clip;
    if (!clip) return;
    uint32_t first = _firstTarget[static_cast<size_t>(state)];
    uint32_t count = _firstTarget[static_cast<size_t>(state) + 1] - first;
    for (uint32_t k = 0; k < count && k < clip->tracks.size(); ++k) {
        Handle<GameObject>& h = _targets[first + k];
        // A target already found is kept and only empty handles are looked up again. As Enter
        // calls this too, an object that did not exist at binding is picked up when the state is
        // next entered.
        if (h) continue;
        const std::string& path = clip->tracks[k].path;
        h = path.empty() ? &gameObject() : gameObject().Find(path);
    }
}

void Animator::WarnUnknown(std::string_view name) {
    // emplace reports a new entry the first time only, so each name is logged once per animator.
    // Fire shares the map and puts "event:" before its keys to keep the two kinds apart.
    auto [it, fresh] = _warned.emplace(std::string(name), true);
    if (fresh) Log::Warning("Parameter '" + std::string(name) + "' does not exist on " + gameObject().name);
}

float* Animator::Param(std::string_view name) {
    EnsureBound();
    int i = controller ? controller->ParameterIndex(name) : -1;
    if (i < 0) {
        WarnUnknown(name);
        return nullptr;
    }
    // The pointer leads into _values and lasts until the next bind, so the setters write through
    // it at once and do not keep it.
    return &_values[static_cast<size_t>(i)];
}

float* Animator::Param(ParamId id) {
    EnsureBound();
    // An index means something only for the controller it was taken from; in another one the same
    // number could be a different parameter.
    if (id.controller != controller.get() || id.index < 0 || static_cast<size_t>(id.index) >= _values.size()) {
        WarnUnknown("(taken from another controller)");
        return nullptr;
    }
    return &_values[static_cast<size_t>(id.index)];
}

Animator::ParamId Animator::Parameter(std::string_view name) {
    EnsureBound();
    int i = controller ? controller->ParameterIndex(name) : -1;
    if (i < 0) WarnUnknown(name);
    // An unknown name still returns an id, with index -1, which the setters then refuse with a
    // warning.
    return {i, controller.get()};
}

void Animator::SetTrigger(std::string_view n) {
    if (float* v = Param(n)) *v = 1;
}
void Animator::ResetTrigger(std::string_view n) {
    if (float* v = Param(n)) *v = 0;
}
void Animator::SetBool(std::string_view n, bool b) {
    if (float* v = Param(n)) *v = b ? 1.f : 0.f;
}
void Animator::SetFloat(std::string_view n, float f) {
    if (float* v = Param(n)) *v = f;
}
void Animator::SetInteger(std::string_view n, int i) {
    if (float* v = Param(n)) *v = static_cast<float>(i);
}
void Animator::SetTrigger(ParamId id) {
    if (float* v = Param(id)) *v = 1;
}
void Animator::SetBool(ParamId id, bool b) {
    if (float* v = Param(id)) *v = b ? 1.f : 0.f;
}
void Animator::SetFloat(ParamId id, float f) {
    if (float* v = Param(id)) *v = f;
}
bool Animator::GetBool(std::string_view n) const { return GetFloat(n) != 0; }
float Animator::GetFloat(std::string_view n) const {
    // Being const, this cannot bind. Before the first bind, or after the controller was swapped,
    // it returns 0 and does not read values that belong to another controller.
    int i = controller && controller.get() == _boundController ? controller->ParameterIndex(n) : -1;
    return i >= 0 && static_cast<size_t>(i) < _values.size() ? _values[static_cast<size_t>(i)] : 0.f;
}
// Rounds to the nearest whole number, so 2.9999 reads as 3 and not 2.
int Animator::GetInteger(std::string_view n) const { return static_cast<int>(std::lround(GetFloat(n))); }
bool Animator::HasParameter(std::string_view n) const { return controller && controller->FindParameter(n); }

const AnimatorState* Animator::State() const {
    if (!controller || _state < 0 || static_cast<size_t>(_state) >= controller->states.size()) return nullptr;
    return &controller->states[static_cast<size_t>(_state)];
}

float Animator::NormalizedTime() const {
    const AnimatorState* s = State();
    float len = s && s->clip ? s->clip->Length() : 0.f;
    // Not limited to 1: five seconds into a two-second clip is 2.5, so an exit time above 1 waits
    // for further cycles. A state without length counts as finished once any time has passed.
    return len > 0 ? _time / len : (_time > 0 ? 1.f : 0.f);
}

void Animator::Enter(int state, float time) {
    _state = state;
    // The name is copied because a controller that grows is bound again and the state is then
    // found by it.
    _current = controller->states[static_cast<size_t>(state)].name;
    _time = time;
    // Entering at 0 lets events at time 0 fire, while entering further in skips those at or before
    // the starting point.
    _prevTime = time > 0 ? time : -1.f;
    // Marks that a state has been chosen, so Advance does not replace a Play made before the first
    // frame with the default state.
    _entered = true;
    ++_generation;
    FindTargets(state);
    // Poses the targets at once, without waiting for the next Advance.
    Sample();
}

void Animator::Play(std::string_view state, float normalizedTime) {
    EnsureBound();
    int i = controller ? controller->StateIndex(state) : -1;
    if (i < 0) {
        Log::Warning("Animator on " + gameObject().name + " has no state named " + std::string(state));
        return;
    }
    const AnimatorState& s = controller->states[static_cast<size_t>(i)];
    float len = s.clip ? s.clip->Length() : 0.f;
    // Half of a four-second clip starts at 2 seconds. Negative input becomes 0, and a state
    // without a clip starts at 0 whatever is asked.
    Enter(i, std::max(normalizedTime, 0.f) * len);
}

void Animator::OnEvent(const std::string& name, std::function<void()> handler) {
    _handlers[name].push_back(std::move(handler));
}

void Animator::Apply(int state, float t) {
    const AnimationClip& clip = *controller->states[static_cast<size_t>(state)].clip;
    uint32_t first = _firstTarget[static_cast<size_t>(state)];
    uint32_t count = _firstTarget[static_cast<size_t>(state) + 1] - first;
    float len = clip.Length();
    float local = t;
    // A looping clip of 2 seconds at time 5 is sampled at 1; one that does not loop holds its last
    // pose once the time passes its length.
    if (clip.loop && len > 0) local = std::fmod(std::max(t, 0.f), len);
    else local = std::clamp(t, 0.f, std::max(len, 0.f));
    // Tracks added to the clip after binding are not bound: only the first `count` play.
    for (uint32_t k = 0; k < count && k < clip.tracks.size(); ++k) {
        const AnimationTrack& track = clip.tracks[k];
        GameObject* g = _targets[first + k].Get();
        if (!g) continue;
        float v = track.curve.Evaluate(local);
        switch (track.property) {
        // X and Y are separate tracks, so each writes its own part and reads the other back from
        // the object; this way two tracks on one target add up to a full position or scale.
        case AnimProperty::PositionX: g->SetLocalPosition({v, g->LocalPosition().y}); break;
        case AnimProperty::PositionY: g->SetLocalPosition({g->LocalPosition().x, v}); break;
        case AnimProperty::ScaleX: g->SetLocalScale(Vec2{v, g->LocalScale().y}); break;
        case AnimProperty::ScaleY: g->SetLocalScale(Vec2{g->LocalScale().x, v}); break;
        case AnimProperty::Rotation: g->SetLocalRotation(v); break;
        case AnimProperty::ColorR:
        case AnimProperty::ColorG:
        case AnimProperty::ColorB:
        case AnimProperty::ColorA:
            // Each colour-bearing component of the object gets the one channel this track drives
            // and keeps the other three.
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
            // Components are asked in order, and the first that accepts the name ends the search.
            for (const auto& c : g->Components())
                if (auto* af = dynamic_cast<AnimatedFloats*>(c.get()))
                    if (af->SetAnimatedFloat(track.floatName, v)) break;
            break;
        }
    }
}

void Animator::Sample() {
    const AnimatorState* s = State();
    if (s && s->clip) Apply(_state, _time);
}

void Animator::Fire(const std::string& name) {
    bool handled = false;
    if (onAnyEvent) {
        // Called through a copy, since the handler may replace onAnyEvent while it runs. The named
        // handlers below are copied for the same reason: one of them may register another for this
        // event.
        auto f = onAnyEvent;
        f(name);
        handled = true;
    }
    if (auto it = _handlers.find(name); it != _handlers.end()) {
        auto copy = it->second;
        for (auto& h : copy) h();
        handled = handled || !copy.empty();
    }
    // The handlers above may have destroyed this animator, in which case its object's components
    // must not be visited.
    if (!IsAlive()) return;
    // Receivers are gathered before the first is called, so that a callback which adds a component
    // does not disturb the loop over the list.
    std::vector<AnimationEventReceiver*> receivers;
    for (const auto& c : gameObject().Components())
        if (auto* r = dynamic_cast<AnimationEventReceiver*>(c.get())) receivers.push_back(r);
    for (auto* r : receivers) r->OnAnimationEvent(name);
    handled = handled || !receivers.empty();
    if (!handled) {
        auto [it, fresh] = _warned.emplace("event:" + name, true);
        if (fresh) Log::Warning("Animation event " + name + " on " + gameObject().name + " has no receiver");
    }
}

void Animator::FireEvents(const AnimationClip& clip, float from, float to) {
    // The window runs from just after `from` up to and including `to`, so an event exactly on a
    // frame's end fires in that frame and not again in the next.
    if (clip.events.empty() || to <= from) return;
    float len = clip.Length();
    std::vector<std::pair<float, const std::string*>> due;
    for (const auto& e : clip.events) {
        // Negative times mean the clip's end, and times beyond it are pulled back to it, so such
        // events still fire.
        float at = e.time < 0 ? len : std::min(e.time, len);
        if (clip.loop && len > 0) {
            // Every cycle that the window passes.
            long first = static_cast<long>(std::floor(from / len)) - 1;
            long last = static_cast<long>(std::floor(to / len)) + 1;
            // Bounds the work when a very short clip meets a very long step: about the last
            // thousand cycles count.
            if (last - first > 1000) first = last - 1000;
            for (long k = first; k <= last; ++k) {
                float t = at + static_cast<float>(k) * len;
                if (t > from && t <= to && !(at == len && t == 0)) due.emplace_back(t, &e.name);
            }
        } else if (at > from && at <= to) {
            due.emplace_back(at, &e.name);
        }
    }
    // Events come in order of time, and those at the same moment stay in the clip's order.
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.first < b.first; });
    unsigned gen = _generation;
    // The names are copied before any handler runs, because a handler may change the clip's events
    // or let go of the controller that the pointers lead into.
    std::vector<std::string> names;
    for (auto& d : due) names.push_back(*d.second);
    for (const auto& n : names) {
        Fire(n);
        // A handler that jumped to another state, or destroyed us, ends this frame's events.
        if (!IsAlive() || gen != _generation) return;
    }
}

bool Animator::Holds(const BoundCondition& c) const {
    // A parameter that does not exist counts as 0, so IfNot holds for it and If does not.
    float v = c.parameter >= 0 ? _values[static_cast<size_t>(c.parameter)] : 0.f;
    switch (c.mode) {
    case CondMode::If: return v != 0;
    case CondMode::IfNot: return v == 0;
    case CondMode::Greater: return v > c.threshold;
    case CondMode::Less: return v < c.threshold;
    case CondMode::Equals: return v == c.threshold;
    case CondMode::NotEqual: return v != c.threshold;
    }
    return false;
}

bool Animator::CheckTransitions() {
    if (!controller) return false;
    auto tryOne = [&](const BoundTransition& t, bool any) {
        // Without this, an any-state transition whose condition stays true would restart its own
        // state on each check.
        if (any && t.to == _state && !t.canTransitionToSelf) return false;
        // A transition with neither a condition nor an exit time is not taken at all.
        if (t.conditionCount == 0 && !t.hasExitTime) return false;
        // An exit time of 0.75 on a two-second clip opens the transition from 1.5 seconds on.
        if (t.hasExitTime && NormalizedTime() < t.exitTime) return false;
        const BoundCondition* conds = _conditions.data() + t.firstCondition;
        for (uint32_t i = 0; i < t.conditionCount; ++i)
            if (!Holds(conds[i])) return false;
        // Triggers are cleared only once every condition holds, so one set early stays set while
        // its transition waits for the rest or for the exit time.
        for (uint32_t i = 0; i < t.conditionCount; ++i)
            if (conds[i].trigger) _values[static_cast<size_t>(conds[i].parameter)] = 0;
        if (t.to < 0) return false;
        Enter(t.to, 0);
        return true;
    };
    // Any-state transitions go before the current state's own, and within each group the order of
    // adding decides. One call takes one transition at most.
    for (const auto& t : _transitions)
        if (t.from < 0 && tryOne(t, true)) return true;
    for (const auto& t : _transitions)
        if (t.from >= 0 && t.from == _state && tryOne(t, false)) return true;
    return false;
}

void Animator::Advance(float dt) {
    EnsureBound();
    if (!controller || controller->states.empty()) return;
    if (!_entered) {
        int def = controller->defaultState.empty() ? 0 : controller->StateIndex(controller->defaultState);
        if (def < 0) {
            // A default that names no state: no state, until a transition from any state.
            _entered = true;
            _current = controller->defaultState;
        } else {
            Enter(def, 0);
        }
    }
    const AnimatorState* s = State();
    if (!s) return;
    // The animator's speed and the state's multiply: a frame of 0.02 at speeds 2 and 0.5 moves the
    // clip by 0.02. A negative frame time counts as 0.
    _time += std::max(dt, 0.f) * speed * s->speed;
    if (s->clip) {
        // The pose is applied before the events, so handlers find the objects as they are for this
        // frame.
        Apply(_state, _time);
        unsigned gen = _generation;
        float from = _prevTime;
        // Moved on before handlers run, because one that calls Play or Rebind sets its own
        // _prevTime, which must not be overwritten afterwards.
        _prevTime = _time;
        FireEvents(*s->clip, from, _time);
        // A handler has moved the animator to another state or destroyed it, so `s` and the rest
        // of this frame no longer apply.
        if (!IsAlive() || gen != _generation) return;
    }
    _prevTime = _time;
    // A few chained transitions at most per frame.
    for (int i = 0; i < 8 && CheckTransitions(); ++i) {
    }
}

void Animators::LateStep() {
    float scaled = _world.deltaTime(), unscaled = _world.unscaledDeltaTime();
    // IsEnabledInScene is asked right before each Advance, so an animator switched off by an
    // earlier one's event handler in the same pass is left out.
    for (Animator* a : _world.EnabledComponents<Animator>())
        if (a->IsEnabledInScene()) a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
}

} // namespace Lumora::Engine
