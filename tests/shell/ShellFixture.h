#pragma once
#include <gtest/gtest.h>

#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"  // before Controls.h, which uses Graphic
#include "shell/Constant.h"
#include "shell/RewardNode.h"
#include "support/HeadlessFixture.h"

// The headless fixture over the hand-written resources only, with the shell's types registered.
class ShellFixture : public plat::testing::HeadlessFixture {
  protected:
    ShellFixture() {
        UseResources({DOORBEAT_SOURCE_RESOURCES});
        RegisterShellTypes();
    }

    // A Constant of the scene, in or out of test mode.
    Constant& MakeConstant(bool testMode) {
        Constant* constant = plat::SceneObject::Create("Constant")->AddComponent<Constant>();
        constant->isTest = testMode;
        return *constant;
    }
};
