/*
 * Builds object trees from JSON text and files, and checks both the result and the messages for
 * faulty input. The fixture registers Probe, whose Awake records which fields and references were
 * already set, so one string shows whether loading was finished before components woke. Load
 * builds from a string under the canvas, while LayoutResources adds files in a scratch folder for
 * templates and scenes. Log lines are captured because a fault in one part is reported there while
 * the rest of the tree is still built; text that does not parse builds nothing.
 */
#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "platform/core/Registry.h"
#include "platform/data/Layout.h"
#include "platform/data/LayoutCodecs.h"
#include "platform/data/Resources.h"

using namespace plat;

namespace {

// Notes what it could see when it woke: the loader must have set fields and references by then.
class Probe : public Component {
  public:
    Handle<SceneObject> target;
    Handle<Picture> picture;
    std::vector<Handle<Rect>> rects;
    int count = 0;
    // Holds count, target, picture and the number of rects, with "-" for an empty reference, as in
    // "3 Button Button 2".
    std::string seenAtAwake;
    void Awake() override {
        seenAtAwake = std::to_string(count) + " " + (target ? target->Name() : "-") + " " +
                      (picture ? picture->GameObject().Name() : "-") + " " + std::to_string(rects.size());
    }
};

class LayoutLoading : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        // JSON can set only the fields registered here, under these names; another key is logged
        // as unknown. This has to come before the first Load.
        Registry::Get()
            .Register<Probe>("Probe")
            .Field("target", &Probe::target)
            .Field("picture", &Probe::picture)
            .Field("rects", &Probe::rects)
            .Field("count", &Probe::count);
    }
    // The text is passed in directly; the path names the source in messages, which the tests
    // compare.
    SceneObject* Load(const std::string& text) {
        return Layout::InstantiateText(text, "UI/Test.json", canvasObject_);
    }

    LogCapture log_;
};

