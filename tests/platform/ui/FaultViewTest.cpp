/*
 * Checks how faults travel from where they arise to the player: a failed layout, a missing scene
 * or a direct Faults::Report goes to the log and, on the next step, onto a card that FaultView
 * builds from a layout file. The fixture writes a minimal card into scratch resources and points
 * the view at it before anything is reported. Tests then report, call Step and read the card's
 * label back through the object tree. Closing the card empties its list, but a fault already shown
 * is still remembered.
 */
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
        {"name": "Detail", "rect": {"sizeDelta": [4000, 2000]}, "components": {"Label": {}}},
        {"name": "CloseBtn", "components": {"Picture": {}, "Button": {}}}]}]})";

class FaultViewTest : public HeadlessFixture {
  protected:
    // The card must be in place before the first step that needs it. Its label is 4000 by 2000
    // units, roomy enough that only the limit on the number of reasons cuts the text.
    FaultViewTest() {
        WriteFile("Test/FaultCard.json", kCard);
        UseScratchResources();
        engine().Service<FaultView>().SetLayout("Test/FaultCard");
    }

    FaultView& View() { return engine().Service<FaultView>(); }
    // "(no card)" marks a card that was never built, which an empty string would not tell apart
    // from an empty label. A card that exists must have its label at kReasonsPath.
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
    // Reports the same two faults twice; equal texts count as one fault, in the log and on the
    // card.
    for (int twice = 0; twice < 2; ++twice) {
        Layout::InstantiateText(badPicture, "UI/Broken.json");
        EXPECT_EQ(Layout::Instantiate("UI/NoSuchPanel"), nullptr);
    }
    // The stray brace is the 15th character of the second line, hence 2:15 in the message.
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
    // A new text opens the card again, and alone: the reasons shown before the close are gone.
    Faults::Report("Themes/Garden/Anim/Kick: no pictures");
    Step();
    EXPECT_TRUE(View().Showing());
    EXPECT_EQ(CardText(), "Themes/Garden/Anim/Kick: no pictures");

    // A long list is cut short; the log holds every line.
    for (int i = 0; i < 7; ++i) Faults::Report("fault " + std::to_string(i));
    Step();
    // One reason was on the open card and seven more joined it; the card shows six of the eight
    // and sums up the other two.
    EXPECT_EQ(View().Reasons().size(), 8u);
    EXPECT_EQ(CardText(),
              "Themes/Garden/Anim/Kick: no pictures\nfault 0\nfault 1\nfault 2\nfault 3\nfault 4\n… +2");
    EXPECT_EQ(LogCount("fault 6"), 1);
}

// Long reasons (a name a megabyte long) and many of them once ran off the card.
TEST_F(FaultViewTest, TheReasonsShownAlwaysFitTheCard) {
    // Lines of 24 units, eight of them; a line holds 40 narrow characters.
    WriteFile("Test/SmallCard.json",
              R"({"name": "Card", "active": false, "components": {"Canvas": {}}, "children": [
        {"name": "Card", "children": [
            {"name": "Detail", "rect": {"sizeDelta": [400, 192]}, "components": {"Label": {"fontSize": 20}}},
            {"name": "CloseBtn", "components": {"Picture": {}, "Button": {}}}]}]})");
    View().SetLayout("Test/SmallCard");
    const std::string huge(1 << 20, 'n');
    Faults::Report("Checkpoint/Data/Neighbors.json /0/name: " + huge);
    Step();
    // The text before the name is 40 bytes long, so the shown reason is exactly kMaxReasonBytes
    // bytes followed by the ellipsis.
    const std::string cut =
        "Checkpoint/Data/Neighbors.json /0/name: " + std::string(FaultView::kMaxReasonBytes - 40, 'n') + "…";
    EXPECT_EQ(CardText(), cut);
    // Each is 8 + 50 = 58 characters, two lines at 40 a line. The room left cannot take even one,
    // so all six are only counted.
    for (int i = 0; i < 6; ++i) Faults::Report("reason " + std::to_string(i) + std::string(50, '.'));
    Step();
    EXPECT_EQ(CardText(), cut + "\n… +6") << "seven lines of eight are taken";
    Label* label =
        engine().Find(FaultView::kObjectName)->Find(FaultView::kReasonsPath)->GetComponent<Label>();
    EXPECT_LE(float(label->Lines().size()) * label->LineHeight(), 192.0f);

    engine().Find(FaultView::kObjectName)->Find(FaultView::kCloseButtonPath)->GetComponent<Button>()->Press();
    // Reported after the close, so they start an empty list and the long reason no longer takes up
    // room. Three take six lines and the summary a seventh; a fourth would bring it to nine, one
    // more than fits.
    for (int i = 0; i < 6; ++i) Faults::Report("again " + std::to_string(i) + std::string(50, '.'));
    Step();
    // Two lines a reason: three of them and the line that sums up the rest.
    EXPECT_EQ(CardText(), "again 0" + std::string(50, '.') + "\nagain 1" + std::string(50, '.') +
                              "\nagain 2" + std::string(50, '.') + "\n… +3");
}

// A start-up scene missing from the packaged data once left an empty screen and only a log line.
TEST_F(FaultViewTest, ASceneThatIsNotThereIsShownOnTheCard) {
    engine().LoadScene("health");
    (void)engine().LoadSceneAsync("Loading");
    Step();
    EXPECT_TRUE(View().Showing());
    EXPECT_EQ(CardText(),
              "Scene 'health' is not registered; it cannot be loaded\n"
              "Scene 'Loading' is not registered; it cannot be loaded");
    // The game keeps running as long as the card can show the fault.
    EXPECT_FALSE(engine().ExitRequested());
}

TEST_F(FaultViewTest, ACardThatCannotBeBuiltEndsTheRun) {
    View().SetLayout("Shell/NoSuchCard");
    Faults::Report("UI/Broken.json /: expected an object");
    Faults::Report("UI/Other.json /: expected an object");
    // Two faults are waiting, yet the message about the card itself may be logged just once.
    Step(2);
    EXPECT_FALSE(View().Showing());
    EXPECT_EQ(engine().Find(FaultView::kObjectName), nullptr);
    EXPECT_EQ(
        LogCount("The fault card 'Shell/NoSuchCard' cannot be built (it needs a label at 'Card/Detail' "
                 "and a button at 'Card/CloseBtn'), so the faults above cannot be shown; the game ends"),
        1);
    // The fault itself still reaches the log, the one place left to read it.
    EXPECT_EQ(LogCount("UI/Broken.json /: expected an object"), 1);
    EXPECT_TRUE(engine().ExitRequested());
    EXPECT_EQ(engine().ExitCode(), 1);
}

}  // namespace
}  // namespace plat::testing
