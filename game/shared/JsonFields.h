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
// A record names its members once, in a member table (name + member pointer,
// see Members below); ReadMembers and WriteMembers read and write through it,
// and the record's member initialisers are the defaults a missing member keeps.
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

// One member of a record: its JSON name and where it sits.
template <class R, class T>
struct MemberRef {
    const char* name;
    T R::*ptr;
};
template <class R, class T>
constexpr MemberRef<R, T> Member(const char* name, T R::*ptr) {
    return {name, ptr};
}

// A record's table is a function found by argument-dependent lookup:
//     constexpr auto Members(JsonFields::Tag<WallData>) {
//         using R = WallData;
//         return std::make_tuple(Member("name", &R::name), Member("size", &R::size));
//     }
// LUMORA_MEMBERS and LUMORA_MEMBER_TABLE at the end of this file write it for
// records whose JSON names are the members' own.
template <class R>
struct Tag {};

template <class R>
concept HasMembers = requires { Members(Tag<R>{}); };

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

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

// ---- tables that name each member once ----
//
// Where a record's JSON names are its members' names,
//     LUMORA_MEMBER_TABLE(WallData, name, position, rotation, size, disableOnJump)
// defines its table (Members, in that order), ReadValue and ToJson;
// LUMORA_MEMBERS defines the table alone, for a record read or written with
// more than its plain members. Use them at namespace scope, in the record's
// namespace, in the one file that reads and writes it. A macro because C++ has
// no other way to turn a member's name into its text; the preprocessor loop
// below takes up to 64 members.
#define LUMORA_MEMBERS(Record, ...)                                                      \
    constexpr auto Members(::Lumora::Data::JsonFields::Tag<Record>) {                     \
        using R = Record;                                                                 \
        return std::make_tuple(LUMORA_JSON_FOR_EACH(LUMORA_JSON_MEMBER_ROW, __VA_ARGS__)); \
    }

#define LUMORA_MEMBER_TABLE(Record, ...)                                                 \
    LUMORA_MEMBERS(Record, __VA_ARGS__)                                                  \
    void ReadValue(const ::Lumora::Data::JsonFields::Json& j, Record& v) {                \
        ::Lumora::Data::JsonFields::ReadMembers(j, v);                                    \
    }                                                                                     \
    ::Lumora::Data::JsonFields::OJson ToJson(const Record& v) {                           \
        return ::Lumora::Data::JsonFields::WriteMembers(v);                               \
    }

#define LUMORA_JSON_MEMBER_ROW(name) ::Lumora::Data::JsonFields::Member(#name, &R::name)

// macro(a), macro(b), ... for each argument: each pass of LUMORA_JSON_EXPAND
// rescans once more, and every rescan takes the loop one argument further.
#define LUMORA_JSON_FOR_EACH(macro, ...) __VA_OPT__(LUMORA_JSON_EXPAND(LUMORA_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define LUMORA_JSON_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(, LUMORA_JSON_FOR_EACH_AGAIN LUMORA_JSON_PARENS(macro, __VA_ARGS__))
#define LUMORA_JSON_FOR_EACH_AGAIN() LUMORA_JSON_FOR_EACH_STEP
#define LUMORA_JSON_PARENS ()
#define LUMORA_JSON_EXPAND(...) LUMORA_JSON_EXPAND3(LUMORA_JSON_EXPAND3(LUMORA_JSON_EXPAND3(LUMORA_JSON_EXPAND3(__VA_ARGS__))))
#define LUMORA_JSON_EXPAND3(...) LUMORA_JSON_EXPAND2(LUMORA_JSON_EXPAND2(LUMORA_JSON_EXPAND2(LUMORA_JSON_EXPAND2(__VA_ARGS__))))
#define LUMORA_JSON_EXPAND2(...) LUMORA_JSON_EXPAND1(LUMORA_JSON_EXPAND1(LUMORA_JSON_EXPAND1(LUMORA_JSON_EXPAND1(__VA_ARGS__))))
#define LUMORA_JSON_EXPAND1(...) __VA_ARGS__
