#pragma once

namespace nuvora {

// Whether the main display shows the same picture as another (mirroring).
// Blocking; safe to call from any thread; false when it cannot be told.
class DisplayMirroring {
public:
    virtual ~DisplayMirroring() = default;
    virtual bool isMainDisplayMirrored() = 0;
};

}  // namespace nuvora
