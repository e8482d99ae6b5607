#pragma once
// Readable type names ("Lumora::Data::GameSettings") without RTTI name mangling.
// Types register their full name with LUMORA_TYPE_NAME or get the demangled
// typeid name.
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace Lumora::Engine {

inline std::string Demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

// Full name with namespace, in dot form: "Lumora.Data.GameSettings".
template <class T>
std::string FullTypeName() {
    std::string s = Demangle(typeid(T).name());
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ':' && i + 1 < s.size() && s[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The full name cut at every "." with the last piece kept.
inline std::string ShortName(const std::string& full) {
    auto pos = full.rfind('.');
    return pos == std::string::npos ? full : full.substr(pos + 1);
}

template <class T>
std::string ShortTypeName() { return ShortName(FullTypeName<T>()); }

} // namespace Lumora::Engine