TEST_F(LayoutLoading, BuildsTheTreeAndResolvesReferencesBeforeAwake) {
    SceneObject* root = Load(R"({
        "name": "Panel",
        "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-100, -100]},
        "components": {"Probe": {"count": 3, "target": "Body/Button", "picture": "Body/Button",
                                 "rects": ["", "Body", "Missing"]}},
        "children": [
            {"name": "Body", "rect": {"sizeDelta": [400, 200], "anchoredPosition": [10, 20]},
             "children": [
                {"name": "Button", "components": {"Picture": {"color": "#FF000080", "fillMethod": "Radial360",
                                                              "fillAmount": 0.25}, "Button": {}}},
                {"name": "Off", "active": false}
             ]}
        ]})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Parent(), canvasObject_);
    EXPECT_TRUE(root->ActiveInHierarchy());
    Probe* probe = root->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    // Of the three rects, "" is the panel itself, "Body" is its child and "Missing" is dropped,
    // which leaves 2.
    EXPECT_EQ(probe->seenAtAwake, "3 Button Button 2");

    SceneObject* button = root->Find("Body/Button");
    ASSERT_NE(button, nullptr);
    Picture* picture = button->GetComponent<Picture>();
    ASSERT_NE(picture, nullptr);
    // The last pair of #FF000080 is alpha: hex 80 is 128, out of 255.
    EXPECT_EQ(picture->GetColor(), (Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(picture->GetFillMethod(), FillMethod::Radial360);
    EXPECT_NE(button->GetComponent<Button>(), nullptr);
    EXPECT_FALSE(root->Find("Body/Off")->ActiveSelf());
    // The panel stretches over a canvas of 1080 by 1920, less 100 each way, and stays centred at
    // (540, 960). The body is offset from there by (10, 20), giving (550, 980).
    ExpectNear(Rect::Of(*root->Find("Body"))->WorldPosition(), {550, 980});
    ExpectNear(Rect::Of(*root)->Size(), {980, 1820});
    EXPECT_TRUE(log_.Contains(LogLevel::Warning,
                              "UI/Test.json /components/Probe/rects/2: reference 'Missing' names no object; "
                              "the field stays empty"));
}

struct BadInputCase {
    // Also the name of the generated test, so it must be unique and use only letters, digits and
    // underscores. One that begins with "syntax" says that no tree is expected.
    const char* name;
    const char* json;
    LogLevel level;
    const char* message;  // the start of the logged line
};

class LayoutErrors : public LayoutLoading, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(LayoutErrors, NameTheFileAndPositionAndKeepTheRest) {
    const BadInputCase& c = GetParam();
    SceneObject* root = Load(c.json);
    bool found = false;
    // Compares the start of the line only, so a case can leave out the tail, such as the JSON
    // parser's own wording.
    for (const LogLine& line : log_.Lines())
        found = found || (line.level == c.level && line.text.rfind(c.message, 0) == 0);
    EXPECT_TRUE(found) << "expected a line starting with: " << c.message
                       << "\nlogged: " << (log_.Lines().empty() ? "" : log_.Lines().front().text);
    // Broken syntax is found before any object is made, so there is no tree to look at.
    if (std::string_view(c.name).starts_with("syntax")) {
        EXPECT_EQ(root, nullptr);
        return;
    }
    // Everything but the faulty part is built.
    ASSERT_NE(root, nullptr);
    SceneObject* keep = root->Name() == "Keep" ? root : root->FindDeep("Keep");
    ASSERT_NE(keep, nullptr);
    // Each case that builds gives "Keep" a Picture, even where the fault lies in that Picture: a
    // bad field is skipped and the component stays.
    EXPECT_NE(keep->GetComponent<Picture>(), nullptr);
    EXPECT_TRUE(keep->ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutErrors,
    ::testing::Values(
        BadInputCase{"syntax", "{\"name\": \"A\",\n  \"children\": [}", LogLevel::Error,
                     "Invalid JSON in UI/Test.json:2:16: "},
        BadInputCase{"syntax_after_bom", "\xEF\xBB\xBF{\"name\": ,}", LogLevel::Error,
                     "Invalid JSON in UI/Test.json:1:10: "},
        BadInputCase{"syntax_number_beyond_any_type", "{\"name\": \"A\", \"x\": 1e999}", LogLevel::Error,
                     "Invalid JSON in UI/Test.json: "},
        BadInputCase{
            "unknown_type",
            R"({"name": "A", "children": [{"name": "B"}, {"name": "Keep", "components": {"Nope": {}, "Picture": {}}}]})",
            LogLevel::Error, "UI/Test.json /children/1/components/Nope: unknown component type 'Nope'"},
        BadInputCase{
            "unknown_field", R"({"name": "Keep", "components": {"Picture": {"colour": [1, 1, 1, 1]}}})",
            LogLevel::Error, "UI/Test.json /components/Picture/colour: unknown field 'colour' of Picture"},
        BadInputCase{
            "wrong_type",
            R"({"name": "A", "children": [{}, {}, {"name": "Keep", "components": {"Picture": {"color": true}}}]})",
            LogLevel::Error,
            "UI/Test.json /children/2/components/Picture/color: expected [r, g, b, a], found boolean"},
        BadInputCase{"wrong_rect_value",
                     R"({"name": "Keep", "rect": {"pivot": "middle"}, "components": {"Picture": {}}})",
                     LogLevel::Error, "UI/Test.json /rect/pivot: expected [x, y], found string"},
        BadInputCase{"missing_reference",
                     R"({"name": "Keep", "components": {"Picture": {}, "Probe": {"target": "No/Such"}}})",
                     LogLevel::Warning,
                     "UI/Test.json /components/Probe/target: reference 'No/Such' names no object"},
        BadInputCase{
            "reference_without_component",
            R"({"name": "Keep", "components": {"Picture": {}, "Probe": {"picture": "Empty"}}, "children": [{"name": "Empty"}]})",
            LogLevel::Warning, "UI/Test.json /components/Probe/picture: 'Empty' has no component"},
        BadInputCase{
            "missing_sprite", R"({"name": "Keep", "components": {"Picture": {"sprite": "Nowhere/Nothing"}}})",
            LogLevel::Error,
            "UI/Test.json /components/Picture/sprite: no picture at resource path 'Nowhere/Nothing'"},
        BadInputCase{"child_not_an_object",
                     R"({"name": "Keep", "components": {"Picture": {}}, "children": [3]})", LogLevel::Error,
                     "UI/Test.json /children/0: expected an object, found number"}),
    [](const auto& info) { return std::string(info.param.name); });

// Resource files in the scratch folder, the only resource root.
class LayoutResources : public LayoutLoading {
  protected:
    LayoutResources() { UseResources({Scratch().Path()}); }
    void Write(const std::string& path, const std::string& text) { WriteFile(path, text); }
};

TEST_F(LayoutResources, TemplatesInstantiateUnderAParentKeepingTheirLocalLayout) {
    Write("UI/Item.json", R"({"name": "Item", "rect": {"anchoredPosition": [30, 40], "sizeDelta": [80, 80]},
                              "components": {"Picture": {}}})");
    // Must come before SceneObject::Instantiate is given a path, since it connects template lookup
    // to layout files.
    Layout::InstallTemplateLoader(*engine_);
    Rect* cell = MakeRect("Cell", nullptr, {-200, 0}, {100, 100});
    SceneObject* item = SceneObject::Instantiate("UI/Item", &cell->GameObject());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Parent(), &cell->GameObject());
    ExpectNear(Rect::Of(*item)->AnchoredPosition(), {30, 40});
    // The cell's centre is at x 540 - 200 = 340 and the item's offset of 30 adds to it: the parent
    // moves the item, while its own anchored position stays as written.
    ExpectNear(Rect::Of(*item)->WorldPosition(), {540 - 200 + 30, 960 + 40});
    SceneObject* second = SceneObject::Instantiate("UI/Item", &cell->GameObject());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, item);

    EXPECT_EQ(SceneObject::Instantiate("UI/Absent", nullptr), nullptr);
}

