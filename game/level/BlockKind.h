#pragma once
// A block kind: what a kind of block adds to the plain block, declared in one
// file (game/level/kinds/). A kind names its record members once, with their
// bounds, in one list; from that list the block record reads and writes them
// (flat in the block's JSON object, beside the plain members), the block
// carries a copy of them, and the level checker refuses values out of bounds.
// A kind also gives its look's rebuild hook (run at the end of every block
// rebuild) and its landing outcome (ride, launch or kill; the ball applies it,
// BallLanding.h).
//
// Adding a kind: write game/level/kinds/<Name>Block.cpp defining a
// BlockKindOf<Members> and list it in BlockKinds() (BlockKind.cpp);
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

// The kinds of this build, in a fixed order (the order their members are
// written in). Made on first use, then never changed.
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

private:
    std::string _name;
};

// A kind whose members are the struct T (numbers and flags with defaults).
template <class T>
class BlockKindOf : public BlockKind {
public:
    struct Member {
        const char* name;
        std::variant<float T::*, int T::*, bool T::*> ptr;
        double lo = 0, hi = 0; // numbers only: the checker's bounds
    };

    BlockKindOf(std::string name, std::vector<Member> members)
        : BlockKind(std::move(name)), _members(std::move(members)) {}

    // The kind's members of a record or block (the defaults when unset).
    const T& Of(const BlockKindValues& v) const {
        const std::any* a = v.Find(*this);
        return a ? *std::any_cast<T>(a) : _defaults;
    }
    T& Edit(BlockKindValues& v) const { return *std::any_cast<T>(&v.Slot(*this, std::any(_defaults))); }
    const std::vector<Member>& Members() const { return _members; }

    void Read(const Data::JsonFields::Json& block, BlockKindValues& v) const final {
        bool any = false;
        for (const Member& m : _members) any = any || block.contains(m.name);
        if (!any) return;
        T& t = Edit(v);
        for (const Member& m : _members)
            std::visit([&](auto p) { Data::JsonFields::Field(block, m.name, t.*p); }, m.ptr);
    }
    void Write(Data::JsonFields::OJson& block, const BlockKindValues& v) const final {
        const T& t = Of(v);
        if (Same(t, _defaults)) return;
        for (const Member& m : _members)
            std::visit([&](auto p) { block[m.name] = Data::JsonFields::WriteValue(t.*p); }, m.ptr);
    }
    bool Equal(const BlockKindValues& a, const BlockKindValues& b) const final { return Same(Of(a), Of(b)); }
    void VisitBounds(const BlockKindValues& v, const BoundVisitor& visit) const final {
        const T& t = Of(v);
        for (const Member& m : _members) {
            if (std::holds_alternative<bool T::*>(m.ptr)) continue;
            double value = std::visit([&](auto p) { return static_cast<double>(t.*p); }, m.ptr);
            visit(m.name, value, m.lo, m.hi);
        }
    }
    bool UsedBy(const BlockKindValues& v) const final { return Uses(Of(v)); }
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
    bool Same(const T& a, const T& b) const {
        for (const Member& m : _members)
            if (std::visit([&](auto p) { return !(a.*p == b.*p); }, m.ptr)) return false;
        return true;
    }
    static const BlockKindValues& ValuesOf(const BlockController& block);

    std::vector<Member> _members;
    T _defaults{};
};

} // namespace Lumora::Game
