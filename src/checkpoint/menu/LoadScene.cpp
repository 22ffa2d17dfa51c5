/*
 * Keeps a loading screen up while the next scene loads behind it. Start settles the target first,
 * because the Loading task reads sceneName when it begins the load. Loading then holds activation
 * back, calls SetLoading once per label step, and releases the scene at the end. The label
 * position lives in loadIndex, so it carries over from one call to the next.
 */
#include "checkpoint/menu/LoadScene.h"

#include <array>

#include "checkpoint/services/GameText.h"
#include "checkpoint/services/SceneFlow.h"
#include "checkpoint/services/SoundMgr.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/data/Resources.h"
#include "platform/ui/ViewSetters.h"

namespace {

constexpr std::array<const char*, 4> kLabels{"加载中", "加载中.", "加载中..", "加载中..."};

// The stored target, unless it names no scene the loading screen may open (an unknown name, the
// loading screen itself, which would never end, another game's scene or a locked level): then the menu.
std::string Target() {
    std::string target = SceneFlow::NextScene();
    if (SceneFlow::MayOpen(target)) return target;
    plat::Log::Error(std::string("LoadScene: the key \"") + SceneFlow::kSceneKey + "\" names \"" + target +
                     "\", which is no scene to load; going to \"" + SceneFlow::kMain + "\"");
    return SceneFlow::kMain;
}

}  // namespace

void LoadScene::Start() {
    plat::Resources::Get().ReleaseUnused();
    if (SoundMgr* sound = SoundMgr::Instance.Get()) sound->Clear_Bgm();
    sceneName = Target();
    StartTask(Loading(), "LoadScene");
}

// elapsed adds up nominal steps, not measured time. With delayTime 2 and steps of 0.2 the loop
// runs ten times, and the settle pause brings the total to about 2.1 s. The tolerance keeps a sum
// that rounds to just under delayTime from costing an eleventh step. A delayTime of 0 skips the
// label and leaves only the settle pause.
plat::Task LoadScene::Loading() {
    operation_ = plat::Engine::Current().LoadSceneAsync(sceneName);
    operation_->allowSceneActivation = false;
    double elapsed = 0;
    while (elapsed + plat::kTimeTolerance < delayTime) {
        SetLoading();
        elapsed += kLabelStep;
        co_await plat::WaitRealSeconds{kLabelStep};
    }
    co_await plat::WaitRealSeconds{kSettle};
    operation_->allowSceneActivation = true;
}

void LoadScene::SetLoading() {
    // loadIndex is a registered field and may start with a value outside the table, so it is
    // checked before it is used as an index.
    if (loadIndex < 0 || loadIndex >= static_cast<int>(kLabels.size())) loadIndex = 0;
    SetText(loading, GameText::Translated(kLabels[static_cast<std::size_t>(loadIndex)]));
    loadIndex = (loadIndex + 1) % static_cast<int>(kLabels.size());
}

void LoadScene::RegisterType() {
    plat::Registry::Get()
        .Register<LoadScene>("LoadScene")
        .Field("delayTime", &LoadScene::delayTime)
        .Field("loading", &LoadScene::loading)
        .Field("loadIndex", &LoadScene::loadIndex)
        .Field("sceneName", &LoadScene::sceneName)
        .ReadOnly("loadPending", [](const LoadScene& s) { return s.operation_ && !s.operation_->isDone; });
}
