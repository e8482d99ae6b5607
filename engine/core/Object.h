#pragma once
// Base of everything a scene holds, and the handles that refer to it.
//
// A Handle<T> is the only kind of reference a component may keep to another
// object or component. It compares as absent (false, == nullptr) from the moment
// its target is destroyed, even though the memory is only freed later at a safe
// point of the frame, so no dangling pointer can be reached through it.
#include <cassert>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace Lumora::Engine {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return _token->alive; }
    const std::shared_ptr<LifeToken>& Token() const { return _token; }
    uint64_t InstanceId() const { return _id; }

protected:
    void MarkDead() { _token->alive = false; }

private:
    std::shared_ptr<LifeToken> _token;
    uint64_t _id;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : _ptr(p), _token(p ? p->Token() : nullptr) {}
    Handle(T& p) : Handle(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) : _ptr(o.Get()), _token(o.Get() ? o.Get()->Token() : nullptr) {}

    T* Get() const { return _token && _token->alive ? _ptr : nullptr; }
    T* operator->() const {
        T* p = Get();
        assert(p && "dereferencing an absent handle");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    template <class U>
    bool operator==(const Handle<U>& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        _ptr = nullptr;
        _token.reset();
    }

private:
    T* _ptr = nullptr;
    std::shared_ptr<LifeToken> _token;
};

// Alive check that accepts raw pointers too.
inline bool IsAlive(const Object* o) { return o && o->IsAlive(); }

} // namespace Lumora::Engine
