/*
 * Turns an element's record, or the whole level's, into editable rows and writes a changed row
 * back, both by way of the record's JSON form. PropertyRows flattens that JSON and, for a block,
 * adds the bounds and absent members of the block kinds. SetProperty makes the same rows again to
 * check the path and clamp the value, changes one leaf of the JSON, and reads the result into a
 * copy that replaces the record only on success. No state is kept between calls, so rows always
 * reflect the level passed in.
 */
#include "game/editor/PropertyRows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/level/BlockKind.h"

namespace Lumora::Game {

using JsonFields::Json;
using JsonFields::OJson;

namespace {

constexpr const char* kRotation = "rotation";

// Indexes the lists without a range check, so the element must exist. PropertyRows tests that
// first, and SetProperty gets no rows, and so stops, for an element that is gone.
OJson JsonOf(const GameLevelData& level, std::optional<ElementRef> e) {
    if (!e) return ToJson(level);
    switch (e->kind) {
    case ElementKind::Start: return JsonFields::ToJson(level.player);
    case ElementKind::Block: return ToJson(level.blockData[e->index]);
    case ElementKind::Wall: return ToJson(level.wallData[e->index]);
    case ElementKind::Star: return JsonFields::ToJson(level.starData[e->index]);
    case ElementKind::Zone: return ToJson(level.noReviveZonesData[e->index]);
    case ElementKind::BlackHole: return ToJson(level.blackHoleData[e->index]);
    }
    return OJson::object();
}

// Tells a turn from other nested records by its exact shape: four members, one of them "w".
bool IsQuat(const OJson& v) { return v.is_object() && v.contains("w") && v.size() == 4; }

// One press of minus or plus: turns by 15 degrees, speeds and powers by 5,
// the spike fractions (0 to 1) by a tenth, counts by one, distances by half
// a grid unit.
double StepOf(const std::string& path, PropertyRow::Type type) {
    if (type == PropertyRow::Type::Flag) return 1;
    // Compares the whole path, so only a top-level rotation turns in steps of 15.
    if (path == kRotation) return 15;
    auto has = [&](const char* word) { return path.find(word) != std::string::npos; };
    // The name tests come before the type test, so an integer whose path contains "Speed" steps by
    // 5, not by 1. They are case-sensitive, hence both spellings.
    if (has("Speed") || has("Power") || has("speed")) return 5;
    if (has("Range")) return 0.1;
    if (type == PropertyRow::Type::Integer) return 1;
    return 0.5;
}

// A switch of the record ("useMove", "showTutorialtext", "topSpikes.useSpikes")
// is named "use..." or "show...": the numbers after it belong to it.
bool IsSwitch(const std::string& key, const OJson& v) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test: "useMove" passes, a name with "use" further in does not.
    return v.is_boolean() && (key.rfind("use", 0) == 0 || key.rfind("show", 0) == 0);
}

// A nested record with a switch of its own (a side's spikes) is not another
// switch's number.
bool HasSwitch(const OJson& v) {
    if (!v.is_object()) return false;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (IsSwitch(it.key(), it.value())) return true;
    return false;
}

void Flatten(const OJson& obj, const std::string& prefix, std::vector<PropertyRow>& rows) {
    // Holds from one switch to the next within this nesting level, so the result depends on member
    // order. With useMove false, the numbers after it are skipped until another switch sets the
    // state anew; flags themselves are still listed.
    bool switchedOff = false;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        std::string path = prefix.empty() ? it.key() : prefix + "." + it.key();
        const OJson& v = it.value();
        if (v.is_boolean()) {
            if (IsSwitch(it.key(), v)) switchedOff = !v.get<bool>();
        } else if (switchedOff && !HasSwitch(v)) {
            continue; // a number of a switch that is off: hidden until it is on
        }
        PropertyRow row;
        row.path = path;
        // Has to come before the general object case, which would split the turn into four
        // separate rows.
        if (path == kRotation && IsQuat(v)) {
            Engine::Quat q{v["x"].get<float>(), v["y"].get<float>(), v["z"].get<float>(), v["w"].get<float>()};
            row.value = RotationZDegrees(q);
            row.lo = -180;
            row.hi = 180;
        } else if (v.is_boolean()) {
            row.type = PropertyRow::Type::Flag;
            row.value = v.get<bool>() ? 1 : 0;
        } else if (v.is_number_integer()) {
            // Tested before is_number, which is true for integers as well and would lose the row's
            // Integer type.
            row.type = PropertyRow::Type::Integer;
            row.value = v.get<double>();
        } else if (v.is_number()) {
            row.value = v.get<double>();
        } else if (v.is_object()) {
            // The nested call adds its own rows and starts with no switch off, so a side's spikes
            // follow their own switch.
            Flatten(v, path, rows);
            continue;
        } else {
            continue; // lists and texts
        }
        row.step = StepOf(path, row.type);
        rows.push_back(row);
    }
}

