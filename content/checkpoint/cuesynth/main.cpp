// Renders the checkpoint game's effects and its two sound loops (siren, murmur) as 48 kHz WAV files:
//   cuesynth OUTPUT_ROOT
// writes OUTPUT_ROOT/Checkpoint/Sounds/<Name>.wav. Every sound is a small recipe below, rendered
// from a fixed seed, so a build always produces the same bytes. Loops are rendered into a circular
// buffer (tails wrap to the start) so their seam is continuous by construction.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Dsp.h"
#include "Loudness.h"
#include "Wav.h"

namespace cuesynth {
namespace {

using loopsynth::Biquad;
using loopsynth::DbToGain;
using loopsynth::kSampleRate;
using loopsynth::kTwoPi;
using loopsynth::Random;
using Buffer = std::vector<double>;

int Samples(double seconds) {
    return static_cast<int>(std::lround(seconds * kSampleRate));
}
double Seconds(size_t i) {
    return static_cast<double>(i) / kSampleRate;
}

// Adds `sound` into `out` at `start`; with `wrap` the part past the end lands at the start.
void Mix(Buffer& out, const Buffer& sound, long start, double gain = 1.0, bool wrap = false) {
    const long size = static_cast<long>(out.size());
    for (size_t i = 0; i < sound.size(); ++i) {
        long at = start + static_cast<long>(i);
        if (wrap) at = ((at % size) + size) % size;
        if (at >= 0 && at < size) out[static_cast<size_t>(at)] += sound[i] * gain;
    }
}

void FadeEdges(Buffer& out, double headSeconds, double tailSeconds) {
    size_t head = std::min(out.size(), static_cast<size_t>(Samples(headSeconds)));
    size_t tail = std::min(out.size(), static_cast<size_t>(Samples(tailSeconds)));
    for (size_t i = 0; i < head; ++i) out[i] *= static_cast<double>(i) / head;
    for (size_t i = 0; i < tail; ++i) out[out.size() - 1 - i] *= static_cast<double>(i) / tail;
}

// Scales to a loudness of `loudnessDb` (see LoudnessDb), so every cue of a kind sounds as loud as
// its siblings whatever its shape. A loop first loses any offset (a one-shot keeps its faded edges
// at exactly zero instead, so it starts and stops without a click).
void Level(Buffer& out, double loudnessDb, bool removeOffset = false) {
    if (removeOffset) {
        double mean = 0;
        for (double s : out) mean += s;
        mean /= static_cast<double>(out.size());
        for (double& s : out) s -= mean;
    }
    double peak = 0;
    for (double s : out) peak = std::max(peak, std::abs(s));
    if (peak <= 0) throw std::runtime_error("renders silence");
    double gain = DbToGain(loudnessDb - loopsynth::LoudnessDb(out));
    if (peak * gain > DbToGain(-1.0)) {
        throw std::runtime_error("peaks above -1 dBFS at loudness " + std::to_string(loudnessDb));
    }
    for (double& s : out) s *= gain;
}

// Runs a filter over a loop as if the loop had been playing before: one warm-up pass, then the
// pass that is kept, so the filter's state at the end matches what the start expects.
void FilterLoop(Buffer& loop, Biquad filter) {
    for (double s : loop) filter.Process(s);
    for (double& s : loop) s = filter.Process(s);
}

// Noise through a band-pass whose centre follows `centre(t)`.
Buffer SweptNoise(double seconds, Random& random, const std::function<double(double)>& centre, double q,
                  const std::function<double(double)>& envelope) {
    Buffer out(static_cast<size_t>(Samples(seconds)));
    Biquad band;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(i);
        if (i % 32 == 0) band.Set(Biquad::Kind::BandPass, centre(t), q);
        out[i] = band.Process(random.Bipolar()) * envelope(t);
    }
    return out;
}

// A decaying sine with an optional pitch drop: knocks, thumps, taps.
Buffer Thump(double seconds, double frequency, double drop, double decay) {
    Buffer out(static_cast<size_t>(Samples(seconds)));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(i);
        phase += kTwoPi * frequency * (1.0 + drop * std::exp(-t / 0.02)) / kSampleRate;
        out[i] = std::sin(phase) * std::exp(-t / decay);
    }
    return out;
}

// A struck metal or glass tone: inharmonic partials with their own decays.
Buffer Ring(double seconds, double frequency, std::initializer_list<std::pair<double, double>> partials) {
    Buffer out(static_cast<size_t>(Samples(seconds)));
    for (auto [ratio, decay] : partials) {
        for (size_t i = 0; i < out.size(); ++i) {
            double t = Seconds(i);
            out[i] += std::sin(kTwoPi * frequency * ratio * t) * std::exp(-t / decay) / ratio;
        }
    }
    return out;
}

