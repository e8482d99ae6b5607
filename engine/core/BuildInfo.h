#pragma once
// What kind of build and platform this is. The desktop build reports itself as
// neither Android nor iOS.
namespace Lumora::Engine {

enum class RuntimePlatform { Desktop, Android, IPhone };

struct BuildInfo {
    static bool IsDebugBuild() {
#ifdef NDEBUG
        return DebugOverride() == 1;
#else
        return DebugOverride() != 0;
#endif
    }
    // -1: as built; 0 or 1: forced (tests and the --debug flag).
    static int& DebugOverride() {
        static int v = -1;
        return v;
    }
    static RuntimePlatform& Platform() {
        static RuntimePlatform p = RuntimePlatform::Desktop;
        return p;
    }
    static bool IsAndroid() { return Platform() == RuntimePlatform::Android; }
    static bool IsIPhone() { return Platform() == RuntimePlatform::IPhone; }
};

} // namespace Lumora::Engine
