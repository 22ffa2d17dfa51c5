/*
 * Checks how Constant behaves in its two modes, using a host that records calls and gives prepared
 * answers. In test mode Constant answers by itself and leaves the host alone; otherwise getters
 * ask the host and keep replies in fields such as sChannel, and actions turn into host calls.
 * Rewards come back separately: openVideo stores a callback that runs when the host reports
 * success. MakeConstant's argument picks the mode, and host answers are set before the getters
 * that need them.
 */
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "platform/core/Registry.h"

using plat::HostCall;

namespace {

using ConstantTest = ShellFixture;

TEST_F(ConstantTest, TestModeAnswersItselfAndNothingReachesTheHost) {
    Constant& constant = MakeConstant(true);
    constant.serviceAddress = "help@example.test";
    int quits = 0;
    // The handler is set on the class, not the instance, and captures a local by reference, so it
    // has to be cleared before the test returns.
    Constant::SetQuitHandler([&] { ++quits; });
    int rewarded = 0;

    EXPECT_EQ(constant.getChannel(), "none");
    EXPECT_FALSE(constant.getReward());
    EXPECT_EQ(constant.getAge(), 18);
    EXPECT_EQ(constant.getRuanZhu(), "");
    constant.openVideo([&] { ++rewarded; });
    constant.changeState(3);
    constant.showTip("tip");
    constant.moreGame();
    constant.clickYS();
    constant.clickKF();
    constant.exit();
    Constant::SetQuitHandler(nullptr);

    EXPECT_EQ(rewarded, 1) << "the video callback runs at once";
    EXPECT_EQ(quits, 1) << "exit quits";
    EXPECT_TRUE(host_->Calls().empty());
    // The caches keep their defaults: test answers are not stored.
    EXPECT_EQ(constant.sChannel, "xiaomi");
    // The defaults differ from the test answers above, true against false and 8 against 18, so a
    // stored answer would show.
    EXPECT_TRUE(constant.bReward);
    EXPECT_EQ(constant.nAge, 8);
}

TEST_F(ConstantTest, OutsideTestModeEveryGetterAsksTheHostAndCachesTheAnswer) {
    Constant& constant = MakeConstant(false);
    host_->AnswerString("getChannel", "oppo");
    host_->AnswerBool("getReward", false);
    host_->AnswerInt("getAge", 16);
    host_->AnswerString("getRuanZhu", "某某工作室");

    EXPECT_EQ(constant.getChannel(), "oppo");
    EXPECT_FALSE(constant.getReward());
    EXPECT_EQ(constant.getAge(), 16);
    EXPECT_EQ(constant.getRuanZhu(), "某某工作室");

    EXPECT_EQ(constant.sChannel, "oppo");
    EXPECT_FALSE(constant.bReward);
    EXPECT_EQ(constant.nAge, 16);
    const std::vector<HostCall> expected{
        {"getChannel", {}}, {"getReward", {}}, {"getAge", {}}, {"getRuanZhu", {}}};
    // Comparing the whole list fixes the order and shows that a getter asks the host exactly once.
    EXPECT_EQ(host_->Calls(), expected);
}

TEST_F(ConstantTest, OutsideTestModeEveryActionCallsItsHostMethod) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*act)(Constant&);
        HostCall expected;
    };
    const Case cases[] = {
        {"changeState", [](Constant& c) { c.changeState(5); }, {"changeState", {5}}},
        {"showTip",
         [](Constant& c) { c.showTip("关卡还未解锁"); },
         {"showTip", {std::string("关卡还未解锁")}}},
        {"moreGame", [](Constant& c) { c.moreGame(); }, {"moreGame", {}}},
        {"clickYS", [](Constant& c) { c.clickYS(); }, {"clickYS", {}}},
        {"clickKF",
         [](Constant& c) { c.clickKF(); },
         {"openDialog", {std::string("客服邮箱"), std::string("help@example.test")}}},
        {"exit", [](Constant& c) { c.exit(); }, {"exit", {}}},
        {"openVideo", [](Constant& c) { c.openVideo([] {}); }, {"openVideo", {}}},
    };
    Constant& constant = MakeConstant(false);
    constant.serviceAddress = "help@example.test";
    int quits = 0;
    Constant::SetQuitHandler([&] { ++quits; });
    for (const Case& c : cases) {
        // Dropping the earlier calls lets the comparison below demand exactly one call per action.
        host_->ClearCalls();
        c.act(constant);
        EXPECT_EQ(host_->Calls(), std::vector<HostCall>{c.expected}) << c.what;
    }
    Constant::SetQuitHandler(nullptr);
    EXPECT_EQ(quits, 0) << "outside test mode the host decides about quitting";
}

