#include "platform/linux/X11ClientList.h"

#include <algorithm>
#include <cstring>

namespace nuvora {

namespace {

// No desktop draws a window icon larger than this; anything bigger is taken
// for garbage rather than allocated.
constexpr std::uint32_t kMaxIconSide = 1024;

}  // namespace

bool X11ClientList::showsInTaskbar(const Window& window) {
    if (window.skipTaskbar) return false;
    if (window.type == WindowType::absent) return !window.transient;
    return window.type == WindowType::normal;
}

std::vector<X11ClientList::Process> X11ClientList::processes(const std::vector<Window>& clients,
                                                              std::uint32_t ownPid) {
    std::vector<Process> out;
    for (const Window& w : clients) {
        if (w.pid == 0 || w.pid == ownPid) continue;
        auto it = std::find_if(out.begin(), out.end(), [&](const Process& p) { return p.pid == w.pid; });
        if (it == out.end()) {
            out.push_back({w.pid, {}, false, w.id});
            it = std::prev(out.end());
        }
        it->windows.push_back(w.id);
        if (!it->regular && showsInTaskbar(w)) {
            it->regular = true;
            it->representative = w.id;
        }
    }
    return out;
}

QImage X11ClientList::bestIcon(const std::vector<std::uint32_t>& values, int wantedPixels) {
    struct Candidate {
        std::size_t at = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };
    std::vector<Candidate> sizes;
    std::size_t at = 0;
    while (values.size() - at >= 2) {
        const std::uint32_t width = values[at];
        const std::uint32_t height = values[at + 1];
        if (width == 0 || height == 0 || width > kMaxIconSide || height > kMaxIconSide) break;
        const std::size_t pixels = std::size_t{width} * height;
        if (values.size() - at - 2 < pixels) break;
        sizes.push_back({at + 2, width, height});
        at += 2 + pixels;
    }
    if (sizes.empty()) return {};
    const auto wanted = static_cast<std::uint32_t>(std::max(wantedPixels, 1));
    const auto side = [](const Candidate& c) { return std::min(c.width, c.height); };
    const Candidate* best = nullptr;
    for (const Candidate& c : sizes) {
        if (side(c) < wanted) continue;
        if (best == nullptr || side(c) < side(*best)) best = &c;
    }
    if (best == nullptr) {
        best = &*std::max_element(sizes.begin(), sizes.end(),
                                  [&](const Candidate& a, const Candidate& b) { return side(a) < side(b); });
    }
    // Each value is 0xAARRGGBB, not premultiplied: QImage's ARGB32 exactly.
    QImage image(static_cast<int>(best->width), static_cast<int>(best->height), QImage::Format_ARGB32);
    if (image.isNull()) return {};
    for (std::uint32_t y = 0; y < best->height; ++y) {
        std::memcpy(image.scanLine(static_cast<int>(y)), values.data() + best->at + std::size_t{y} * best->width,
                    std::size_t{best->width} * sizeof(std::uint32_t));
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace nuvora
