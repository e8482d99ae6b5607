#pragma once
// How far two pictures of the same size are apart, channel by channel, in
// 0..255 steps: for tests that hold a look to an image saved before.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Lumora::Testing {

struct PixelDifference {
    int largest = 0;      // largest channel difference seen
    double mean = 0;      // over every channel of every pixel
    long long beyond = 0; // pixels with a channel more than the tolerance away
};

// Rows of `width` pixels of four bytes; `b` may be wider (a crop of it is
// compared). `beyondMask`, when given, is set true for each pixel counted in
// `beyond`.
inline PixelDifference ComparePixels(const uint8_t* a, int width, int height, const uint8_t* b, int bWidth,
                                     int tolerance = 0, std::vector<bool>* beyondMask = nullptr) {
    PixelDifference d;
    if (beyondMask) beyondMask->assign(static_cast<size_t>(width) * height, false);
    long long sum = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* pa = a + (static_cast<size_t>(y) * width + x) * 4;
            const uint8_t* pb = b + (static_cast<size_t>(y) * bWidth + x) * 4;
            int worst = 0;
            for (int c = 0; c < 4; ++c) {
                int diff = std::abs(pa[c] - pb[c]);
                worst = std::max(worst, diff);
                sum += diff;
            }
            d.largest = std::max(d.largest, worst);
            if (worst > tolerance) {
                ++d.beyond;
                if (beyondMask) (*beyondMask)[static_cast<size_t>(y) * width + x] = true;
            }
        }
    d.mean = width * height > 0 ? static_cast<double>(sum) / (4.0 * width * height) : 0;
    return d;
}

inline PixelDifference ComparePixels(const std::vector<uint8_t>& a, int width, int height, const std::vector<uint8_t>& b,
                                     int bWidth) {
    return ComparePixels(a.data(), width, height, b.data(), bWidth);
}

} // namespace Lumora::Testing
