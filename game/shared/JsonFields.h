#pragma once
// Field-by-field reading and writing of the game's JSON records (levels, settings,
// save files). Reading follows what designers expect of a hand-edited file: a
// member the text lacks keeps the record's default, unknown members are ignored,
// and a member of the wrong type is an error that names where it sits, e.g.
// "blockData[2].shape: expected an integer, found string".
//
// Records are written in declaration order (ordered_json) so exported files read
// like the record definitions; reading does not depend on the order.
//
// A record names its members once, in a member table (JSON name + member
// pointer + limits, see Members below); ReadMembers and WriteMembers read and
// write through it, checkers read its limits, tools iterate it
// (ForEachMember), and the record's member initialisers are the defaults a
// missing member keeps.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace Lumora::Data::JsonFields {

using Json = nlohmann::json;
using OJson = nlohmann::ordered_json;

// A record that does not fit its JSON text. Path() is where, Detail() what.
class ReadError : public std::runtime_error {
public:
    ReadError(std::string path, std::string detail)
        : std::runtime_error(path.empty() ? detail : path + ": " + detail), _path(std::move(path)),
          _detail(std::move(detail)) {}
    const std::string& Path() const { return _path; }
    const std::string& Detail() const { return _detail; }
    // The same error one level further out ("x" inside "player" becomes "player.x").
    ReadError Within(std::string_view outer) const {
        std::string p(outer);
        if (!_path.empty()) p += (_path.front() == '[' ? "" : ".") + _path;
        return ReadError(p, _detail);
    }

private:
    std::string _path;
    std::string _detail;
};

// nlohmann prefixes its messages with "[json.exception.parse_error.101] ".
inline std::string CleanMessage(std::string_view what) {
    if (!what.empty() && what.front() == '[') {
        auto close = what.find("] ");
        if (close != std::string_view::npos) what.remove_prefix(close + 2);
    }
    return std::string(what);
}

inline ReadError WrongType(const char* expected, const Json& j) {
    return ReadError({}, std::string("expected ") + expected + ", found " + j.type_name());
}

inline void RequireObject(const Json& j) {
    if (!j.is_object()) throw WrongType("an object", j);
}

// ---- readers of single values (declared before the templates that use them) ----

inline void ReadValue(const Json& j, bool& v) {
    if (!j.is_boolean()) throw WrongType("true or false", j);
    v = j.get<bool>();
}

inline void ReadValue(const Json& j, int& v) {
    constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi)) throw ReadError({}, "integer out of range");
        v = static_cast<int>(u);
    } else if (j.is_number_integer()) {
        auto i = j.get<std::int64_t>();
        if (i < lo || i > hi) throw ReadError({}, "integer out of range");
        v = static_cast<int>(i);
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        if (!std::isfinite(d) || d != std::floor(d)) throw ReadError({}, "expected an integer, found " + j.dump());
        if (d < lo || d > hi) throw ReadError({}, "integer out of range");
        v = static_cast<int>(d);
    } else {
        throw WrongType("an integer", j);
    }
}

inline void ReadValue(const Json& j, float& v) {
    if (!j.is_number()) throw WrongType("a number", j);
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        throw ReadError({}, "number out of range");
    v = static_cast<float>(d);
}

// A string member may be null, which reads as empty.
inline void ReadValue(const Json& j, std::string& v) {
    if (j.is_null()) v.clear();
    else if (j.is_string()) v = j.get<std::string>();
    else throw WrongType("a string", j);
}

// For names whose absence differs from an empty string.
inline void ReadValue(const Json& j, std::optional<std::string>& v) {
    if (j.is_null()) v.reset();
    else if (j.is_string()) v = j.get<std::string>();
    else throw WrongType("a string", j);
}

void ReadValue(const Json& j, Engine::Vec2& v);
void ReadValue(const Json& j, Engine::Vec3& v);
void ReadValue(const Json& j, Engine::Quat& v);
void ReadValue(const Json& j, Engine::Color& v);

// Enumerations are stored as their integer value, kept as read.
template <class E>
    requires std::is_enum_v<E>
void ReadValue(const Json& j, E& v) {
    int i = 0;
    ReadValue(j, i);
    v = static_cast<E>(i);
}

// A list may be null or missing, which reads as empty.
template <class T>
void ReadValue(const Json& j, std::vector<T>& v) {
    v.clear();
    if (j.is_null()) return;
    if (!j.is_array()) throw WrongType("a list", j);
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        try {
            ReadValue(j[i], v[i]);
        } catch (const ReadError& e) {
            throw e.Within("[" + std::to_string(i) + "]");
        }
    }
}

// Reads obj[key] into out when present; out keeps its value when the member is missing.
template <class T>
void Field(const Json& obj, const char* key, T& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    try {
        ReadValue(*it, out);
    } catch (const ReadError& e) {
        throw e.Within(key);
    } catch (const nlohmann::json::exception& e) {
        throw ReadError(key, CleanMessage(e.what()));
    }
}

