/*
 * Renders one musical event at a time into a mono buffer of doubles. RenderEvent finds the layer's
 * instrument by name in a table, hands it a Context, and scales the returned samples by the layer
 * gain and the event's velocity. Drums and mallets choose their own length, while sustained
 * instruments derive theirs from the event's length and may add a release. Noise and random start
 * phases come from the caller's generator, so adding, removing or reordering draws changes every
 * later random value and with it the rendered bytes.
 */
#include "Instruments.h"

#include <array>
#include <functional>
#include <map>
#include <stdexcept>

namespace loopsynth {
namespace {

using Buffer = std::vector<double>;

// Holds references, so it must not outlive the RenderEvent call that builds it.
struct Context {
    const Event& event;
    const nlohmann::json& params;
    int loopSamples;
    Random& random;

    // The fallback covers a missing key; a key holding a value of the wrong type makes the JSON
    // library throw.
    double Param(const char* name, double fallback) const { return params.value(name, fallback); }
    // Truncates to whole samples: 0.25 s becomes 12000.
    int Samples(double seconds) const { return static_cast<int>(seconds * kSampleRate); }
};

double Seconds(int i) {
    return i / kSampleRate;
}

// Linear attack, hold for the held length, exponential-looking release via a raised cosine.
double Envelope(int i, int attack, int hold, int release) {
    // hold is the index where the release begins, counted from the start of the event and not from
    // the end of the attack. An attack of 0 fails this test at once, so the division is not
    // reached.
    if (i < attack) return static_cast<double>(i) / attack;
    if (i < hold) return 1.0;
    int r = i - hold;
    // Checked before the cosine, so a release of 0 returns here instead of dividing by zero.
    if (r >= release) return 0.0;
    return 0.5 * (1.0 + std::cos(std::numbers::pi * r / release));
}

// A short linear fade so percussive one-shots never end on a non-zero sample.
void FadeTail(Buffer& out, int samples) {
    // Limiting the fade to the buffer length keeps the index in range for short or empty buffers.
    samples = std::min<int>(samples, static_cast<int>(out.size()));
    for (int i = 0; i < samples; ++i) out[out.size() - 1 - i] *= static_cast<double>(i) / samples;
}

// Forces the first sample to zero so that a sound starting at full level does not click; 24
// samples are half a millisecond.
void FadeHead(Buffer& out, int samples) {
    samples = std::min<int>(samples, static_cast<int>(out.size()));
    for (int i = 0; i < samples; ++i) out[i] *= static_cast<double>(i) / samples;
}

Buffer Kick(const Context& c) {
    double tune = c.Param("tune", 50.0);
    double decay = c.Param("decay", 0.28);
    // After three decay times the body is down to about 5 percent, and FadeTail takes the rest to
    // zero. The default 0.28 gives 0.84 s.
    Buffer out(c.Samples(decay * 3.0));
    double phase = 0;
    Biquad click;
    click.Set(Biquad::Kind::LowPass, 3000, 0.7);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        // The pitch starts at four times the tune and drops within a few hundredths of a second:
        // 200 Hz down to 50 Hz by default.
        double f = tune + tune * 3.0 * std::exp(-t / 0.025);
        // With a moving frequency the phase has to be summed step by step; sin(2 * pi * f * t)
        // would bend the pitch wrongly.
        phase += kTwoPi * f / kSampleRate;
        double body = std::sin(phase) * std::exp(-t / decay);
        double transient = click.Process(c.random.Bipolar()) * std::exp(-t / 0.003) * 0.6;
        // tanh keeps the sum within -1 and 1 and rounds off the peaks where body and click
        // overlap.
        out[i] = std::tanh(1.4 * (body + transient));
    }
    FadeHead(out, 24);
    FadeTail(out, c.Samples(0.02));
    return out;
}

Buffer Snare(const Context& c) {
    double tone = c.Param("tone", 190.0);
    double decay = c.Param("decay", 0.16);
    Buffer out(c.Samples(decay * 3.0));
    Biquad band, high;
    band.Set(Biquad::Kind::BandPass, c.Param("color", 3200.0), 0.8);
    high.Set(Biquad::Kind::HighPass, 700, 0.7);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        // The drum tone starts 30 percent sharp, 247 Hz for the default 190, and settles with a 10
        // ms time constant.
        phase += kTwoPi * tone * (1.0 + 0.3 * std::exp(-t / 0.01)) / kSampleRate;
        double body = std::sin(phase) * std::exp(-t / 0.06) * 0.7;
        // "decay" shapes this noise and the buffer length, while the tone above keeps its fixed 60
        // ms decay.
        double noise = high.Process(band.Process(c.random.Bipolar())) * 2.2 * std::exp(-t / decay);
        out[i] = body + noise;
    }
    FadeHead(out, 24);
    FadeTail(out, c.Samples(0.02));
    return out;
}

