#include "base/Task.h"

namespace nuvora {

void Task::cancel() {
    if (!state_ || state_->cancelled) return;
    state_->cancelled = true;
    if (auto release = std::move(state_->onCancel)) {
        state_->onCancel = nullptr;
        release();
    }
}

bool Task::isPending() const { return state_ && !state_->cancelled && !state_->finished; }

}  // namespace nuvora
