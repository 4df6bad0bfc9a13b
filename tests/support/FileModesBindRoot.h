#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace nuvora::testing {

// While alive, file modes bind the calling thread even when it runs as the
// superuser (as CI does): the capabilities that override them are lowered
// from its effective set, and raised again at the end. A test of an
// unreadable or unwritable file holds one around what it checks.
class FileModesBindRoot {
public:
    FileModesBindRoot() {
        if (::geteuid() != 0) {
            binding_ = true;
            return;
        }
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, saved_, sizeof lowered);
        for (unsigned cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        }
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
        binding_ = lowered_;
    }
    ~FileModesBindRoot() {
        if (lowered_) ::syscall(SYS_capset, &header_, saved_);
    }
    FileModesBindRoot(const FileModesBindRoot&) = delete;
    FileModesBindRoot& operator=(const FileModesBindRoot&) = delete;

    // False when the capabilities could not be lowered.
    bool binding() const { return binding_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
    bool binding_ = false;
};

}  // namespace nuvora::testing
