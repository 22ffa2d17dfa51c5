// The start-up shell's label table: KEY=中文=English records, one a line, read into two columns.
#include "fuzz/FuzzSupport.h"
#include "platform/backend/common/PlatformSetup.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "shell/Localization.h"

namespace {

struct World {
    plat::Engine engine;
    plat::HeadlessBackend backend{engine};
    World() { plat::RegisterPlatform(engine); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::PrepareRun();
    static World* world = new World();
    // A fresh manager each time: the first record of a key wins, so reading into an old one tests less.
    plat::SceneObject* holder = plat::SceneObject::Create("Labels");
    auto* manager = holder->AddComponent<LocalizationManager>();
    const std::string_view text = fuzz::AsText(data, size);
    manager->ReadTable(text, "My/lang");
    const std::size_t end = text.find_first_of("=\n");
    (void)manager->GetValue(text.substr(0, end));
    plat::SceneObject::Destroy(holder);
    world->backend.StepFrames(1);
    return 0;
}
