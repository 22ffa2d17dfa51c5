/*
 * Lets a scene object run a registered operation by name, either on a button click or each time it
 * is enabled. Start binds the click, OnEnable covers the other case, and both end in Call, which
 * finds the receivers through the registry.
 */
#include "checkpoint/services/OperationCall.h"

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/ui/ClickBinding.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

namespace plat {
template <>
struct FieldCodec<OperationCall::When> {
    static nlohmann::json ToJson(OperationCall::When when) {
        return when == OperationCall::When::Click ? "Click" : "Enable";
    }
    // Returns an empty string on success and an error text otherwise, in which case `when` keeps
    // its value.
    static std::string FromJson(const nlohmann::json& j, OperationCall::When& when) {
        if (j == "Click") {
            when = OperationCall::When::Click;
        } else if (j == "Enable") {
            when = OperationCall::When::Enable;
        } else {
            return JsonTypeError(j, "\"Click\" or \"Enable\"");
        }
        return {};
    }
};
}  // namespace plat

void OperationCall::Start() {
    if (when != When::Click) return;
    plat::Button* button = GetComponent<plat::Button>();
    if (!button) {
        plat::Log::Warning("OperationCall: " + GameObject().Path() + " has no button to call '" + operation +
                           "'");
        return;
    }
    plat::BindClick(*button, *this, [this] { Call(); });
}

void OperationCall::OnEnable() {
    if (when == When::Enable) Call();
}

void OperationCall::Call() {
    // Raw() tells a target that was never set, where the call goes to this object itself, from one
    // that was set but no longer exists, where Get() gives null.
    plat::SceneObject* object = target.Raw() ? target.Get() : &GameObject();
    if (!object) return;  // the authored target is gone
    // Collected first: an operation may add or remove components.
    std::vector<plat::Component*> receivers;
    for (const auto& component : object->Components()) {
        const plat::TypeInfo* type = plat::Registry::Get().FindFor(*component);
        if (component->IsAlive() && type && type->operations.contains(operation))
            receivers.push_back(component.get());
    }
    if (receivers.empty()) {
        plat::Log::Warning("OperationCall: nothing on " + object->Path() + " does '" + operation + "'");
    }
    for (plat::Component* receiver : receivers) {
        // Checked again because an operation run earlier in this loop may have ended a later
        // receiver.
        if (receiver->IsAlive()) plat::Registry::Get().CallOperation(*receiver, operation);
    }
}

void OperationCall::RegisterType() {
    plat::Registry::Get()
        .Register<OperationCall>("OperationCall")
        .Field("target", &OperationCall::target)
        .Field("operation", &OperationCall::operation)
        .Field("when", &OperationCall::when);
}