Buffer Clap(const Context& c) {
    Buffer out(c.Samples(0.45));
    Biquad band;
    band.Set(Biquad::Kind::BandPass, c.Param("color", 1300.0), 1.4);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        double env = 0;
        // Three quick bursts 11 ms apart imitate several hands. Taking the maximum instead of the
        // sum restarts the level at 1 each time: at 11 ms the first burst has fallen to about 0.16
        // when the second takes over.
        for (double burst : {0.0, 0.011, 0.022}) {
            if (t >= burst) env = std::max(env, std::exp(-(t - burst) / 0.006));
        }
        // From 30 ms on a slower tail takes over at 0.8, and this is the part that "decay"
        // stretches.
        if (t >= 0.03) env = std::max(env, 0.8 * std::exp(-(t - 0.03) / c.Param("decay", 0.11)));
        out[i] = band.Process(c.random.Bipolar()) * env * 2.5;
    }
    FadeHead(out, 24);
    FadeTail(out, c.Samples(0.02));
    return out;
}

// Metallic noise: six detuned square partials plus filtered noise.
Buffer Hat(const Context& c) {
    // Capital 'O' is the open hat. A lower-case 'o' is a closed hat, which the pattern reader
    // gives a lower velocity.
    bool open = c.event.symbol == 'O';
    double decay = open ? c.Param("open_decay", 0.28) : c.Param("decay", 0.04);
    Buffer out(c.Samples(decay * 4.0 + 0.01));
    Biquad high, band;
    high.Set(Biquad::Kind::HighPass, 7000, 0.7);
    band.Set(Biquad::Kind::BandPass, c.Param("color", 10000.0), 0.9);
    static constexpr std::array<double, 6> ratios = {2.0, 3.0, 4.16, 5.43, 6.79, 8.21};
    std::array<double, 6> phases{};
    double base = 40.0 * c.Param("tune", 1.0);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        double metal = 0;
        for (size_t k = 0; k < ratios.size(); ++k) {
            // With tune 1 the partials run from 40 * 2 * 8 = 640 Hz to about 2627 Hz. The phases
            // grow without wrapping, as the next line uses just their fractional part.
            phases[k] += base * ratios[k] * 8.0 / kSampleRate;
            metal += (phases[k] - std::floor(phases[k])) < 0.5 ? 1.0 : -1.0;
        }
        // Dividing by the six partials brings their sum back to -1..1 before it is mixed with the
        // noise.
        double x = 0.35 * metal / 6.0 + 0.65 * c.random.Bipolar();
        // The high-pass strips the partials' fundamentals, so what remains is mostly their upper
        // harmonics and hiss.
        out[i] = band.Process(high.Process(x)) * 3.0 * std::exp(-t / decay);
    }
    FadeHead(out, 12);
    FadeTail(out, c.Samples(0.01));
    return out;
}

