#pragma once

#include <vector>

#include "platform/MediaKeyPoster.h"

namespace nuvora::testing {

// Records the media keys posted.
class FakeMediaKeyPoster final : public MediaKeyPoster {
public:
    bool post(int keyType) override {
        posted.push_back(keyType);
        return true;
    }
    std::vector<int> posted;
};

}  // namespace nuvora::testing
