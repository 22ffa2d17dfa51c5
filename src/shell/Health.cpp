/*
 * Drives the start-up notice. InstallStartUp arranges for Initialize to switch to the health scene
 * after the first load; there Awake finds the label for the holder's name, and Start sets the
 * language and either shows the notice for a while or moves on at once. Both ways end in
 * DownHealth, which loads NextScene.
 */
#include "shell/Health.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Prefs.h"
#include "platform/ui/Graphics.h"
#include "shell/Constant.h"
#include "shell/Localization.h"

void Health::Initialize() {
    plat::Engine& engine = plat::Engine::Current();
    // A launch that already opened the health scene is left alone, so the scene is not loaded
    // twice.
    if (engine.ActiveSceneName() != kSceneName) engine.LoadScene(kSceneName);
}

void Health::InstallStartUp(plat::Engine& engine) {
    engine.AfterThisFirstSceneLoad(&Health::Initialize);
}

bool Health::ShowsNotice(std::string_view channel) {
    return channel != "none" && channel != "overseas" && channel != "hwedu";
}

void Health::Awake() {
    // A child named "Agency" replaces whatever label the layout set, even with none if it lacks a
    // Label. Without such a child the authored label stays and no warning is logged.
    if (plat::SceneObject* notice = health.Get()) {
        if (plat::SceneObject* agency = notice->Find("Agency"))
            AgencyText = agency->GetComponent<plat::Label>();
    }
    if (!AgencyText)
        plat::Log::Warning(
            "Health on '" + GameObject().Path() +
            "': the notice has no child 'Agency' with a Label; the holder's name is not shown");
}

void Health::Start() {
    Constant& channelService = Constant::Instance();
    const std::string channel = channelService.getChannel();
    // Each run begins in the channel's language, unless the label table is already in use.
    plat::Prefs::Get().SetString(LocalizationManager::kLanguageKey, channel == "overseas"
                                                                        ? LocalizationManager::english
                                                                        : LocalizationManager::chinese);
    plat::SceneObject* notice = health.Get();
    // Constant answers "none" in test mode, so a test run skips the notice and goes straight on.
    if (!ShowsNotice(channel)) {
        if (notice) notice->SetActive(false);
        DownHealth();
        return;
    }
    if (notice) notice->SetActive(true);
    if (plat::Label* agency = AgencyText.Get())
        agency->SetText(LocalizationManager::GetInstance().Format(kHolderKey, channelService.getRuanZhu()));
    Invoke("DownHealth", kNoticeSeconds);
}

void Health::DownHealth() {
    // With no scene to go to, the screen stays as it is; a shown notice is not hidden.
    if (NextScene.empty()) {
        plat::Log::Error("Health on '" + GameObject().Path() + "': NextScene is not set; the notice stays");
        return;
    }
    plat::Engine::Current().LoadScene(NextScene);
}

void Health::RegisterType() {
    plat::Registry::Get()
        .Register<Health>("Health")
        .Field("health", &Health::health)
        .Field("NextScene", &Health::NextScene)
        .Field("AgencyText", &Health::AgencyText)
        .Operation("DownHealth", &Health::DownHealth);
}