Buffer Shaker(const Context& c) {
    Buffer out(c.Samples(0.16));
    Biquad band;
    band.Set(Biquad::Kind::BandPass, c.Param("color", 6500.0), 1.2);
    int attack = c.Samples(0.012);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        // The ramp starts at 0, which is why no FadeHead is needed. The decay counts from 12 ms,
        // so it picks up at 1 where the ramp ends.
        double env = static_cast<int>(i) < attack ? static_cast<double>(i) / attack
                                                  : std::exp(-(t - 0.012) / c.Param("decay", 0.045));
        out[i] = band.Process(c.random.Bipolar()) * env * 2.0;
    }
    FadeTail(out, c.Samples(0.01));
    return out;
}

// Pitched drum; 'h' and 'l' in the pattern pick a higher and a lower drum.
Buffer Tom(const Context& c) {
    double tune = c.Param("tune", 140.0);
    // With the default tune 'h' gives 210 Hz and 'l' 105 Hz; any other symbol keeps 140 Hz. Case
    // does not alter the pitch, but capitals get a higher velocity.
    if (c.event.symbol == 'h' || c.event.symbol == 'H') tune *= 1.5;
    if (c.event.symbol == 'l' || c.event.symbol == 'L') tune *= 0.75;
    double decay = c.Param("decay", 0.18);
    Buffer out(c.Samples(decay * 3.5));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        // Each hit starts at one and a half times its pitch and falls back with a 20 ms time
        // constant, like a struck skin.
        phase += kTwoPi * tune * (1.0 + 0.5 * std::exp(-t / 0.02)) / kSampleRate;
        out[i] = (std::sin(phase) + 0.2 * std::sin(2.0 * phase)) * std::exp(-t / decay);
    }
    FadeHead(out, 24);
    FadeTail(out, c.Samples(0.02));
    return out;
}

Buffer Wood(const Context& c) {
    double tune = c.Param("tune", 1700.0);
    if (c.event.symbol == 'h' || c.event.symbol == 'H') tune *= 1.33;
    Buffer out(c.Samples(0.12));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        // The pitch is constant here, so the phase can be computed straight from the time. The
        // 1.58 ratio is not a whole number, which makes the tone sound like wood and not like a
        // string.
        out[i] =
            (std::sin(kTwoPi * tune * t) + 0.5 * std::sin(kTwoPi * tune * 1.58 * t)) * std::exp(-t / 0.025);
    }
    FadeHead(out, 12);
    FadeTail(out, c.Samples(0.01));
    return out;
}

// Mouth percussion: k tongue click, t hissed "ts", b lip kick, p pop.
Buffer VocalClick(const Context& c) {
    // Capitals select the same sound as small letters. The cast to unsigned char matters because
    // tolower is undefined for negative values.
    char s = static_cast<char>(std::tolower(static_cast<unsigned char>(c.event.symbol)));
    Buffer out(c.Samples(s == 'b' ? 0.2 : 0.12));
    Biquad filter;
    if (s == 't')
        filter.Set(Biquad::Kind::HighPass, 5500, 0.8);
    else if (s == 'p')
        filter.Set(Biquad::Kind::BandPass, 1100, 3.0);
    else if (s == 'b')
        filter.Set(Biquad::Kind::LowPass, 400, 0.9);
    else
        filter.Set(Biquad::Kind::BandPass, c.Param("click", 2600.0), 9.0);
    // Advanced by the 'b' branch alone, whose tone falls from 190 Hz towards 70 Hz.
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        double x = 0;
        if (s == 't')
            x = filter.Process(c.random.Bipolar()) * std::exp(-t / 0.03) * 1.5;
        else if (s == 'p')
            x = filter.Process(i < 40 ? 1.0 : 0.0) * 6.0;
        else if (s == 'b') {
            phase += kTwoPi * (70.0 + 120.0 * std::exp(-t / 0.015)) / kSampleRate;
            x = std::sin(phase) * std::exp(-t / 0.06) +
                filter.Process(c.random.Bipolar()) * std::exp(-t / 0.01);
        } else {
            // A six-sample pulse excites the narrow filter, and the ringing of the filter is the
            // click itself. The 'p' branch works the same way with a longer pulse and a wider
            // band, so neither needs an envelope.
            x = filter.Process(i < 6 ? 1.0 : 0.0) * 12.0;
        }
        out[i] = x;
    }
    FadeTail(out, c.Samples(0.01));
    return out;
}

