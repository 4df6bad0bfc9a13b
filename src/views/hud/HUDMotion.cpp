/*
 * Keeps the moving values behind the readout on screen and retargets them when another alert
 * arrives. show() derives its targets with the same helpers the readouts use, so an animation ends
 * where the plain drawing would stand. The bar and padlock springs advance only through step(),
 * while the ring and the symbol replacement are computed from the time passed in, so show(),
 * isAnimating() and values() need the same clock. What values() leaves unset, the readout draws
 * from the alert itself.
 */
#include "views/hud/HUDMotion.h"

#include <algorithm>
#include <cmath>

#include "views/hud/HUDReadouts.h"

namespace nuvora::hud {

namespace {

// What each kind animates, from its payload.
struct Targets {
    std::optional<double> barProgress;
    std::optional<double> ring;
    std::optional<double> lockScale;
    std::optional<QString> symbol;
};

Targets targetsOf(const HUDAlert& alert) {
    using K = HUDAlert::Kind;
    Targets t;
    switch (alert.kind()) {
    case K::volume: {
        // The pointer is used unchecked because the kind was matched just before.
        const auto* v = alert.as<HUDAlert::Volume>();
        t.barProgress = volumeBarProgress(v->level, v->muted);
        t.symbol = volumeSymbol(v->level, v->muted);
        break;
    }
    case K::brightness: t.barProgress = double(alert.as<HUDAlert::Brightness>()->level); break;
    case K::airpods: t.ring = airpodsRingValue(alert.as<HUDAlert::AirPods>()->battery); break;
    case K::airDrop: t.ring = airDropRingValue(alert.as<HUDAlert::AirDrop>()->progress); break;
    case K::faceID: t.symbol = faceIDSymbol(alert.as<HUDAlert::FaceID>()->verified); break;
    case K::screenLock: {
        const bool locked = alert.as<HUDAlert::ScreenLock>()->locked;
        t.symbol = lockSymbol(locked);
        t.lockScale = lockScale(locked);
        break;
    }
    default: break;
    }
    return t;
}

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

void HUDMotion::show(const HUDAlert& alert, IslandStyle style, Duration now) {
    // Before the first alert kind_ is empty and equals no kind, so that alert also goes through
    // clear().
    const bool sameKind = kind_ == alert.kind();
    if (!sameKind) clear();
    kind_ = alert.kind();
    const Targets t = targetsOf(alert);

    if (t.barProgress) {
        barProgress_ = finiteOr(*t.barProgress, 0);
        barHeight_ = levelBarHeight(style == IslandStyle::notch);
        if (!bar_) bar_.emplace();
        updateBar();
    }
    retargetRing(t.ring, now);
    if (t.lockScale) {
        if (!lock_) {
            lock_.emplace(*t.lockScale);
        } else {
            lock_->setTarget(*t.lockScale, kLockSpring);
        }
    }
    retargetSymbol(t.symbol, now);
}

void HUDMotion::clear() {
    kind_.reset();
    drag_ = {};
    bar_.reset();
    ring_.reset();
    lock_.reset();
    symbol_.reset();
    replaced_.reset();
    replace_ = TimedAnimation(1, 1, 0, TimingCurve::linear(), Duration{});
}

void HUDMotion::retargetRing(std::optional<double> target, Duration now) {
    if (!target) return;
    const double to = finiteOr(*target, 0);
    if (!ring_) {
        ring_ = TimedAnimation(to, to, 0, TimingCurve::linear(), now);
    } else if (ring_->to() != to) {
        // Starts from the share now drawn: halfway from 0.2 to 0.6 the arc stands at 0.4 and heads
        // for the new target from there.
        ring_ = TimedAnimation(ring_->valueAt(now), to, kRingSeconds, TimingCurve::linear(), now);
    }
}

void HUDMotion::retargetSymbol(const std::optional<QString>& symbol, Duration now) {
    if (!symbol) return;
    if (symbol_ && *symbol_ != *symbol) {
        // A further change during a replacement starts over from 0, with the latest symbol as the
        // outgoing one.
        replaced_ = symbol_;
        replace_ = TimedAnimation(0, 1, kReplaceSeconds, TimingCurve::easeInOut(), now);
    }
    symbol_ = symbol;
}

void HUDMotion::updateBar() {
    if (!bar_) return;
    InteractiveProgressBar bar;
    bar.progress = barProgress_;
    bar.height = barHeight_;
    bar.drag = drag_;
    bar_->update(bar);
}

void HUDMotion::dragChanged(double fraction) {
    if (!bar_) return;
    drag_.isDragging = true;
    drag_.dragProgress = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0;
    updateBar();
}

void HUDMotion::dragEnded() {
    if (!drag_.isDragging) return;
    // Only the flag is cleared; the last drag position stays in the state passed to the bar.
    drag_.isDragging = false;
    updateBar();
}

void HUDMotion::step(double dt) {
    if (bar_) bar_->step(dt);
    if (lock_) lock_->step(dt);
}

bool HUDMotion::isAnimating(Duration now) const {
    if (bar_ && !bar_->isSettled()) return true;
    if (lock_ && !lock_->isSettled()) return true;
    if (ring_ && !ring_->isFinished(now)) return true;
    if (replaced_ && !replace_.isFinished(now)) return true;
    return false;
}

MotionValues HUDMotion::values(Duration now) const {
    MotionValues v;
    if (bar_) {
        v.barFraction = bar_->fraction();
        v.barThickness = bar_->thickness();
    }
    if (ring_) v.ringFraction = ring_->valueAt(now);
    if (lock_) v.lockScale = lock_->value();
    // replaced_ stays set after the replacement ends, so the time must be checked as well.
    if (replaced_ && !replace_.isFinished(now)) {
        v.replacedSymbol = replaced_;
        v.replaceProgress = replace_.valueAt(now);
    }
    return v;
}

}  // namespace nuvora::hud
