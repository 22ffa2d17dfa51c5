#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "checkpoint/dialog/DialogMgr.h"
#include "checkpoint/roster/Character.h"
#include "headless_game.h"
#include "platform/core/Random.h"
#include "platform/data/Prefs.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Input.h"

namespace {

// Into the day with the walkthrough done, past the guide's texts, until the first visitor stands at the
// window with his papers on the desk.
constexpr const char* kOpenDay[] = {
    "start Game",
    "wait 0.3",
    "tap **/Skip",
    "wait 4.2",
    "tap GameCanvas/Desk/obj_Today",
    "wait 0.3",
    "tap **/BtnTodayClose",
    "wait 0.2",
};

// A tip long enough to be typed through the whole measured stretch (one code point every 0.1 s).
constexpr const char* kLongTip =
    "请仔细核对来访者的证件、申请和今日名单，注意他的五官、发型和衣领；"
    "证件上的日期必须在一九五五年二月之前，公寓号码必须与楼层登记一致。"
    "如果发现任何破绽，不要犹豫，立即按下紧急按钮，巡逻队会在门口等着。"
    "记住，伪人最擅长的就是微笑，而你最重要的工具是耐心和一双不会疲倦的眼睛。";

// The day's desk with a visitor at the window and a tip typing in the dialog box.
class CheckpointDay {
  public:
    CheckpointDay() {
        plat::Prefs::Get().SetInt("FirstTime", 0);
        plat::Prefs::Get().SetInt("Photos", 6);  // half the album earned
        plat::Random::Seed(7);
        if (error_ = game_.Run(kOpenDay); !error_.empty()) return;
        const Character* visitor = game_.Engine().FindComponent<Character>();
        if (!visitor || !visitor->checking) {
            error_ = "no visitor waits at the window";
            return;
        }
        DialogMgr* dialog = DialogMgr::Instance.Get();
        if (!dialog) {
            error_ = "the day has no dialog box";
            return;
        }
        // The first typing grows the label's storage; the measured one is the second.
        dialog->ShowDialog(Dialog_Type::Tip, kLongTip, false);
        for (int frame = 0; frame < 15 * 60 && Typing(); ++frame) Step();
        dialog->ShowDialog(Dialog_Type::Tip, kLongTip, false);
    }

    const std::string& Error() const { return error_; }
    void Step() { game_.Step(); }
    bool Typing() const {
        const DialogMgr* dialog = DialogMgr::Instance.Get();
        return dialog && dialog->dialog_Text && dialog->dialog_Text->Text() != dialog->dialog_Str;
    }

  private:
    bench::HeadlessGame game_;
    std::string error_;
};

// One headless frame of the day: a visitor at the window, a tip typing in the dialog box, today's list
// and the album filled, the pointer (button up) gliding over the desk. Nothing is drawn; the frame
// includes mixing its 1/60 s of sound.
void BM_CheckpointGameFrame(benchmark::State& state) {
    CheckpointDay day;
    if (!day.Error().empty()) {
        state.SkipWithError(day.Error().c_str());
        return;
    }
    const std::vector<plat::Vec2> sweep = bench::PointerSweep({120, 300}, {960, 700}, 60);
    // Buffers that grow on first use settle during one sweep.
    std::size_t next = 0;
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        plat::Input::SetMouse(sweep[next++ % sweep.size()], false);
        day.Step();
    }
    const std::uint64_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state) {
        plat::Input::SetMouse(sweep[next++ % sweep.size()], false);
        day.Step();
    }
    const double allocations = double(bench::AllocationCount() - allocationsBefore);
    state.counters["allocs_per_frame"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    if (!day.Typing()) state.SkipWithError("the tip was typed out before the measured frames ended");
}
// 600 frames (10 s) stay inside the tip's typing (13 s); repetitions give the median.
BENCHMARK(BM_CheckpointGameFrame)->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(9);

}  // namespace