// Callers run RequireNotes first or loop over the notes, so the index exists; at() would throw
// otherwise.
double Frequency(const Context& c, size_t note) {
    return MidiToFrequency(c.event.notes.at(note));
}

// Events read from a "pattern" carry a symbol and no notes, so a pitched instrument would have
// nothing to play. The check turns that into a message the sheet's author can act on.
void RequireNotes(const Context& c, const char* instrument) {
    if (c.event.notes.empty())
        throw std::runtime_error(std::string(instrument) + " needs \"notes\", not a pattern");
}

Buffer Bass(const Context& c) {
    RequireNotes(c, "bass");
    // A 6000-sample step at the default gate holds for 5100 samples, and the 2400-sample release
    // makes a buffer of 7500.
    int hold = static_cast<int>(c.event.length * c.Param("gate", 0.85));
    int release = c.Samples(0.05);
    Buffer out(hold + release);
    // Bass is monophonic: further notes of a chord are ignored.
    double f = Frequency(c, 0);
    Saw saw;
    Biquad filter;
    double phase = 0;
    double cutoff = c.Param("cutoff", 500.0), amount = c.Param("env", 4.0);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        // The cutoff starts at cutoff * (1 + env), 2500 Hz by default, and closes towards 500 Hz.
        // Setting it anew for each sample avoids audible steps.
        filter.Set(Biquad::Kind::LowPass, cutoff * (1.0 + amount * std::exp(-t / 0.12)), 1.1);
        phase += kTwoPi * f / kSampleRate;
        // The sine restores the fundamental's weight however far the filter closes.
        double x = filter.Process(saw.Next(f)) * 0.7 + std::sin(phase) * 0.6;
        out[i] = std::tanh(1.2 * x) * Envelope(static_cast<int>(i), c.Samples(0.004), hold, release);
    }
    return out;
}

// Plucked string: a noise burst in a damped delay line.
Buffer Pluck(const Context& c) {
    RequireNotes(c, "pluck");
    int ring = c.Samples(c.Param("ring", 0.9));
    Buffer out(static_cast<size_t>(c.event.length) + ring);
    for (size_t n = 0; n < c.event.notes.size(); ++n) {
        double f = Frequency(c, n);
        // The delay length sets the pitch and is a whole number of samples: 440 Hz gives 109,
        // which sounds at about 440.4 Hz. At least two are kept so that a sample has a neighbour
        // to be averaged with.
        size_t period = std::max<size_t>(2, static_cast<size_t>(kSampleRate / f));
        std::vector<double> line(period);
        double brightness = c.Param("brightness", 0.5);
        double smooth = 0;
        for (double& s : line) {
            // One-pole smoothing of the starting noise: a brightness of 1 keeps it raw, smaller
            // values give a duller pluck.
            smooth += (c.random.Bipolar() - smooth) * brightness;
            s = smooth;
        }
        double damping = c.Param("damping", 0.996);
        // Later notes of a chord start later, like a strum: at 12 ms the third note enters after
        // 24 ms.
        size_t strum = c.Samples(c.Param("strum", 0.012)) * n;
        for (size_t i = 0; i + strum < out.size(); ++i) {
            size_t k = i % period;
            double next = line[(k + 1) % period];
            double value = line[k];
            // Averaging neighbours removes high harmonics first, and the damping factor shrinks
            // the rest. Both act once per trip round the line, so high notes, with their shorter
            // lines, fade sooner.
            line[k] = damping * 0.5 * (value + next);
            out[i + strum] += value;
        }
    }
    FadeHead(out, 24);
    FadeTail(out, c.Samples(0.05));
    return out;
}