// The mix of the game, as loudness (see LoudnessDb): every effect alike, a dB under -20 so a click
// landing on a peak of the music and the siren still stays clear of full scale; the siren 7 dB over
// the effects, an alarm without drowning them; the queue's murmur under them.
constexpr double kEffectLoudnessDb = -21;
constexpr double kSirenLoudnessDb = -14;
constexpr double kVoiceLoudnessDb = -24;

// --- effects -----------------------------------------------------------------------------------

// A soft, dry button click: a tiny noise tick over a short wooden knock.
Buffer Select(Random& random) {
    Buffer out(static_cast<size_t>(Samples(0.09)));
    Mix(out, Thump(0.06, 1250, 0.6, 0.012), 0, 0.8);
    Mix(out, Thump(0.08, 420, 0.3, 0.02), 0, 0.5);
    Mix(out,
        SweptNoise(
            0.01, random, [](double) { return 4200.0; }, 1.2, [](double t) { return std::exp(-t / 0.0015); }),
        0, 0.9);
    FadeEdges(out, 0.0005, 0.02);
    Level(out, kEffectLoudnessDb);
    return out;
}

// The guard's sliding window: rollers rumbling along a rail, then the frame knocking into its stop.
Buffer Window(Random& random) {
    const double slide = 0.42;
    Buffer out(static_cast<size_t>(Samples(0.7)));
    Buffer rail = SweptNoise(
        slide, random, [](double t) { return 700.0 + 900.0 * t; }, 2.5,
        [slide](double t) {
            double shape = std::sin(std::numbers::pi * std::min(1.0, t / slide));
            double rollers = 0.65 + 0.35 * std::sin(kTwoPi * 38.0 * t);
            return shape * rollers;
        });
    Mix(out, rail, 0, 1.0);
    Buffer hum = SweptNoise(
        slide, random, [](double) { return 180.0; }, 1.5,
        [slide](double t) { return std::sin(std::numbers::pi * std::min(1.0, t / slide)); });
    Mix(out, hum, 0, 1.6);
    long stop = Samples(slide - 0.02);
    Mix(out, Thump(0.25, 140, 0.5, 0.05), stop, 1.1);
    Mix(out, Ring(0.25, 1900, {{1.0, 0.04}, {2.4, 0.02}}), stop, 0.25);
    FadeEdges(out, 0.01, 0.05);
    Level(out, kEffectLoudnessDb);
    return out;
}

// A heavy door: the latch clacks, the door swings on a low groan, and shuts with a deep thud.
Buffer Door(Random& random) {
    Buffer out(static_cast<size_t>(Samples(1.1)));
    Mix(out, Ring(0.12, 2600, {{1.0, 0.015}, {1.7, 0.01}}), 0, 0.5);
    Mix(out, Thump(0.15, 600, 0.4, 0.02), 0, 0.5);
    // the hinge: a slowly wavering low band of noise with a faint pitched creak
    Buffer hinge(static_cast<size_t>(Samples(0.5)));
    Biquad body;
    double phase = 0;
    for (size_t i = 0; i < hinge.size(); ++i) {
        double t = Seconds(i);
        double f = 210 + 50 * std::sin(kTwoPi * 1.3 * t) + 30 * t;
        if (i % 32 == 0) body.Set(Biquad::Kind::BandPass, f * 2.0, 4.0);
        phase += kTwoPi * f / kSampleRate;
        double creak = std::sin(phase) * (0.5 + 0.5 * std::sin(kTwoPi * 17 * t)) * 0.25;
        hinge[i] = (body.Process(random.Bipolar()) * 1.5 + creak) * std::sin(std::numbers::pi * t / 0.5);
    }
    Mix(out, hinge, Samples(0.08), 0.6);
    long shut = Samples(0.55);
    Mix(out, Thump(0.5, 62, 1.2, 0.12), shut, 1.6);
    Mix(out,
        SweptNoise(
            0.2, random, [](double t) { return 900.0 - 2000.0 * t; }, 0.9,
            [](double t) { return std::exp(-t / 0.03); }),
        shut, 1.4);
    Mix(out, Ring(0.3, 1450, {{1.0, 0.06}, {2.1, 0.03}}), shut + Samples(0.01), 0.2);
    FadeEdges(out, 0.001, 0.08);
    Level(out, kEffectLoudnessDb);
    return out;
}