inline void ReadValue(const Json& j, Engine::Vec2& v) {
    RequireObject(j);
    Field(j, "x", v.x);
    Field(j, "y", v.y);
}
inline void ReadValue(const Json& j, Engine::Vec3& v) {
    RequireObject(j);
    Field(j, "x", v.x);
    Field(j, "y", v.y);
    Field(j, "z", v.z);
}
inline void ReadValue(const Json& j, Engine::Quat& v) {
    RequireObject(j);
    Field(j, "x", v.x);
    Field(j, "y", v.y);
    Field(j, "z", v.z);
    Field(j, "w", v.w);
}
inline void ReadValue(const Json& j, Engine::Color& v) {
    RequireObject(j);
    Field(j, "r", v.r);
    Field(j, "g", v.g);
    Field(j, "b", v.b);
    Field(j, "a", v.a);
}

// Parses a whole text into T through ReadValue. Syntax errors come back as a
// ReadError too, with the parser's line and column, and so does a number past
// what a double holds ("1e400"), which the parser reports as out of range.
// The text must be plain JSON: comments are errors, and so is a NUL byte,
// which the parser would otherwise take for the end of the text and so accept
// whatever follows it. A leading UTF-8 byte-order mark is allowed.
template <class T>
T ParseRecord(std::string_view text) {
    if (auto nul = text.find('\0'); nul != std::string_view::npos)
        throw ReadError({}, "a NUL byte at offset " + std::to_string(nul) + " (the text is not JSON)");
    Json j;
    try {
        j = Json::parse(text, nullptr, true, false);
    } catch (const nlohmann::json::exception& e) {
        throw ReadError({}, CleanMessage(e.what()));
    }
    T out{};
    ReadValue(j, out);
    return out;
}

// ---- writers ----

// A float as the shortest decimal that reads back as the same float, so 7.2f is
// written "7.2" and not "7.199999809265137".
inline OJson FloatValue(float f) {
    char buf[64];
#if defined(__cpp_lib_to_chars)
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    *r.ptr = '\0';
#else
    // Libraries without float to_chars (the wasm build): the fewest digits that
    // read back as the same float.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
#endif
    return std::strtod(buf, nullptr);
}

inline OJson ToJson(Engine::Vec2 v) { return OJson{{"x", FloatValue(v.x)}, {"y", FloatValue(v.y)}}; }
inline OJson ToJson(Engine::Vec3 v) {
    return OJson{{"x", FloatValue(v.x)}, {"y", FloatValue(v.y)}, {"z", FloatValue(v.z)}};
}
inline OJson ToJson(Engine::Quat q) {
    return OJson{{"x", FloatValue(q.x)}, {"y", FloatValue(q.y)}, {"z", FloatValue(q.z)}, {"w", FloatValue(q.w)}};
}
inline OJson ToJson(Engine::Color c) {
    return OJson{{"r", FloatValue(c.r)}, {"g", FloatValue(c.g)}, {"b", FloatValue(c.b)}, {"a", FloatValue(c.a)}};
}

// Adds a member the object does not hold yet (keys of a map are unique) at the
// end, in O(1): ordered_json's operator[] and emplace search the members first,
// which makes writing a large dictionary quadratic.
inline void AppendNewMember(OJson& object, std::string key, OJson value) {
    using Members = OJson::object_t::Container;
    static_cast<Members&>(object.get_ref<OJson::object_t&>()).emplace_back(std::move(key), std::move(value));
}

template <class T>
OJson ToJsonList(const std::vector<T>& items) {
    OJson arr = OJson::array();
    for (const auto& it : items) arr.push_back(ToJson(it));
    return arr;
}

template <class E>
    requires std::is_enum_v<E>
int EnumValue(E e) {
    return static_cast<int>(e);
}

// ---- member tables ----

// What the checkers and tools may know of a member beyond its name: the range
// of a number (of each component of a point or rotation, of an enumeration's
// value, of each point of a list) and the most entries of a list or bytes of a
// text. Unset, a member is not checked.
struct Limits {
    double lo = 0, hi = 0;
    bool ranged = false;
    size_t most = 0; // 0: no limit on the count
};

// What a member holds, for tools that show or edit records (an editor's
// property panel picks its control from it).
enum class MemberKind { Flag, Integer, Number, Choice, Point, Point3, Rotation, Color, Text, Name, List, Record };

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
constexpr MemberKind KindOf() {
    if constexpr (std::is_same_v<T, bool>) return MemberKind::Flag;
    else if constexpr (std::is_enum_v<T>) return MemberKind::Choice;
    else if constexpr (std::is_integral_v<T>) return MemberKind::Integer;
    else if constexpr (std::is_floating_point_v<T>) return MemberKind::Number;
    else if constexpr (std::is_same_v<T, Engine::Vec2>) return MemberKind::Point;
    else if constexpr (std::is_same_v<T, Engine::Vec3>) return MemberKind::Point3;
    else if constexpr (std::is_same_v<T, Engine::Quat>) return MemberKind::Rotation;
    else if constexpr (std::is_same_v<T, Engine::Color>) return MemberKind::Color;
    else if constexpr (std::is_same_v<T, std::string>) return MemberKind::Text;
    else if constexpr (std::is_same_v<T, std::optional<std::string>>) return MemberKind::Name;
    else if constexpr (IsVector<T>::value) return MemberKind::List;
    else return MemberKind::Record;
}