// Mallet: a few inharmonic sine partials with their own decays (ratio set picks marimba or bell).
Buffer Mallet(const Context& c, const std::array<std::pair<double, double>, 3>& partials, double length) {
    RequireNotes(c, "mallet");
    // The length is fixed by the instrument and the event's own length is not used, so notes ring
    // on past their step.
    Buffer out(c.Samples(length));
    for (size_t n = 0; n < c.event.notes.size(); ++n) {
        double f = Frequency(c, n);
        for (auto [ratio, decay] : partials) {
            // Higher partials start quieter: the marimba's 3.93 ratio gets a gain of about 0.25.
            double gain = 1.0 / ratio;
            for (size_t i = 0; i < out.size(); ++i) {
                double t = Seconds(static_cast<int>(i));
                out[i] += gain * std::sin(kTwoPi * f * ratio * t) * std::exp(-t / decay);
            }
        }
    }
    FadeHead(out, 48);
    FadeTail(out, c.Samples(0.05));
    return out;
}

// The upper partials are gone within a fraction of a second and serve as the knock; the
// fundamental carries the note.
Buffer Marimba(const Context& c) {
    return Mallet(c, {{{1.0, 0.45}, {3.93, 0.09}, {9.4, 0.02}}}, 1.2);
}
// Slower decays let the inharmonic partials stay audible together. About a tenth of the
// fundamental is left at 2.5 s, which FadeTail closes.
Buffer Bell(const Context& c) {
    return Mallet(c, {{{1.0, 1.1}, {2.76, 0.5}, {5.4, 0.2}}}, 2.5);
}

// Detuned saw voices through a low-pass; shared by lead, pad and stab with different shapes.
Buffer SawVoices(const Context& c, int attack, int hold, int release, double cutoff, double cutoffEnv,
                 double envTime, double vibrato, int unison) {
    Buffer out(hold + release);
    for (size_t n = 0; n < c.event.notes.size(); ++n) {
        double f = Frequency(c, n);
        for (int u = 0; u < unison; ++u) {
            // Spreads the voices evenly around the note, in semitones: the default 0.12 gives
            // -0.06, 0 and +0.06 for three voices. A single voice is handled apart because unison
            // - 1 would be a zero divisor.
            double detune =
                unison == 1 ? 0.0 : (u - (unison - 1) / 2.0) * c.Param("detune", 0.12) / (unison - 1);
            Saw saw;
            // Random start phases stop the voices from beginning in step, where they would add up
            // to one sharp peak.
            saw.SetPhase(c.random.Unit());
            Biquad filter;
            for (size_t i = 0; i < out.size(); ++i) {
                double t = Seconds(static_cast<int>(i));
                // Vibrato depth is in semitones and grows over the first 0.3 s, so the start of a
                // note is steady.
                double vib = vibrato * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.3);
                double fi = f * std::pow(2.0, (detune + vib) / 12.0);
                // The envelope moves slowly enough to update every 16 samples, saving
                // trigonometry. Index 0 qualifies, so the filter is set before its first sample.
                if (i % 16 == 0) {
                    filter.Set(Biquad::Kind::LowPass, cutoff + cutoffEnv * std::exp(-t / envTime), 0.9);
                }
                // The level is divided by the voice count but not by the number of notes, so a
                // chord comes out louder than one note.
                out[i] += filter.Process(saw.Next(fi)) / unison *
                          Envelope(static_cast<int>(i), attack, hold, release);
            }
        }
    }
    return out;
}

Buffer Lead(const Context& c) {
    RequireNotes(c, "lead");
    int hold = static_cast<int>(c.event.length * c.Param("gate", 0.9));
    // By default the filter opens at 4000 Hz and settles at 2200 Hz.
    return SawVoices(c, c.Samples(0.01), hold, c.Samples(c.Param("release", 0.12)), c.Param("cutoff", 2200.0),
                     c.Param("cutoff_env", 1800.0), 0.15, c.Param("vibrato", 0.18), 2);
}