TEST_F(ConstantTest, CustomerServiceWithoutAnAddressWarnsInsteadOfOpeningAnEmptyDialog) {
    Constant& constant = MakeConstant(false);
    // No address is set here, unlike in the action table, so the click must log a warning naming
    // the field and make no host call.
    constant.clickKF();
    EXPECT_TRUE(host_->Calls().empty());
    EXPECT_TRUE(log_.ContainsText("serviceAddress"));
}

TEST_F(ConstantTest, OpenVideoKeepsOnlyTheNewestCallbackAndRunsItOncePerReport) {
    Constant& constant = MakeConstant(false);
    int first = 0, second = 0;
    constant.openVideo([&] { ++first; });
    constant.openVideo([&] { ++second; });
    EXPECT_EQ(first + second, 0) << "nothing runs before the host reports";

    host_->ReportRewardSuccess();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The callback stays registered after a report, so a second report without a new request runs
    // it again and the count goes from 1 to 2.
    host_->ReportRewardSuccess();
    EXPECT_EQ(second, 2);
}

TEST_F(ConstantTest, RewardReceiverOutlivesTheSceneThatAskedForTheVideo) {
    engine_->RegisterScene("Next", [](plat::Scene&) {});
    MakeConstant(false).openVideo([] {});
    int rewarded = 0;
    // Replaces the empty callback just stored with one that can be counted.
    Constant::Instance().openVideo([&] { ++rewarded; });
    engine_->LoadScene("Next");
    Step();
    // Without a completed switch, the report below would not prove that the receiver survives the
    // change of scene.
    ASSERT_EQ(engine_->ActiveSceneName(), "Next");

    ASSERT_NE(RewardNode::Existing(), nullptr);
    host_->ReportRewardSuccess();
    EXPECT_EQ(rewarded, 1);
}

TEST_F(ConstantTest, InstanceIsTheSceneConstantElseOneMadeFromItsLayout) {
    Constant& authored = MakeConstant(true);
    EXPECT_EQ(&Constant::Instance(), &authored);
    plat::SceneObject::Destroy(&authored.GameObject());
    // Lets the destruction take effect, so that Instance has no authored object left to find.
    Step();

    Constant& made = Constant::Instance();
    EXPECT_EQ(made.GameObject().Name(), Constant::kObjectName);
    EXPECT_FALSE(made.isTest) << "the shipped layout talks to the channel host";
    EXPECT_FALSE(made.serviceAddress.empty()) << "the address comes from the layout";
    EXPECT_EQ(&Constant::Instance(), &made);
}

TEST_F(ConstantTest, InspectorShowsSettingsAndCaches) {
    Constant& constant = MakeConstant(false);
    host_->AnswerString("getChannel", "hw");
    constant.getChannel();
    const plat::TypeInfo* type = plat::Registry::Get().FindFor(constant);
    ASSERT_NE(type, nullptr);
    nlohmann::json dump = type->Dump(&constant);
    EXPECT_EQ(dump["isTest"], false);
    EXPECT_EQ(dump["sChannel"], "hw");
    // getAge was not called, so this cache still holds its default.
    EXPECT_EQ(dump["nAge"], 8);
}

}  // namespace
