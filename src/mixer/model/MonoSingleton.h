#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace Beatloom {

// Runs one task per text key on an object that survives scene loads. A key stays taken until it is
// stopped by key, also after its task has ended by itself.
class MonoSingleton : public plat::Component {
  public:
    static constexpr const char* kObjectName = "MonoSingleton";

    // The live runner: the known one, else one found among the loaded objects, else a new object.
    static MonoSingleton& Instance();
    // The live runner if there is one; never makes one.
    static MonoSingleton* Existing();

    // Starts the task under the key, unless the key is taken: then it warns and drops the task.
    void RunSync(plat::Task task, const std::string& key);
    void TryStopSync(std::string_view key);
    bool IsRunning(std::string_view key) const { return activeCoroutines.contains(key); }

    void Awake() override;
    void OnDestroy() override;

    static void RegisterType();

  private:
    static inline plat::Handle<MonoSingleton> sInstance;
    std::map<std::string, plat::TaskHandle, std::less<>> activeCoroutines;
};

}  // namespace Beatloom
