#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

// Lets a layout call a named operation without code: on a click of this object's button, or each
// time this object is shown, `operation` runs on every component of `target` (this object when none
// is authored) that has it. Layouts use it for page turns, closing views and scene events.
class OperationCall : public plat::Component {
  public:
    enum class When { Click, Enable };

    void Start() override;
    void OnEnable() override;
    static void RegisterType();

    plat::Handle<plat::SceneObject> target;
    std::string operation;
    When when = When::Click;

  private:
    void Call();
};
