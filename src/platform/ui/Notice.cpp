#include "platform/ui/Notice.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/data/Layout.h"
#include "platform/ui/Graphics.h"

namespace plat {

Notice* Notice::Show(std::string_view layoutPath, std::string_view detail) {
    if (!Engine::Exists()) return nullptr;
    if (SceneObject* showing = Engine::Current().Find(kObjectName)) SceneObject::Destroy(showing);
    SceneObject* root = Layout::Instantiate(layoutPath);
    Notice* notice = root ? root->GetComponent<Notice>() : nullptr;
    SceneObject* label = root ? root->Find(kDetailPath) : nullptr;
    if (!notice || !label || !label->GetComponent<Label>()) {
        Log::Error("The notice '" + std::string(layoutPath) +
                   "' cannot be shown (its root needs a Notice and a label at '" + kDetailPath +
                   "'): " + std::string(detail));
        if (root) SceneObject::Destroy(root);
        return nullptr;
    }
    label->GetComponent<Label>()->SetText(std::string(detail));
    root->SetName(kObjectName);
    root->MarkSurviveLoads();
    return notice;
}

void Notice::Update() {
    seconds_ -= Time::RealDelta();
    if (seconds_ <= 0) SceneObject::Destroy(&GameObject());
}

}  // namespace plat