// The block kinds' numbers: bounds for those the record holds, rows at their
// defaults for those it does not.
void AddKindRows(const BlockData& b, std::vector<PropertyRow>& rows) {
    for (const BlockKind* kind : BlockKinds()) {
        kind->VisitBounds(b.kinds, [&](const char* name, double value, double lo, double hi) {
            auto it = std::find_if(rows.begin(), rows.end(), [&](const PropertyRow& r) { return r.path == name; });
            // A member the record does not write still gets a row, at the value the kind reports,
            // so that it can be edited at all.
            if (it == rows.end()) {
                PropertyRow row;
                row.path = name;
                row.value = value;
                row.step = StepOf(name, row.type);
                rows.push_back(row);
                // push_back may move the rows in memory, so the iterator is taken again before the
                // bounds are written.
                it = rows.end() - 1;
            }
            it->lo = lo;
            it->hi = hi;
        });
    }
}

// The JSON value at a dotted path, or null.
OJson* At(OJson& obj, const std::string& path) {
    OJson* at = &obj;
    size_t start = 0;
    while (true) {
        size_t dot = path.find('.', start);
        std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Checked first because operator[] on a missing key would insert it. For "boxSize.x" the
        // walk enters "boxSize", then returns the value at "x".
        if (!at->is_object() || !at->contains(key)) return nullptr;
        at = &(*at)[key];
        if (dot == std::string::npos) return at;
        start = dot + 1;
    }
}

template <class R>
bool ReadBack(const OJson& j, R& into) {
    try {
        using JsonFields::ReadValue;
        // Reading goes into a copy, so a ReadError halfway leaves the caller's record untouched.
        // Other exceptions are not caught here.
        R copy = into;
        // Writing to text and parsing again converts the ordered JSON to the plain Json type the
        // reader is given.
        ReadValue(Json::parse(j.dump()), copy);
        into = std::move(copy);
        return true;
    } catch (const JsonFields::ReadError&) {
        return false;
    }
}

} // namespace

std::vector<PropertyRow> PropertyRows(const GameLevelData& level, std::optional<ElementRef> e) {
    std::vector<PropertyRow> rows;
    if (e && !Exists(level, *e)) return rows;
    Flatten(JsonOf(level, e), {}, rows);
    if (e && e->kind == ElementKind::Block) AddKindRows(level.blockData[e->index], rows);
    return rows;
}

bool SetProperty(GameLevelData& level, std::optional<ElementRef> e, const std::string& path, double value) {
    std::vector<PropertyRow> rows = PropertyRows(level, e);
    auto row = std::find_if(rows.begin(), rows.end(), [&](const PropertyRow& r) { return r.path == path; });
    // The finite test must precede the clamp, since a NaN compares false with both bounds and
    // would pass through it.
    if (row == rows.end() || !std::isfinite(value)) return false;
    // A turn stops at its limit and does not wrap: 175 plus a step of 15 gives 190, which is
    // stored as 180.
    value = std::clamp(value, row->lo, row->hi);
    OJson j = JsonOf(level, e);
    if (path == kRotation) {
        float deg = static_cast<float>(value);
        // Exactly zero degrees takes the fixed no-rotation record instead of a computed
        // quaternion.
        Engine::Quat q = deg == 0 ? kNoRotationRecord : Engine::Quat::FromZDegrees(deg);
        j[kRotation] = JsonFields::ToJson(q);
    } else {
        OJson* leaf = At(j, path);
        if (!leaf) leaf = &j[path]; // a block kind's member the record does not hold yet
        // Each leaf is written in its row's own type, so an integer member stays an integer: 2.6
        // is rounded to 3.
        if (row->type == PropertyRow::Type::Flag) *leaf = value != 0;
        else if (row->type == PropertyRow::Type::Integer) *leaf = static_cast<int>(std::lround(value));
        else *leaf = JsonFields::FloatValue(static_cast<float>(value));
    }
    if (!e) return ReadBack(j, level);
    // Reads back into the same record that JsonOf was given, so the two switches must cover the
    // same kinds.
    switch (e->kind) {
    case ElementKind::Start: return ReadBack(j, level.player);
    case ElementKind::Block: return ReadBack(j, level.blockData[e->index]);
    case ElementKind::Wall: return ReadBack(j, level.wallData[e->index]);
    case ElementKind::Star: return ReadBack(j, level.starData[e->index]);
    case ElementKind::Zone: return ReadBack(j, level.noReviveZonesData[e->index]);
    case ElementKind::BlackHole: return ReadBack(j, level.blackHoleData[e->index]);
    }
    return false;
}

std::string FormatRow(const PropertyRow& row) {
    if (row.type == PropertyRow::Type::Flag) return row.value != 0 ? "on" : "off";
    char buf[32];
    // Six significant digits without trailing zeros, which also hides small floating-point
    // remainders: 0.30000000000000004 shows as "0.3".
    std::snprintf(buf, sizeof buf, "%g", row.value);
    return buf;
}

} // namespace Lumora::Game
