#pragma once
// A block kind: what a kind of block adds to the plain block, declared in one
// file (game/level/kinds/). A kind names its record members once, with their
// bounds, in one member table (the same form as every record's); from it the block record reads and writes them
// (flat in the block's JSON object, beside the plain members), the block
// carries a copy of them, and the level checker refuses values out of bounds.
// A kind also gives its look's rebuild hook (run at the end of every block
// rebuild) and its landing outcome (ride, launch or kill; the ball applies it,
// BallLanding.h).
//
// Adding a kind: write game/level/kinds/<Name>Block.cpp defining a
// BlockKindOf<Members> and `const BlockKind& <Name>BlockKind()`; the build
// lists every file of that folder in BlockKinds() (cmake/BlockKinds.cmake).
// docs/architecture.md walks through one.
//
// Costs: kinds are few and fixed at start-up. A record or block holds values
// only for the kinds it uses (a plain block holds none and allocates nothing);
// reading a block record looks up each kind's members once; the landing
// outcome asks each kind once per landing. Nothing here runs per frame.
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "game/level/BallLanding.h"
#include "game/shared/JsonFields.h"

namespace Lumora::Game {

class BlockController;
class BlockKind;

// The members of every kind a block record (or the block built from it) uses.
// A kind that was never set reads as its defaults.
class BlockKindValues {
public:
    bool operator==(const BlockKindValues& other) const;

private:
    template <class T>
    friend class BlockKindOf;
    const std::any* Find(const BlockKind& kind) const;
    std::any& Slot(const BlockKind& kind, const std::any& defaults);
    std::vector<std::pair<const BlockKind*, std::any>> _values;
};

// The kinds of this build, in a fixed order (their files' names; the order
// their members are written in). Made on first use, then never changed.
const std::vector<const BlockKind*>& BlockKinds();

class BlockKind {
public:
    explicit BlockKind(std::string name) : _name(std::move(name)) {}
    virtual ~BlockKind() = default;
    BlockKind(const BlockKind&) = delete;
    BlockKind& operator=(const BlockKind&) = delete;

    // The kind's name, for logs and tools ("Bouncy").
    const std::string& Name() const { return _name; }

    // ---- the record side, made from the member list ----
    // Reads the kind's members that the block's JSON object has.
    virtual void Read(const Data::JsonFields::Json& block, BlockKindValues& v) const = 0;
    // Adds the kind's members to the block's JSON object when any differs from
    // its default (a block not of this kind is written as before the kind existed).
    virtual void Write(Data::JsonFields::OJson& block, const BlockKindValues& v) const = 0;
    virtual bool Equal(const BlockKindValues& a, const BlockKindValues& b) const = 0;
    // Each number member with its value and bounds, for the level checker.
    using BoundVisitor = std::function<void(const char* name, double value, double lo, double hi)>;
    virtual void VisitBounds(const BlockKindValues& v, const BoundVisitor& visit) const = 0;
    // The block is of this kind (its members say it does what the kind adds).
    virtual bool UsedBy(const BlockKindValues& v) const = 0;

    // ---- the block side ----
    // Builds, updates or removes the kind's part of the look; run at the end of
    // every rebuild of every block, whether of this kind or not (a block that
    // stops being of the kind must lose the look).
    virtual void Rebuild(BlockController& block) const = 0;
    // What the flying ball does on touching the block along `normal` (pointing
    // away from it); nothing when the kind leaves landing as it is.
    virtual std::optional<LandingOutcome> Landing(const BlockController& block, Engine::Vec2 normal) const = 0;

