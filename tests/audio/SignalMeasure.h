// Measurements on rendered or recorded sound: loudness and the level of one frequency.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace audiotest {

/// Root-mean-square level of a channel, 0..1 of full scale.
inline double Rms(const std::vector<float>& x) {
    if (x.empty()) return 0.0;
    double sum = 0.0;
    for (float v : x) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

/// Amplitude (0..1 of full scale) of the sine at frequency (Hz) in the signal, by a Hann-windowed
/// single-bin DFT (Goertzel). A sine of amplitude A gives about A; other frequencies give about 0.
inline double ToneLevel(const std::vector<float>& x, double frequency, int sampleRate) {
    const double pi = 3.14159265358979323846;
    std::size_t n = x.size();
    if (n < 2) return 0.0;
    double coeff = 2.0 * std::cos(2.0 * pi * frequency / sampleRate);
    double s1 = 0.0, s2 = 0.0, windowSum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        double w = 0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / static_cast<double>(n - 1));
        windowSum += w;
        double s = w * x[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / windowSum;
}

}  // namespace audiotest
