// Renders the loops of one loop sheet (one colour variant) into WAV files below an output folder.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Instruments.h"
#include "LoopSheet.h"
#include "Wav.h"

namespace loopsynth {
namespace {

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out.flush()) throw std::runtime_error(file.string() + ": cannot be written");
}

// The sum of every loop of a variant stays under this, so a full stage cannot clip.
constexpr double kMixCeiling = 0.89;  // about -1 dBFS

// A bonus plays once over the band rather than looping: its tails end with it instead of wrapping to
// its start, and its last milliseconds fade to silence, so neither end clicks.
constexpr double kOnceFadeSeconds = 0.01;

std::vector<double> RenderRole(const LoopSheet& sheet, const Role& role, bool once = false) {
    std::vector<double> loop(sheet.loopSamples, 0.0);
    Random random(std::hash<std::string>{}(sheet.variant + "/" + role.name) | 1);
    for (const Layer& layer : role.layers) {
        for (const Event& event : layer.events) {
            std::vector<double> sound = RenderEvent(layer, event, sheet.loopSamples, random);
            size_t start = static_cast<size_t>(event.start);
            // Tails that run past the end land at the loop's start: that is what plays after the seam.
            for (size_t i = 0; i < sound.size(); ++i) {
                if (once && start + i >= loop.size()) break;
                loop[(start + i) % loop.size()] += sound[i];
            }
        }
    }
    // A loop's offset would sound as a step at its seam; a bonus starts and ends in silence instead.
    double mean = 0;
    if (!once) {
        for (double s : loop) mean += s;
        mean /= static_cast<double>(loop.size());
    }
    double peak = 0;
    for (double& s : loop) {
        s -= mean;
        peak = std::max(peak, std::abs(s));
    }
    if (peak <= 0) throw std::runtime_error("role \"" + role.name + "\" renders silence");
    double gain = DbToGain(role.levelDb) / peak;
    for (double& s : loop) s *= gain;
    if (once) {
        const auto fade = std::min(loop.size(), static_cast<size_t>(kOnceFadeSeconds * 48000));
        for (size_t i = 0; i < fade; ++i)
            loop[loop.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    }
    return loop;
}

std::vector<int16_t> Quantize(const std::vector<double>& loop) {
    std::vector<int16_t> samples(loop.size());
    for (size_t i = 0; i < loop.size(); ++i) {
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(loop[i], -1.0, 1.0) * 32767.0));
    }
    return samples;
}

int Run(const std::filesystem::path& sheetFile, const std::filesystem::path& outputRoot) {
    LoopSheet sheet = ReadLoopSheet(sheetFile);
    std::vector<std::vector<double>> loops;
    for (const Role& role : sheet.roles) loops.push_back(RenderRole(sheet, role));

    std::vector<double> mix(sheet.loopSamples, 0.0);
    for (const auto& loop : loops) {
        for (size_t i = 0; i < mix.size(); ++i) mix[i] += loop[i];
    }
    double mixPeak = 0;
    for (double s : mix) mixPeak = std::max(mixPeak, std::abs(s));
    double trim = mixPeak > kMixCeiling ? kMixCeiling / mixPeak : 1.0;

    for (size_t r = 0; r < loops.size(); ++r) {
        for (double& s : loops[r]) s *= trim;
        WriteWav(outputRoot / sheet.roles[r].OutputPath(sheet.variant), Quantize(loops[r]));
    }
    // The bonus loops play over the band at its level; the game's limiter keeps the sum in range.
    nlohmann::json combos = nlohmann::json::array();
    for (std::size_t c = 0; c < sheet.combos.size(); ++c) {
        const Combo& combo = sheet.combos[c];
        std::vector<double> bonus = RenderRole(sheet, combo.bonus, true);
        for (double& s : bonus) s *= trim;
        const std::filesystem::path wav = combo.bonus.OutputPath(sheet.variant);
        WriteWav(outputRoot / wav, Quantize(bonus));
        combos.push_back({{"id", sheet.variant + "." + std::to_string(c + 1)},
                          {"name", combo.name},
                          {"roles", combo.roles},
                          {"sound", "Themes/" + (wav.parent_path() / wav.stem()).generic_string()},
                          // The scene's pictures, made by the art generator beside the variant's Sounds.
                          {"frames", "Themes/" + sheet.variant + "/" + wav.stem().string()}});
    }
    if (!sheet.combos.empty()) WriteText(outputRoot / sheet.variant / "Combos.json", combos.dump(2) + "\n");
    std::printf("loopsynth: %s: %zu loops of %d samples, full mix peak %.1f dBFS\n", sheet.variant.c_str(),
                loops.size(), sheet.loopSamples, 20.0 * std::log10(mixPeak * trim));
    return 0;
}

}  // namespace
}  // namespace loopsynth

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: loopsynth SHEET.json OUTPUT_THEMES_FOLDER\n");
        return 2;
    }
    try {
        return loopsynth::Run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "loopsynth: %s\n", e.what());
        return 1;
    }
}
