/*
 * Shows one piece of the product's data, its title, background or icon, on the object's label or
 * picture. Title and sprites are static and so shared by all components: the first Start that has
 * a title loads the sprites, and later ones find `inited` set and only display them. InitData has
 * to run before UpdateData, which shows whatever the shared fields hold at that moment.
 */
#include "shell/ProjectData.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Resources.h"
#include "platform/ui/Graphics.h"

void ProjectData::InitData() {
    // An empty title names no folder, so nothing is loaded and `inited` stays false, which lets a
    // later call try again.
    if (inited || gameTitle.empty()) return;
    const std::string folder = "ProjectData/" + gameTitle + "/";
    background = plat::Resources::Get().LoadSprite(folder + "background");
    icon = plat::Resources::Get().LoadSprite(folder + "icon");
    // Set whatever the two loads returned, so the pictures are not looked up again.
    inited = true;
}

void ProjectData::UpdateData() {
    const auto show = [this](const plat::SpritePtr& sprite) {
        if (auto* picture = GetComponent<plat::Picture>()) {
            picture->SetSprite(sprite);
        } else {
            plat::Log::Warning("ProjectData on '" + GameObject().Path() + "' has no Picture to show");
        }
    };
    switch (dataType) {
        case DataType::Title:
            if (auto* label = GetComponent<plat::Label>()) {
                label->SetText(gameTitle);
            } else {
                plat::Log::Warning("ProjectData on '" + GameObject().Path() + "' has no Label for the title");
            }
            break;
        case DataType::Background:
            show(background);
            break;
        case DataType::Icon:
            show(icon);
            break;
        case DataType::Unknow:
            break;
    }
}

void ProjectData::Start() {
    InitData();
    UpdateData();
}

void ProjectData::RegisterType() {
    plat::Registry::Get()
        .Register<ProjectData>("ProjectData")
        .Field("dataType", &ProjectData::dataType)
        .ReadOnly("gameTitle", [](const ProjectData&) { return gameTitle; })
        .ReadOnly("agency", [](const ProjectData&) { return agency; })
        .ReadOnly("inited", [](const ProjectData&) { return inited; });
}
