/*
 * Shows one message layout at a time per root name and destroys it when its real-time countdown
 * runs out. Show looks up the notice and its label before it removes an older notice, so a call
 * that fails leaves the older one on screen.
 */
#include "platform/ui/Notice.h"

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/data/Layout.h"
#include "platform/ui/Graphics.h"

namespace plat {

Notice* Notice::Show(std::string_view layoutPath, std::string_view labelPath, std::string_view text) {
    if (!Engine::Exists()) return nullptr;
    SceneObject* root = Layout::Instantiate(layoutPath);
    Notice* notice = root ? root->GetComponent<Notice>() : nullptr;
    SceneObject* labelObject = root ? root->Find(labelPath) : nullptr;
    Label* label = labelObject ? labelObject->GetComponent<Label>() : nullptr;
    if (!notice || !label) {
        Log::Error("The notice '" + std::string(layoutPath) +
                   "' cannot be shown (its root needs a Notice and a label at '" + std::string(labelPath) +
                   "'): " + std::string(text));
        if (root) SceneObject::Destroy(root);
        return nullptr;
    }
    // Collected first and destroyed after the walk, so that destroying does not disturb the roots
    // while they are being visited. The new root is left out, as it bears the same name.
    std::vector<SceneObject*> showing;
    Engine::Current().ForEachRoot([&](SceneObject& other) {
        if (&other != root && other.Name() == root->Name() && other.GetComponent<Notice>())
            showing.push_back(&other);
    });
    for (SceneObject* old : showing) SceneObject::Destroy(old);
    label->SetText(std::string(text));
    root->MarkSurviveLoads();
    return notice;
}

void Notice::Update() {
    seconds_ -= Time::RealDelta();
    if (seconds_ <= 0) SceneObject::Destroy(&GameObject());
}

}  // namespace plat
