#include "platform/core/Fault.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Layout.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FaultView.h"
#include "platform/ui/Graphics.h"
#include "support/HeadlessFixture.h"

namespace plat::testing {
namespace {

// The card's parts the view needs, and nothing of a game's.
constexpr const char* kCard = R"({"name": "Card", "active": false, "components": {"Canvas": {}}, "children": [
    {"name": "Card", "children": [
        {"name": "Detail", "components": {"Label": {}}},
        {"name": "CloseBtn", "components": {"Picture": {}, "Button": {}}}]}]})";

class FaultViewTest : public HeadlessFixture {
  protected:
    FaultViewTest() {
        WriteFile("Test/FaultCard.json", kCard);
        UseScratchResources();
        engine().Service<FaultView>().SetLayout("Test/FaultCard");
    }

    FaultView& View() { return engine().Service<FaultView>(); }
    std::string CardText() {
        SceneObject* card = engine().Find(FaultView::kObjectName);
        return card ? card->Find(FaultView::kReasonsPath)->GetComponent<Label>()->Text() : "(no card)";
    }
};

TEST_F(FaultViewTest, BrokenLayoutsAndMissingArtAreShownWithTheirReasonsAndLoggedOnce) {
    const char* badPicture = R"({"name": "Panel", "components": {"Picture": {"sprite": "UI/Art/nothing"}}})";
    const std::string pictureReason =
        "UI/Broken.json /components/Picture/sprite: no picture at resource path 'UI/Art/nothing'";
    const std::string missingReason = "UI/NoSuchPanel.json: no such layout in the resources";
    for (int twice = 0; twice < 2; ++twice) {
        Layout::InstantiateText(badPicture, "UI/Broken.json");
        EXPECT_EQ(Layout::Instantiate("UI/NoSuchPanel"), nullptr);
    }
    Layout::InstantiateText("{\"name\": \"Panel\",\n \"children\": [}", "UI/Cut.json");
    Step();
    EXPECT_EQ(LogCount(pictureReason), 1);
    EXPECT_EQ(LogCount(missingReason), 1);
    ASSERT_TRUE(View().Showing());
    EXPECT_EQ(CardText(),
              pictureReason + "\n" + missingReason + "\n" +
                  "Invalid JSON in UI/Cut.json:2:15: syntax error while parsing value - unexpected "
                  "'}'; expected '[', '{', or a literal");

    // The player closes the card; a fault already shown does not open it again, a new one does.
    engine().Find(FaultView::kObjectName)->Find(FaultView::kCloseButtonPath)->GetComponent<Button>()->Press();
    Step();
    EXPECT_FALSE(View().Showing());
    Layout::InstantiateText(badPicture, "UI/Broken.json");
    Step();
    EXPECT_FALSE(View().Showing());
    Faults::Report("Themes/Garden/Anim/Kick: no pictures");
    Step();
    EXPECT_TRUE(View().Showing());
    EXPECT_EQ(CardText(), "Themes/Garden/Anim/Kick: no pictures");

    // A long list is cut short; the log holds every line.
    for (int i = 0; i < 7; ++i) Faults::Report("fault " + std::to_string(i));
    Step();
    EXPECT_EQ(View().Reasons().size(), 8u);
    EXPECT_EQ(CardText(),
              "Themes/Garden/Anim/Kick: no pictures\nfault 0\nfault 1\nfault 2\nfault 3\nfault 4\n… +2");
    EXPECT_EQ(LogCount("fault 6"), 1);
}

TEST_F(FaultViewTest, ACardThatCannotBeBuiltLeavesFaultsToTheLog) {
    View().SetLayout("Shell/NoSuchCard");
    Faults::Report("UI/Broken.json /: expected an object");
    Faults::Report("UI/Other.json /: expected an object");
    Step(2);
    EXPECT_FALSE(View().Showing());
    EXPECT_EQ(engine().Find(FaultView::kObjectName), nullptr);
    EXPECT_EQ(LogCount("The fault card 'Shell/NoSuchCard' cannot be built (it needs a label at 'Card/Detail' "
                       "and a button at 'Card/CloseBtn'); faults are only logged"),
              1);
    EXPECT_EQ(LogCount("UI/Broken.json /: expected an object"), 1);
}

}  // namespace
}  // namespace plat::testing