TEST_F(LayoutResources, ObjectsMadeFromTemplatesKeepTheirInsideAndTakeWhatTheIncluderAuthors) {
    // The template's own references are relative to the template; the includer's reach into it by path.
    Write("UI/Card.json", R"({"name": "Card", "active": false,
                              "rect": {"anchoredPosition": [30, 40], "sizeDelta": [80, 80]},
                              "components": {"Picture": {}, "Probe": {"count": 1, "target": "Face"}},
                              "children": [{"name": "Face", "components": {"Picture": {}}}]})");
    Write("UI/Twice.json", R"({"name": "Twice", "children": [{"template": "UI/Twice"}]})");
    SceneObject* root =
        Load(R"({"name": "Panel", "components": {"Probe": {"target": "Left/Face"}}, "children": [
        {"name": "Left", "template": "UI/Card", "rect": {"anchoredPosition": [-100, 0]},
         "components": {"Probe": {"count": 7}}, "children": [{"name": "Badge"}]},
        {"template": "UI/Card", "active": true},
        {"name": "Loop", "template": "UI/Twice"},
        {"name": "Gap", "template": "UI/Nowhere"}]})");
    ASSERT_NE(root, nullptr);
    // The includer's path goes through "Left" into an object made by the template, so templates
    // are expanded before references are looked up.
    EXPECT_EQ(root->GetComponent<Probe>()->seenAtAwake, "0 Face - 0");

    SceneObject* left = root->Find("Left");
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(left->ActiveSelf());  // the template's own activity stands
    std::vector<Probe*> probes;
    left->GetComponents(probes);
    // The includer's Probe values go onto the template's component; no second one is added.
    EXPECT_EQ(probes.size(), 1u);
    EXPECT_EQ(left->GetComponent<Probe>()->count, 7);
    // Not overridden, so the template's "Face" stands, and it is found inside this copy.
    EXPECT_EQ(left->GetComponent<Probe>()->target.Get(), left->Find("Face"));
    ExpectNear(Rect::Of(*left)->AnchoredPosition(), {-100, 0});
    // The includer writes only the position; the size comes from the template.
    ExpectNear(Rect::Of(*left)->Size(), {80, 80});
    EXPECT_NE(left->Find("Badge"), nullptr);

    // The second child gives no name and takes the template's, and its "active": true overrides
    // the template's false.
    SceneObject* card = root->Find("Card");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->ActiveInHierarchy());
    EXPECT_EQ(card->GetComponent<Probe>()->seenAtAwake, "1 Face - 0");

    EXPECT_TRUE(log_.Contains(LogLevel::Error,
                              "UI/Twice.json /children/0/template: layout 'UI/Twice' includes itself"));
    EXPECT_TRUE(log_.Contains(LogLevel::Error,
                              "UI/Test.json /children/3/template: no layout at resource path 'UI/Nowhere'"));
    EXPECT_NE(root->Find("Gap"), nullptr);  // built empty, like any object whose part failed
}

TEST_F(LayoutResources, ScenesRegisterFromTheirFolderAndBuildOnLoad) {
    Write("Scenes/Menu.json", R"({"roots": [
        {"name": "Canvas", "components": {"Canvas": {}}, "children": [
            {"name": "Start", "components": {"Picture": {}, "Button": {}}}]},
        {"name": "Manager", "rect": null, "components": {"Probe": {"target": "Canvas/Start"}}}]})");
    Write("Scenes/Broken.json", "{\"roots\": [");
    Write("Scenes/notes.txt", "not a scene");
    // Broken is listed too: names come from the .json files, and bad content shows only on load.
    // The text file is passed over and the order is alphabetical.
    EXPECT_EQ(Layout::RegisterScenes(*engine_), (std::vector<std::string>{"Broken", "Menu"}));

    engine_->LoadScene("Menu");
    Step();
    EXPECT_EQ(engine_->ActiveSceneName(), "Menu");
    SceneObject* manager = engine_->Find("Manager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Rect::Of(*manager), nullptr);
    // Paths in a scene start at its roots, so one root can refer to an object under another.
    EXPECT_EQ(manager->GetComponent<Probe>()->seenAtAwake, "0 Start - 0");
    EXPECT_NE(engine_->Find("Canvas/Start"), nullptr);

    engine_->LoadScene("Broken");
    Step();
    // The text ends after 11 characters, so the error is placed at the 12th.
    EXPECT_TRUE(log_.ContainsText("Invalid JSON in Scenes/Broken.json:1:12")) << log_.Lines().back().text;
}

}  // namespace
