#pragma once

namespace nuvora {

// One twelfth of the hue circle, as the accent extraction sums its samples.
struct HueBucket {
    double score = 0;
    double hueSum = 0;
    double satSum = 0;
    double briSum = 0;
    double weightSum = 0;
};

}  // namespace nuvora