// A paper folder opened: two quick papery swishes and the soft flap of the cover.
Buffer Folder(Random& random) {
    Buffer out(static_cast<size_t>(Samples(0.42)));
    auto swish = [&](double length, double from, double to) {
        return SweptNoise(
            length, random, [=](double t) { return from + (to - from) * t / length; }, 0.8,
            [=](double t) { return std::pow(std::sin(std::numbers::pi * t / length), 2.0); });
    };
    Mix(out, swish(0.14, 2600, 5200), 0, 1.0);
    Mix(out, swish(0.18, 4200, 1800), Samples(0.12), 0.8);
    Mix(out, Thump(0.12, 180, 0.3, 0.025), Samples(0.29), 0.5);
    Mix(out,
        SweptNoise(
            0.06, random, [](double) { return 1400.0; }, 0.7, [](double t) { return std::exp(-t / 0.01); }),
        Samples(0.29), 0.6);
    FadeEdges(out, 0.002, 0.04);
    Level(out, kEffectLoudnessDb);
    return out;
}

// The day's badge: a rubber stamp thumped onto the desk, then a small bright chime of a third.
Buffer Badge(Random& random) {
    Buffer out(static_cast<size_t>(Samples(1.6)));
    Mix(out, Thump(0.3, 95, 1.0, 0.06), 0, 1.2);
    Mix(out,
        SweptNoise(
            0.08, random, [](double) { return 1100.0; }, 0.8, [](double t) { return std::exp(-t / 0.012); }),
        0, 1.0);
    long chime = Samples(0.16);
    Mix(out, Ring(1.4, 1046.5, {{1.0, 0.55}, {2.0, 0.25}, {3.01, 0.1}}), chime, 0.55);
    Mix(out, Ring(1.3, 1318.5, {{1.0, 0.5}, {2.0, 0.22}, {3.01, 0.09}}), chime + Samples(0.09), 0.5);
    FadeEdges(out, 0.001, 0.15);
    Level(out, kEffectLoudnessDb);
    return out;
}

// One tick of a film leader: the projector's shutter click under a short 1 kHz beep.
Buffer Countdown(Random& random) {
    Buffer out(static_cast<size_t>(Samples(0.3)));
    Buffer beep(static_cast<size_t>(Samples(0.11)));
    for (size_t i = 0; i < beep.size(); ++i) beep[i] = std::sin(kTwoPi * 1000.0 * Seconds(i));
    FadeEdges(beep, 0.004, 0.012);
    Mix(out, beep, 0, 0.55);
    Mix(out,
        SweptNoise(
            0.03, random, [](double) { return 2500.0; }, 1.0, [](double t) { return std::exp(-t / 0.004); }),
        0, 1.0);
    Mix(out, Thump(0.05, 300, 0.2, 0.01), Samples(0.15), 0.35);
    FadeEdges(out, 0.0005, 0.03);
    Level(out, kEffectLoudnessDb);
    return out;
}

// --- loops -------------------------------------------------------------------------------------

// Two-tone siren, high and low half a second each, gliding briefly between them. The pitch curve is
// scaled so that the loop holds a whole number of cycles, so the waveform meets itself at the seam.
Buffer Siren(Random&) {
    const int length = Samples(2.0);
    const double high = 880.0, low = 659.25, glide = 0.03;
    auto pitch = [&](double t) {
        double p = std::fmod(t, 1.0);
        auto ramp = [&](double x) {
            return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x / glide, 0.0, 1.0));
        };
        if (p < 0.5) return low + (high - low) * ramp(p);
        return high + (low - high) * ramp(p - 0.5);
    };
    double cycles = 0;
    for (int i = 0; i < length; ++i) cycles += pitch(Seconds(static_cast<size_t>(i))) / kSampleRate;
    const double scale = std::round(cycles) / cycles;
    Buffer out(static_cast<size_t>(length));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double s = std::sin(phase) + std::sin(3 * phase) / 4.0 + std::sin(5 * phase) / 12.0 +
                   std::sin(2 * phase) / 6.0;
        out[i] = std::tanh(1.3 * s);
        phase += kTwoPi * pitch(Seconds(i)) * scale / kSampleRate;
    }
    Biquad tone;
    tone.Set(Biquad::Kind::LowPass, 3200, 0.7);
    FilterLoop(out, tone);
    Level(out, kSirenLoudnessDb, true);
    return out;
}

// Vowel formants of a muffled, wordless speaker.
struct Vowel {
    double f1, f2, f3;
};
constexpr Vowel kVowels[] = {{730, 1090, 2440}, {530, 1840, 2480}, {300, 2200, 2950},
                             {500, 800, 2450},  {320, 750, 2400},  {600, 1200, 2500}};

