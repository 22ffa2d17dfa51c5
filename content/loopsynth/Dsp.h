/*
 * Supplies the per-sample building blocks of a 48 kHz synthesizer: seeded noise, a second-order
 * filter, a sawtooth oscillator and two unit conversions. Each class carries running state from
 * one call to the next, so an object belongs to one voice and is stepped once per output sample,
 * in order. Until Set is called, a filter passes its input through unchanged.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace loopsynth {

constexpr double kSampleRate = 48000.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Deterministic noise so a sheet always renders to the same bytes.
class Random {
  public:
    // Zero would stay zero through every shift and xor in Next, so that seed is swapped for a
    // non-zero constant.
    explicit Random(uint64_t seed) : mState(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t Next() {
        mState ^= mState << 13;
        mState ^= mState >> 7;
        mState ^= mState << 17;
        return mState;
    }
    // Uniform in [-1, 1).
    double Bipolar() { return static_cast<double>(Next() >> 11) / 4503599627370496.0 - 1.0; }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }

  private:
    uint64_t mState;
};

// Second-order filter (audio-EQ-cookbook forms); coefficients may be changed between samples.
class Biquad {
  public:
    enum class Kind { LowPass, HighPass, BandPass };

    void Set(Kind kind, double frequency, double q) {
        // The upper limit of 21600 Hz stays under half the sample rate, which keeps sin(w) and,
        // for a positive q, alpha above zero.
        frequency = std::clamp(frequency, 10.0, kSampleRate * 0.45);
        double w = kTwoPi * frequency / kSampleRate;
        double alpha = std::sin(w) / (2.0 * q);
        double c = std::cos(w);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (kind) {
            case Kind::LowPass:
                b0 = (1 - c) / 2;
                b1 = 1 - c;
                b2 = (1 - c) / 2;
                break;
            case Kind::HighPass:
                b0 = (1 + c) / 2;
                b1 = -(1 + c);
                b2 = (1 + c) / 2;
                break;
            case Kind::BandPass:
                b0 = alpha;
                b1 = 0;
                b2 = -alpha;
                break;
        }
        double a0 = 1 + alpha;
        // Dividing by a0 here saves Process a division per sample. The sample history is left
        // alone, so a sweep continues smoothly.
        mB0 = b0 / a0;
        mB1 = b1 / a0;
        mB2 = b2 / a0;
        mA1 = -2 * c / a0;
        mA2 = (1 - alpha) / a0;
    }

    double Process(double x) {
        double y = mB0 * x + mB1 * mX1 + mB2 * mX2 - mA1 * mY1 - mA2 * mY2;
        mX2 = mX1;
        mX1 = x;
        mY2 = mY1;
        mY1 = y;
        return y;
    }

  private:
    double mB0 = 1, mB1 = 0, mB2 = 0, mA1 = 0, mA2 = 0;
    double mX1 = 0, mX2 = 0, mY1 = 0, mY2 = 0;
};

// Band-limited-enough sawtooth: a naive ramp with a polyBLEP correction at the wrap.
class Saw {
  public:
    double Next(double frequency) {
        double dt = frequency / kSampleRate;
        double value = 2.0 * mPhase - 1.0;
        // At phase 0 the ramp gives -1 and the correction is -1, so the output is 0, the middle of
        // the jump.
        value -= PolyBlep(mPhase, dt);
        mPhase += dt;
        if (mPhase >= 1.0) mPhase -= 1.0;
        return value;
    }
    void SetPhase(double phase) { mPhase = phase - std::floor(phase); }

  private:
    static double PolyBlep(double t, double dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }
    double mPhase = 0.0;
};

// Note 69 gives 440 Hz and note 81, an octave up, 880 Hz; fractions are allowed.
inline double MidiToFrequency(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
inline double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

}  // namespace loopsynth