Buffer Pad(const Context& c) {
    RequireNotes(c, "pad");
    int hold = static_cast<int>(c.event.length);
    // With a filter envelope of 0 the cutoff stays still; the envelope time of 1.0 just has to be
    // non-zero.
    return SawVoices(c, c.Samples(c.Param("attack", 0.35)), hold, c.Samples(c.Param("release", 0.9)),
                     c.Param("cutoff", 1200.0), 0.0, 1.0, 0.0, 3);
}

Buffer Stab(const Context& c) {
    RequireNotes(c, "stab");
    // The length comes from "hold" and not from the event, so a stab is equally short on any step.
    // Its filter starts at 5100 Hz by default and closes quickly to 600 Hz.
    int hold = c.Samples(c.Param("hold", 0.09));
    return SawVoices(c, c.Samples(0.003), hold, c.Samples(0.18), c.Param("cutoff", 600.0),
                     c.Param("cutoff_env", 4500.0), 0.07, 0.0, 2);
}

// Noise and a tone sweeping upward over the held length, cut by a short fade at the end.
Buffer Riser(const Context& c) {
    RequireNotes(c, "riser");
    int length = static_cast<int>(c.event.length);
    // There is no release tail: the sound stops where the event ends, so whatever follows lands
    // straight after the peak.
    Buffer out(length);
    double f = Frequency(c, 0);
    Biquad band;
    double phase = 0;
    for (int i = 0; i < length; ++i) {
        double x = static_cast<double>(i) / length;
        // The band climbs from 300 Hz to nearly 6000 Hz in equal musical steps, as the exponent
        // grows linearly.
        if (i % 16 == 0) band.Set(Biquad::Kind::BandPass, 300.0 * std::pow(20.0, x), 2.0);
        // 4 to the power x raises the tone by two octaves over the event; a 220 Hz note ends near
        // 880 Hz.
        phase += kTwoPi * f * std::pow(4.0, x) / kSampleRate;
        double tone = std::sin(phase) * 0.3;
        // Squaring x keeps the first half quiet: at the midpoint the level is a quarter.
        out[i] = (band.Process(c.random.Bipolar()) * 1.5 + tone) * x * x;
    }
    FadeTail(out, c.Samples(0.03));
    return out;
}

Buffer Zap(const Context& c) {
    RequireNotes(c, "zap");
    double f = Frequency(c, 0);
    double drop = c.Param("drop", 0.09);
    Buffer out(c.Samples(drop * 2.5));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        // Starts three octaves up, at eight times the note, and falls three times as fast as the
        // volume, so the note itself is still heard at the end.
        phase += kTwoPi * f * (1.0 + 7.0 * std::exp(-t / drop * 3.0)) / kSampleRate;
        double s = std::sin(phase);
        out[i] = (0.7 * s + 0.3 * (s > 0 ? 1.0 : -1.0)) * std::exp(-t / drop);
    }
    FadeHead(out, 24);
    FadeTail(out, c.Samples(0.01));
    return out;
}

// Birdsong: quick upward trills on the note.
Buffer Chirp(const Context& c) {
    RequireNotes(c, "chirp");
    double f = Frequency(c, 0);
    // A fractional count is cut down to whole trills. The default 3 gives 0.135 s of sound and
    // 0.02 s of silence.
    int trills = static_cast<int>(c.Param("trills", 3.0));
    double each = 0.045;
    Buffer out(c.Samples(each * trills + 0.02));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        double local = std::fmod(t, each) / each;
        phase += kTwoPi * f * (1.0 + 0.5 * local) / kSampleRate;
        // The half sine is zero at both ends of a trill, which hides the pitch jumping back from
        // 1.5 times the note. It also gives a silent start, so no FadeHead is needed.
        double env = t < each * trills ? std::sin(std::numbers::pi * local) : 0.0;
        out[i] = std::sin(phase) * env;
    }
    FadeTail(out, c.Samples(0.005));
    return out;
}

