#pragma once

#include "platform/PartialDownloadQuery.h"

namespace nuvora {

// Linux has no general index of the home folder to ask: the query finds
// nothing and never updates.
class NullPartialDownloadQuery final : public PartialDownloadQuery {
public:
    void start() override {}
    std::vector<Hit> results() const override { return {}; }
    void setUpdatesEnabled(bool) override {}
};

}  // namespace nuvora
