/*
 * Opens, fades, looks up and closes panels through GameUI and checks what it keeps for each panel
 * type. ShowPanel makes a panel from the template or layout named after its type and records it
 * under that type, which is how GetPanel and HidePanel find it later. Fades advance only as frames
 * of 1/60 s are stepped, so the tests count frames to tell when a callback or a destruction is
 * due. Panels that may be gone by then are watched through handles, because a raw pointer cannot
 * tell.
 */
#include "MixerUiFixture.h"
#include "mixer/ui/TransitionPanel.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"

namespace Beatloom::testing {
namespace {

// A plain panel with the default fade speed, made from a code template.
class ProbePanel : public UI::BasicPanel {
  public:
    // Must match the last part of the template path "UI/ProbePanel" registered in SetUp, since
    // ShowPanel builds its path from this name.
    static constexpr const char* kTypeName = "ProbePanel";
    void Init() override { ++inits; }
    int inits = 0;
};

// A panel type that ships no layout.
struct Unpackaged : UI::BasicPanel {
    static constexpr const char* kTypeName = "NoSuchPanel";
};

class PanelManagerTest : public MixerUiFixture {
  protected:
    void SetUp() override {
        // The base comes first because it creates engine_, which the template is registered with.
        MixerUiFixture::SetUp();
        engine_->RegisterTemplate("UI/ProbePanel", [](plat::SceneObject* parent) {
            plat::SceneObject* object = plat::SceneObject::Create("ProbePanel", parent);
            // The template adds no GroupOpacity, so the creation test can see the manager supply
            // one.
            object->AddComponent<ProbePanel>();
            return object;
        });
    }
    UI::GameUI& Ui() {
        UI::GameUI* ui = UI::GameUI::Instance();
        EXPECT_NE(ui, nullptr);
        return *ui;
    }
};

TEST_F(PanelManagerTest, ManagerComesFromItsLayoutWhenTheSceneHasNone) {
    UI::GameUI& ui = Ui();
    EXPECT_EQ(ui.GameObject().Name(), UI::GameUI::kObjectName);
    EXPECT_NE(ui.GetComponent<plat::Canvas>(), nullptr);
    EXPECT_EQ(UI::GameUI::Instance(), &ui);
    // Copied before the scene change, because ui must not be used once its scene is gone.
    const auto first = ui.InstanceId();

    EnterScene("Elsewhere");
    UI::GameUI* next = UI::GameUI::Instance();
    ASSERT_NE(next, nullptr);
    // Compared by identity, not address: a freed component's memory may hold the next one.
    EXPECT_NE(next->InstanceId(), first) << "each scene has its own manager";
}

TEST_F(PanelManagerTest, CreationTakesOrAddsTheGroupOpacityThenInits) {
    ProbePanel* panel = Ui().ShowPanel<ProbePanel>();
    ASSERT_NE(panel, nullptr);
    // No frame has been stepped yet, so Init has to run inside ShowPanel.
    EXPECT_EQ(panel->inits, 1);
    ASSERT_TRUE(panel->m_canvasGroup);
    EXPECT_EQ(panel->m_canvasGroup.Get(), panel->GetComponent<plat::GroupOpacity>());
    EXPECT_EQ(panel->GameObject().Parent(), &Ui().GameObject());

    UI::TransitionPanel* transition = Ui().ShowPanel<UI::TransitionPanel>();
    ASSERT_NE(transition, nullptr);
    EXPECT_FLOAT_EQ(transition->mAlphaSpeed, 3);
    EXPECT_FLOAT_EQ(transition->Alpha(), 0);
}

// Fades count real time, so they run the same while the game is paused.
TEST_F(PanelManagerTest, FadesFinishOnTheFirstFrameTheirRealTimeHasPassed) {
    // Scale 0 stops game time, so a fade that counted scaled time would never finish in the second
    // pass.
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        plat::Time::SetScale(scale);
        int shown = 0, hidden = 0;
        ProbePanel* panel = Ui().ShowPanel<ProbePanel>([&] { ++shown; });
        ASSERT_NE(panel, nullptr);
        plat::Handle<plat::SceneObject> object(&panel->GameObject());

        Step(5);  // 5/60 s: not yet
        EXPECT_EQ(shown, 0);
        // Speed 10 for 5/60 s gives an alpha of about 0.833; the sixth frame reaches 0.1 s and so
        // 1.
        EXPECT_NEAR(panel->Alpha(), 10 * 5 / 60.0, 1e-4);
        Step(1);  // 0.1 s
        EXPECT_EQ(shown, 1);
        EXPECT_FLOAT_EQ(panel->Alpha(), 1);
        // Further frames at full alpha would expose a callback that fires on every opaque frame.
        Step(3);
        EXPECT_EQ(shown, 1) << "the callback runs once";

        Ui().HidePanel<ProbePanel>([&] { ++hidden; });
        Step(5);
        EXPECT_EQ(hidden, 0);
        EXPECT_TRUE(object);
        Step(1);
        EXPECT_EQ(hidden, 1);
        EXPECT_FALSE(object) << "the panel is destroyed after its fade-out";
    }
}

TEST_F(PanelManagerTest, OpeningTwiceMakesTwoAndOnlyTheNewerIsReachable) {
    ProbePanel* older = Ui().ShowPanel<ProbePanel>();
    ProbePanel* newer = Ui().ShowPanel<ProbePanel>();
    ASSERT_NE(older, newer);
    EXPECT_EQ(Ui().GetPanel<ProbePanel>(), newer);
    plat::Handle<ProbePanel> olderHandle(older), newerHandle(newer);

    // Hiding removes the entry for the type and does not fall back to the older panel, so GetPanel
    // returns null afterwards.
    Ui().HidePanel<ProbePanel>();
    Step(30);
    EXPECT_FALSE(newerHandle);
    EXPECT_TRUE(olderHandle) << "the older panel stays on screen";
    EXPECT_EQ(Ui().GetPanel<ProbePanel>(), nullptr);
}

TEST_F(PanelManagerTest, HidingATypeThatIsNotOpenDoesNothing) {
    ProbePanel* probe = Ui().ShowPanel<ProbePanel>();
    plat::Handle<ProbePanel> handle(probe);
    bool ran = false;
    // The callback is dropped, not run at once, when there is no panel to fade out.
    Ui().HidePanel<UI::TransitionPanel>([&] { ran = true; });
    Step(30);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(handle);
    EXPECT_EQ(Ui().GetPanel<ProbePanel>(), probe);

    // A panel that closed itself leaves its entry behind; hiding it then runs nothing either.
    probe->HidePanel();
    // Half a second is well past the 0.1 s fade, so the entry now refers to a destroyed panel.
    Step(30);
    Ui().HidePanel<ProbePanel>([&] { ran = true; });
    Step(30);
    EXPECT_FALSE(ran);
}

TEST_F(PanelManagerTest, MissingLayoutFailsThatPanelWithItsPath) {
    EXPECT_EQ(Ui().ShowPanel<Unpackaged>(), nullptr);
    EXPECT_TRUE(log_.ContainsText("UI/NoSuchPanel"));
    EXPECT_EQ(Ui().GetPanel<Unpackaged>(), nullptr);
}

TEST_F(PanelManagerTest, InspectorListsTheOpenPanels) {
    Ui().ShowPanel<ProbePanel>();
    const plat::TypeInfo* type = plat::Registry::Get().FindFor(Ui());
    ASSERT_NE(type, nullptr);
    // The dump shows the type names used as keys, not the panel objects.
    EXPECT_EQ(type->Dump(&Ui())["panelDic"], nlohmann::json::array({"ProbePanel"}));
}

}  // namespace
}  // namespace Beatloom::testing
