#pragma once

#include <cassert>

namespace nuvora {

// The single instance of T that the composition root installed. Classes expose
// it as T::shared(); tests build their own instances and never install them.
template <class T>
class Shared {
public:
    static T& get() {
        assert(instance_ && "shared instance used before the composition root installed it");
        return *instance_;
    }
    static T* tryGet() { return instance_; }
    static void install(T* instance) { instance_ = instance; }
    static void uninstall(T* instance) {
        if (instance_ == instance) instance_ = nullptr;
    }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace nuvora
