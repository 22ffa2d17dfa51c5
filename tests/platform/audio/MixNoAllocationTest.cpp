// Replaces the global allocation functions for this test binary so the test can prove that mixing
// neither allocates nor frees.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "AudioTestUtil.h"
#include "platform/audio/Mixer.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<int> gAllocations{0};
std::atomic<int> gDeallocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
namespace {
void Release(void* p) noexcept {
    if (p && gCounting.load(std::memory_order_relaxed)) gDeallocations.fetch_add(1);
    std::free(p);
}
}  // namespace
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}

namespace {

TEST(MixerRealTime, MixNeitherAllocatesNorFrees) {
    plat::Mixer mixer;
    std::vector<plat::VoiceId> loops;
    for (int i = 0; i < 16; ++i)
        loops.push_back(mixer.Play(audiotest::MakeSineClip(1000 + i, 300, 0.05), true, 1));
    // A one-shot whose only reference is the mixer's: it ends inside Mix below.
    mixer.PlayOneShot(audiotest::MakeRampClip(300), 1.0f);
    mixer.EndFrame();
    mixer.SetVolume(loops[0], 0.5f);
    mixer.SetPosition(loops[1], 77);
    mixer.Stop(loops[2]);
    mixer.SetMasterVolume(0.7f);
    mixer.EndFrame();
    // Recording copies into a ring made beforehand.
    mixer.RecordBetween(0, std::int64_t(1) << 40, 48000);
    std::vector<float> buffer(512 * 2);

    gAllocations = 0;
    gDeallocations = 0;
    gCounting = true;
    for (int i = 0; i < 20; ++i) mixer.Mix(buffer.data(), 512);
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(gDeallocations.load(), 0);
    EXPECT_FALSE(mixer.IsPlaying(loops[2]));
}

}  // namespace
