#pragma once
// How far two pictures of the same size are apart, channel by channel, in
// 0..255 steps: for tests that hold a generated look to an image saved before.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Lumora::Testing {

struct PixelDifference {
    int largest = 0;
    double mean = 0;
};

// RGBA rows of `width` pixels; `b` may be wider (a crop of it is compared).
inline PixelDifference ComparePixels(const std::vector<uint8_t>& a, int width, int height, const std::vector<uint8_t>& b,
                                     int bWidth) {
    PixelDifference d;
    long long sum = 0;
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < width * 4; ++i) {
            int diff = std::abs(a[static_cast<size_t>(y) * width * 4 + i] - b[static_cast<size_t>(y) * bWidth * 4 + i]);
            d.largest = std::max(d.largest, diff);
            sum += diff;
        }
    d.mean = width * height > 0 ? static_cast<double>(sum) / (4.0 * width * height) : 0;
    return d;
}

} // namespace Lumora::Testing