// No copy of the member elsewhere (see MemberRef::CopiedTo).
struct NoCopy {};

// One row of a record's member table: the member's JSON name (written out, so
// renaming the C++ member never changes a file), where it sits in the record,
// its limits, and optionally where a component keeps its own copy of it.
template <class R, class T, class Copy = NoCopy>
struct MemberRef {
    using Record = R;
    using Value = T;
    const char* name;
    T R::*ptr;
    Limits limits{};
    Copy copy{};

    static constexpr MemberKind Kind() { return KindOf<T>(); }
    static constexpr bool Copied() { return !std::is_same_v<Copy, NoCopy>; }

    // The same row with a value range (numbers, components, enumeration values).
    constexpr MemberRef Range(double lo, double hi) const {
        MemberRef m = *this;
        m.limits.lo = lo;
        m.limits.hi = hi;
        m.limits.ranged = true;
        return m;
    }
    // The same row with at most `n` entries (lists) or bytes (texts).
    constexpr MemberRef AtMost(size_t n) const {
        MemberRef m = *this;
        m.limits.most = n;
        return m;
    }
    // The same row naming the member of `B` that copies it (a component built
    // from the record, which loads from and saves to it through the table).
    template <class B>
    constexpr MemberRef<R, T, T B::*> CopiedTo(T B::*to) const {
        return {name, ptr, limits, to};
    }
};
template <class R, class T>
constexpr MemberRef<R, T> Member(const char* name, T R::*ptr) {
    return {name, ptr};
}

// A record's table is a function found by argument-dependent lookup, beside
// the record, returning its rows in file order:
//     constexpr auto Members(JsonFields::Tag<WallData>) {
//         using R = WallData;
//         return std::make_tuple(Member("name", &R::name), Member("size", &R::size));
//     }
// ReadMembers, WriteMembers and ForEachMember go through it. Every record of
// the game declares its table this one way.
template <class R>
struct Tag {};

template <class R>
concept HasMembers = requires { Members(Tag<R>{}); };

// Calls f(row) for each row of R's table, in table order (compile-time: each
// call sees its row's own member type).
template <class R, class F>
constexpr void ForEachMember(F&& f) {
    std::apply([&](const auto&... m) { (f(m), ...); }, Members(Tag<R>{}));
}

template <class R>
OJson WriteMembers(const R& record);

// A record that writes itself (declared beside it, found by argument-dependent lookup).
template <class T>
concept HasToJson = requires(const T& v) { ToJson(v); };

// One value as the files write it: floats in their shortest form, enumerations
// as integers, a missing name as null, lists element by element, a record
// through its own ToJson when it has one (which may add to its table, as the
// block record adds its kinds' members), else member by member.
template <class T>
OJson WriteValue(const T& v) {
    if constexpr (std::is_same_v<T, float>) return FloatValue(v);
    else if constexpr (std::is_enum_v<T>) return static_cast<int>(v);
    else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) return v;
    else if constexpr (std::is_same_v<T, std::optional<std::string>>) return v ? OJson(*v) : OJson(nullptr);
    else if constexpr (IsVector<T>::value) {
        OJson arr = OJson::array();
        for (const auto& item : v) arr.push_back(WriteValue(item));
        return arr;
    } else if constexpr (HasMembers<T> && !HasToJson<T>) return WriteMembers(v);
    else return ToJson(v);
}

// Reads every member of the table that the object has; the others keep their values.
template <class R>
void ReadMembers(const Json& j, R& record) {
    RequireObject(j);
    std::apply([&](const auto&... m) { (Field(j, m.name, record.*m.ptr), ...); }, Members(Tag<R>{}));
}

// Adds every member of the table to the object j, in table order.
template <class R>
void AppendMembers(OJson& j, const R& record) {
    std::apply([&](const auto&... m) { ((j[m.name] = WriteValue(record.*m.ptr)), ...); }, Members(Tag<R>{}));
}

template <class R>
OJson WriteMembers(const R& record) {
    OJson j = OJson::object();
    AppendMembers(j, record);
    return j;
}

} // namespace Lumora::Data::JsonFields

// The old macro spellings of a table, refused with what to write instead (for
// branches begun before tables took the one form above).
#define LUMORA_MEMBER_TABLE(...) \
    static_assert(false, "write the member table as constexpr auto Members(JsonFields::Tag<R>) (JsonFields.h)")
#define LUMORA_MEMBERS(...) LUMORA_MEMBER_TABLE()