Buffer Bubble(const Context& c) {
    RequireNotes(c, "bubble");
    double f = Frequency(c, 0);
    Buffer out(c.Samples(0.12));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        // The pitch rises from the note towards 2.5 times its value while the volume dies away,
        // which gives the liquid "bloop".
        phase += kTwoPi * f * (1.0 + 1.5 * (1.0 - std::exp(-t / 0.03))) / kSampleRate;
        out[i] = std::sin(phase) * std::exp(-t / 0.035);
    }
    FadeHead(out, 48);
    FadeTail(out, c.Samples(0.01));
    return out;
}

// Record surface: hiss and crackle over the whole loop, with a crossfaded tail so the seam is seamless.
Buffer Vinyl(const Context& c) {
    int fade = c.Samples(0.25);
    // The extra quarter second runs past the loop end and is mixed over the start when the caller
    // wraps it.
    Buffer out(c.loopSamples + fade);
    Biquad hiss, crackle;
    hiss.Set(Biquad::Kind::BandPass, 4000, 0.5);
    crackle.Set(Biquad::Kind::BandPass, 2800, 1.5);
    // Chance of a crackle at each sample: 14 per second is about 0.0003. Timing is therefore
    // random and the rate an average.
    double rate = c.Param("crackles_per_second", 14.0) / kSampleRate;
    double rumblePhase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double impulse = c.random.Unit() < rate ? c.random.Bipolar() * (0.4 + c.random.Unit()) * 8.0 : 0.0;
        rumblePhase += kTwoPi * 0.55 / kSampleRate;  // the turntable's once-per-turn thump
        // The 40th power narrows the positive half of the sine to a brief bump; max drops the
        // negative half, which an even power would turn into a second thump.
        double thump = std::pow(std::max(0.0, std::sin(rumblePhase)), 40.0) * 0.05;
        out[i] = hiss.Process(c.random.Bipolar()) * 0.12 + crackle.Process(impulse) + thump;
    }
    // The head fades in by a sine and the tail fades out by a cosine. Their squares add up to 1,
    // so the noise keeps its loudness while the two overlap. The tail starts at full level,
    // directly continuing the loop's last sample.
    for (int i = 0; i < fade; ++i) {
        double x = static_cast<double>(i) / fade;
        out[i] *= std::sin(0.5 * std::numbers::pi * x);
        out[out.size() - fade + i] *= std::cos(0.5 * std::numbers::pi * x);
    }
    return out;
}

// The arrays run in parallel: gain[k] belongs to the resonance at frequency[k], in Hz.
struct Formants {
    std::array<double, 3> frequency;
    std::array<double, 3> gain;
};

Formants VowelFormants(char vowel) {
    switch (vowel) {
        case 'a':
            return {{730, 1090, 2440}, {1.0, 0.5, 0.25}};
        case 'e':
            return {{530, 1840, 2480}, {1.0, 0.4, 0.3}};
        case 'i':
            return {{300, 2200, 2950}, {1.0, 0.3, 0.25}};
        case 'o':
            return {{500, 800, 2450}, {1.0, 0.45, 0.12}};
        case 'u':
            return {{320, 750, 2400}, {1.0, 0.25, 0.08}};
        default:
            throw std::runtime_error(std::string("unknown vowel '") + vowel + "' (use a, e, i, o, u)");
    }
}

