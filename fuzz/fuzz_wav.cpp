// WAV files: RIFF chunks, every sample format the game accepts, resampling to the mixer's rate.
#include <span>

#include "fuzz/FuzzSupport.h"
#include "platform/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::PrepareRun();
    std::string error;
    (void)plat::AudioClip::FromWavBytes(std::span(data, size), "fuzz.wav",
                                        plat::AudioClip::kDefaultOutputRate, &error);
    // A second, odd output rate drives the resampler through other ratios.
    (void)plat::AudioClip::FromWavBytes(std::span(data, size), "fuzz.wav", 44100, &error);
    return 0;
}