// One spoken syllable: a glottal buzz with a falling or rising pitch through moving formants.
Buffer Syllable(Random& random, double seconds, double pitch, double bend) {
    Buffer out(static_cast<size_t>(Samples(seconds)));
    const Vowel& from = kVowels[random.Next() % std::size(kVowels)];
    const Vowel& to = kVowels[random.Next() % std::size(kVowels)];
    std::array<Biquad, 3> formant;
    loopsynth::Saw buzz;
    buzz.SetPhase(random.Unit());
    Biquad breath;
    breath.Set(Biquad::Kind::HighPass, 2500, 0.7);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(i), x = t / seconds;
        if (i % 32 == 0) {
            formant[0].Set(Biquad::Kind::BandPass, from.f1 + (to.f1 - from.f1) * x, 5.0);
            formant[1].Set(Biquad::Kind::BandPass, from.f2 + (to.f2 - from.f2) * x, 7.0);
            formant[2].Set(Biquad::Kind::BandPass, from.f3, 9.0);
        }
        double source = buzz.Next(pitch * std::pow(2.0, bend * x / 12.0)) + 0.08 * random.Bipolar();
        double y = formant[0].Process(source) + 0.55 * formant[1].Process(source) +
                   0.18 * formant[2].Process(source);
        double env = std::pow(std::sin(std::numbers::pi * x), 0.7);
        double consonant = x < 0.12 ? breath.Process(random.Bipolar()) * (1.0 - x / 0.12) * 0.3 : 0.0;
        out[i] = (y + consonant) * env;
    }
    return out;
}

// The murmur under the dialog box: phrases of quick syllables with small pauses, low-passed as if
// heard through the booth's glass. Syllables are mixed into a circular buffer, so the loop is seamless.
Buffer Voice(Random& random) {
    const int length = Samples(3.6);
    Buffer out(static_cast<size_t>(length));
    double t = 0.0;
    double base = 165.0;
    while (t < 3.6 - 0.05) {
        int count = 3 + static_cast<int>(random.Next() % 4);
        double phrasePitch = base * (0.95 + 0.15 * random.Unit());
        for (int k = 0; k < count && t < 3.6 - 0.05; ++k) {
            double seconds = 0.09 + 0.08 * random.Unit();
            double pitch = phrasePitch * (1.0 - 0.04 * k) * (0.94 + 0.12 * random.Unit());
            double bend = -3.0 + 5.0 * random.Unit();
            double loud = 0.7 + 0.3 * random.Unit();
            Mix(out, Syllable(random, seconds, pitch, bend), Samples(t), loud, true);
            t += seconds * (0.85 + 0.2 * random.Unit());
        }
        t += 0.12 + 0.22 * random.Unit();
    }
    Biquad glass, rumble;
    glass.Set(Biquad::Kind::LowPass, 1800, 0.7);
    rumble.Set(Biquad::Kind::HighPass, 110, 0.7);
    FilterLoop(out, glass);
    FilterLoop(out, rumble);
    Level(out, kVoiceLoudnessDb, true);
    return out;
}

struct Cue {
    const char* name;
    Buffer (*render)(Random&);
};

constexpr Cue kCues[] = {
    {"Select", Select}, {"Window", Window},       {"Door", Door},   {"Folder", Folder},
    {"Badge", Badge},   {"Countdown", Countdown}, {"Siren", Siren}, {"Voice", Voice},
};

std::vector<int16_t> Quantize(const Buffer& sound) {
    std::vector<int16_t> samples(sound.size());
    for (size_t i = 0; i < sound.size(); ++i) {
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(sound[i], -1.0, 1.0) * 32767.0));
    }
    return samples;
}

int Run(const std::filesystem::path& root) {
    for (const Cue& cue : kCues) {
        Random random(std::hash<std::string>{}(cue.name) | 1);
        Buffer sound;
        try {
            sound = cue.render(random);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string(cue.name) + ": " + e.what());
        }
        loopsynth::WriteWav(root / "Checkpoint" / "Sounds" / (std::string(cue.name) + ".wav"),
                            Quantize(sound));
    }
    std::printf("cuesynth: %zu sounds\n", std::size(kCues));
    return 0;
}

}  // namespace
}  // namespace cuesynth

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cuesynth OUTPUT_ROOT\n");
        return 2;
    }
    try {
        return cuesynth::Run(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cuesynth: %s\n", e.what());
        return 1;
    }
}
