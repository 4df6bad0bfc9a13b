#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "ui/View.h"

namespace nuvora {

// The standard way one symbol gives way to another: the old one shrinks and
// fades out while the new one grows and fades in, the two overlapping in the
// middle third. Progress runs 0 (just begun) to 1 (done) along an ease in
// and out over kSeconds.
struct SymbolReplacement {
    static constexpr double kSeconds = 0.3;

    // The eased progress kSeconds after the start is elapsed seconds away.
    static double progressAfter(double elapsedSeconds);
    // How far the old symbol has gone, and how far the new one has come (0...1).
    static double outgoingShare(double progress);
    static double incomingShare(double progress);

    // The symbol name drawn by draw; while replaced is another symbol and the
    // progress below 1, the two in their places of the replacement.
    static ui::View body(const QString& name, const std::optional<QString>& replaced, double progress,
                         const std::function<ui::View(const QString& name)>& draw);
};

}  // namespace nuvora