    // ---- for tools (an editor's property panel) ----
    // One member as the kind's table names it, with where its value sits.
    struct MemberAccess {
        const char* name;
        Data::JsonFields::MemberKind kind;
        Data::JsonFields::Limits limits;
        std::variant<float*, int*, bool*> value;
    };
    // Calls `visit` for each member, in table order, with a pointer into `v`
    // (which holds the kind's members, at their defaults, from then on; a
    // record whose members all stay at their defaults is still written as a
    // plain block). The pointers last until `v` changes kinds or goes.
    virtual void EditMembers(BlockKindValues& v, const std::function<void(const MemberAccess&)>& visit) const = 0;

private:
    std::string _name;
};

// A kind whose members are the struct T (numbers and flags with defaults),
// named by T's member table like any record's (JsonFields.h):
//     constexpr auto Members(JsonFields::Tag<BouncyMembers>) {
//         return std::make_tuple(JsonFields::Member("bounceSpeed", &BouncyMembers::bounceSpeed).Range(0, 100));
//     }
// A number member's range is what the level checker holds it to.
template <class T>
class BlockKindOf : public BlockKind {
public:
    explicit BlockKindOf(std::string name) : BlockKind(std::move(name)) {}

    // The kind's members of a record or block (the defaults when unset).
    const T& Of(const BlockKindValues& v) const {
        const std::any* a = v.Find(*this);
        return a ? *std::any_cast<T>(a) : _defaults;
    }
    T& Edit(BlockKindValues& v) const { return *std::any_cast<T>(&v.Slot(*this, std::any(_defaults))); }

    void Read(const Data::JsonFields::Json& block, BlockKindValues& v) const final {
        bool any = false;
        Data::JsonFields::ForEachMember<T>([&](const auto& m) { any = any || block.contains(m.name); });
        if (!any) return;
        Data::JsonFields::ReadMembers(block, Edit(v));
    }
    void Write(Data::JsonFields::OJson& block, const BlockKindValues& v) const final {
        const T& t = Of(v);
        if (Same(t, _defaults)) return;
        Data::JsonFields::AppendMembers(block, t);
    }
    bool Equal(const BlockKindValues& a, const BlockKindValues& b) const final { return Same(Of(a), Of(b)); }
    void VisitBounds(const BlockKindValues& v, const BoundVisitor& visit) const final {
        const T& t = Of(v);
        Data::JsonFields::ForEachMember<T>([&](const auto& m) {
            using Value = typename std::decay_t<decltype(m)>::Value;
            if constexpr (std::is_arithmetic_v<Value> && !std::is_same_v<Value, bool>)
                if (m.limits.ranged) visit(m.name, static_cast<double>(t.*m.ptr), m.limits.lo, m.limits.hi);
        });
    }
    bool UsedBy(const BlockKindValues& v) const final { return Uses(Of(v)); }
    void EditMembers(BlockKindValues& v, const std::function<void(const MemberAccess&)>& visit) const final {
        T& t = Edit(v);
        Data::JsonFields::ForEachMember<T>([&](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            visit(MemberAccess{m.name, M::Kind(), m.limits, &(t.*m.ptr)});
        });
    }
    void Rebuild(BlockController& block) const final { RebuildLook(block, Of(ValuesOf(block))); }
    std::optional<LandingOutcome> Landing(const BlockController& block, Engine::Vec2 normal) const final {
        const T& t = Of(ValuesOf(block));
        if (!Uses(t)) return std::nullopt;
        return LandingOn(block, t, normal);
    }

protected:
    // What the kind's own file fills in.
    virtual bool Uses(const T& members) const = 0;
    virtual void RebuildLook(BlockController& block, const T& members) const = 0;
    virtual std::optional<LandingOutcome> LandingOn(const BlockController& block, const T& members,
                                                    Engine::Vec2 normal) const = 0;

private:
    // Member by member, so T needs no operator== of its own (and a float
    // member compares as the file would write it).
    static bool Same(const T& a, const T& b) {
        bool same = true;
        Data::JsonFields::ForEachMember<T>([&](const auto& m) { same = same && a.*m.ptr == b.*m.ptr; });
        return same;
    }
    static const BlockKindValues& ValuesOf(const BlockController& block);

    T _defaults{};
};

} // namespace Lumora::Game
