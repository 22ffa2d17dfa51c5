/*
 * Checks that Delete erases stored values only while RewardNode's devKeys is on, whether set
 * directly or through the environment.
 */
#include <cstdlib>

#include "ShellFixture.h"
#include "platform/data/Prefs.h"
#include "platform/ui/Input.h"

namespace {

using RewardNodeTest = ShellFixture;

// Presses Delete for one frame.
void PressDelete(plat::Engine& engine) {
    plat::Input::PressKey("Delete");
    engine.StepFrames(1);
    plat::Input::ReleaseKey("Delete");
    // This second frame lets the release be seen, so the next call counts as a new press.
    engine.StepFrames(1);
}

TEST_F(RewardNodeTest, DeleteErasesSavedValuesOnlyWithDeveloperKeysOn) {
    plat::Prefs::Get().SetInt("LearnTutorial", 1);
    RewardNode& node = RewardNode::Instance();
    Step();
    ASSERT_FALSE(node.devKeys) << "off by default";

    PressDelete(*engine_);
    EXPECT_TRUE(plat::Prefs::Get().HasKey("LearnTutorial")) << "a stray key press keeps the progress";

    node.devKeys = true;
    PressDelete(*engine_);
    EXPECT_FALSE(plat::Prefs::Get().HasKey("LearnTutorial"));
}

TEST_F(RewardNodeTest, EnvironmentSwitchesDeveloperKeysOn) {
    ::setenv(RewardNode::kDevKeysVariable, "1", 1);
    // The variable is already unset when devKeys is checked, so the node must have read it while
    // being created here.
    RewardNode& on = RewardNode::Instance();
    ::unsetenv(RewardNode::kDevKeysVariable);
    EXPECT_TRUE(on.devKeys);
}

}  // namespace
