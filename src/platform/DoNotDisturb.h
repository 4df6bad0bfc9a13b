#pragma once

namespace nuvora {

// The desktop's own do-not-disturb switch, where it has one. Blocking; safe
// to call from any thread; false when there is none or it cannot be read.
class DoNotDisturb {
public:
    virtual ~DoNotDisturb() = default;
    virtual bool isOn() = 0;
};

}  // namespace nuvora
