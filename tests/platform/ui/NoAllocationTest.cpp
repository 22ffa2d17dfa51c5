/*
 * Checks that drawing an unchanged interface needs no heap memory. The global new and delete are
 * replaced by malloc-based versions that count while a flag is set. The test builds pictures,
 * labels and a grid, runs two frames uncounted, then counts over ten more.
 */
#include <atomic>
#include <cstdlib>
#include <new>

#include "UiFixture.h"
#include "platform/ui/DrawList.h"

// Counts every allocation of this test binary while armed.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for zero bytes, which would look like exhaustion here, so a zero-size
    // request asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace plat;

TEST_F(UiFixture, AnUnchangedInterfaceAllocatesNothingPerFrame) {
    for (int i = 0; i < 20; ++i) {
        Picture* p = MakePicture("Item", nullptr, {float(i * 10 - 100), 0}, {50, 50});
        p->SetFillMethod(i % 2 ? FillMethod::Radial360 : FillMethod::None);
        p->SetFillAmount(0.6f);
        MakeRect("Label", &p->GameObject(), {0, 0}, {50, 50})
            ->GameObject()
            .AddComponent<Label>()
            ->SetText("text here");
    }
    SceneObject* grid = &MakeRect("Grid", nullptr, {0, 0}, {500, 500})->GameObject();
    grid->AddComponent<GridLayout>();
    for (int i = 0; i < 6; ++i) MakePicture("Cell", grid, {0, 0}, {10, 10});

    DrawList list;
    auto frame = [&] {
        Step();
        CollectDrawItems(list);
    };
    Input::SetMouse(Screen({540, 960}), false);
    frame();
    frame();  // warm: caches and list capacity settle

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 10; ++i) frame();
    // Disarmed before the checks, whose own allocations could otherwise be counted.
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    // Keeps the zero from passing on an empty frame: 20 items, 20 labels and 6 cells make 46
    // graphics.
    EXPECT_GT(list.items.size(), 40u);
}

}  // namespace