// Sung vowel: a vibrato sawtooth source through three formant resonators. "chant" is the same voice
// with a short attack and a consonant burst at each syllable.
Buffer Voice(const Context& c, bool chant) {
    RequireNotes(c, chant ? "chant" : "voice");
    std::string defaultVowel = c.params.value("vowel", std::string("u"));
    // An event's vowel of 0 means the token named none, so the layer's "vowel" applies, and "u" if
    // that is absent too. Vowels are lower case.
    Formants formants = VowelFormants(c.event.vowel ? c.event.vowel : defaultVowel.at(0));
    int attack = c.Samples(chant ? 0.015 : c.Param("attack", 0.08));
    // Chant leaves a gap after each syllable by holding 80 percent of the length; voice fills it
    // all.
    int hold = static_cast<int>(c.event.length * c.Param("gate", chant ? 0.8 : 1.0));
    int release = c.Samples(c.Param("release", chant ? 0.08 : 0.25));
    Buffer out(hold + release);
    double shift = c.Param("formant_shift", 1.0);
    for (size_t n = 0; n < c.event.notes.size(); ++n) {
        double f = Frequency(c, n);
        std::array<Biquad, 3> resonators;
        for (size_t k = 0; k < 3; ++k) {
            // Shifting scales all three resonances alike, 1.2 moving 730 Hz to 876 Hz, and leaves
            // the sung pitch alone. Q rises from 6 to 10, so the upper ones are narrower.
            resonators[k].Set(Biquad::Kind::BandPass, formants.frequency[k] * shift, 6.0 + 2.0 * k);
        }
        Saw source;
        source.SetPhase(c.random.Unit());
        // A rate between 5 and 6 Hz is drawn per note, so the voices of a chord drift apart
        // instead of wobbling as one.
        double vibratoRate = 5.0 + c.random.Unit();
        Biquad breath;
        breath.Set(Biquad::Kind::BandPass, 3000, 1.0);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = Seconds(static_cast<int>(i));
            double vib =
                c.Param("vibrato", 0.25) * std::sin(kTwoPi * vibratoRate * t) * std::min(1.0, t / 0.4);
            // A little noise joins the source ahead of the resonators, so the breath takes on the
            // vowel's colour too.
            double x = source.Next(f * std::pow(2.0, vib / 12.0)) + 0.04 * c.random.Bipolar();
            double y = 0;
            for (size_t k = 0; k < 3; ++k) y += resonators[k].Process(x) * formants.gain[k];
            double env = Envelope(static_cast<int>(i), attack, hold, release);
            // The burst bypasses the resonators and fades out over 30 ms, though the envelope
            // below still shapes it.
            if (chant && t < 0.03) y += breath.Process(c.random.Bipolar()) * (1.0 - t / 0.03) * 0.8;
            out[i] += y * env * 2.0;
        }
    }
    return out;
}

using Instrument = std::function<Buffer(const Context&)>;

// Built on the first call and shared afterwards. The keys are the names a sheet may use, so
// renaming one breaks the sheets that use it. Voice takes a second argument and is wrapped in
// lambdas for that reason.
const std::map<std::string, Instrument>& Instruments() {
    static const std::map<std::string, Instrument> instruments = {
        {"kick", Kick},
        {"snare", Snare},
        {"clap", Clap},
        {"hat", Hat},
        {"shaker", Shaker},
        {"tom", Tom},
        {"wood", Wood},
        {"vclick", VocalClick},
        {"bass", Bass},
        {"pluck", Pluck},
        {"marimba", Marimba},
        {"bell", Bell},
        {"lead", Lead},
        {"pad", Pad},
        {"stab", Stab},
        {"riser", Riser},
        {"zap", Zap},
        {"chirp", Chirp},
        {"bubble", Bubble},
        {"vinyl", Vinyl},
        {"voice", [](const Context& c) { return Voice(c, false); }},
        {"chant", [](const Context& c) { return Voice(c, true); }},
    };
    return instruments;
}

}  // namespace

std::vector<double> RenderEvent(const Layer& layer, const Event& event, int loopSamples, Random& random) {
    auto it = Instruments().find(layer.instrument);
    if (it == Instruments().end())
        throw std::runtime_error("unknown instrument \"" + layer.instrument + "\"");
    Context context{event, layer.params, loopSamples, random};
    Buffer out = it->second(context);
    // A layer at -6 dB and a velocity of 0.8 give about 0.5 * 0.8 = 0.4.
    double gain = DbToGain(layer.gainDb) * event.velocity;
    for (double& s : out) s *= gain;
    return out;
}

}  // namespace loopsynth
