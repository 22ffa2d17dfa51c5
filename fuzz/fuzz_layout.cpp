// Layout templates and scene files: JSON trees of objects and components built into a live scene.
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "platform/backend/common/PlatformSetup.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Layout.h"

namespace {

struct World {
    plat::Engine engine;
    plat::HeadlessBackend backend{engine};
    World() {
        plat::RegisterPlatform(engine);
        engine.RegisterScene("Fuzz", [](plat::Scene&) {});
        engine.LoadScene("Fuzz");
        backend.StepFrames(1);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::PrepareRun();
    static World* world = new World();  // one engine for the whole run: set-up dwarfs a build
    const std::string_view text = fuzz::AsText(data, size);
    if (plat::SceneObject* root = plat::Layout::InstantiateText(text, "fuzz.json")) {
        plat::SceneObject::Destroy(root);
    }
    plat::Layout::BuildSceneText(text, "fuzz-scene.json");
    // A few frames run Awake/Start/Update of whatever was built, then the scene is emptied again.
    world->backend.StepFrames(2);
    world->engine.LoadScene("Fuzz");
    world->backend.StepFrames(1);
    return 0;
}
