/*
 * Checks what a canvas hands to the renderer: CollectDrawItems walks the objects and fills a
 * DrawList whose items point into shared vertex, index and text arrays. The tests build pictures,
 * labels or a mesh on the fixture's canvas, collect, and then judge the geometry by area, covered
 * points, uvs and colours, helped by the small functions at the top. The label tests read the
 * broken and aligned lines directly, before anything is drawn. The final test compares successive
 * lists through a DrawRecord, which decides whether a frame has to be drawn again.
 */
#include <algorithm>
#include <functional>
#include <memory>

#include "UiFixture.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/FontService.h"

using namespace plat;

namespace {

// The points a triangles item covers, with their uvs.
std::vector<DrawVertex> ItemVertices(const DrawList& list, const DrawItem& item) {
    std::vector<DrawVertex> out;
    for (int i = item.firstIndex; i < item.firstIndex + item.indexCount; ++i)
        out.push_back(list.vertices[list.indices[i]]);
    return out;
}

float TriangleArea(const DrawList& list, const DrawItem& item) {
    float area = 0;
    for (int i = item.firstIndex; i < item.firstIndex + item.indexCount; i += 3) {
        Vec2 a = list.vertices[list.indices[i]].position, b = list.vertices[list.indices[i + 1]].position,
             c = list.vertices[list.indices[i + 2]].position;
        // Half the cross product of two edges, taken without its sign so that either winding
        // counts. Overlapping triangles would be added twice and push the sum over the expected
        // area.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

TEST_F(UiFixture, DrawItemsComeInHierarchyOrderInScreenPixelsWithGroupOpacity) {
    Canvas::SetScreenSize({540, 960});  // half the reference size
    Picture* back = MakePicture("Back", nullptr, {0, 0}, {200, 100});
    back->SetColor({1, 0, 0, 1});
    Picture* front = MakePicture("Front", nullptr, {0, 0}, {10, 10});
    GroupOpacity* fade = canvasObject_->AddComponent<GroupOpacity>();
    fade->SetAlpha(0.5f);
    Picture* hidden = MakePicture("Hidden", nullptr, {0, 0}, {10, 10});
    hidden->SetColor({1, 1, 1, 0});

    DrawList list;
    CollectDrawItems(list);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].source, back);
    EXPECT_EQ(list.items[1].source, front);
    const DrawItem& item = list.items[0];
    EXPECT_EQ(item.kind, DrawKind::Triangles);
    // The scale of 0.5 turns 200 by 100 into 100 by 50 pixels, around the screen centre 270, 480.
    // Corners 0 and 2 are opposite ones.
    ExpectNear(item.corners[0], {270 - 50, 480 - 25});
    ExpectNear(item.corners[2], {270 + 50, 480 + 25});
    EXPECT_NEAR(TriangleArea(list, item), 100 * 50, 1e-2f);
    for (const DrawVertex& v : ItemVertices(list, item)) EXPECT_EQ(v.color, (Color{1, 0, 0, 0.5f}));

    fade->SetAlpha(0);
    // Collecting replaces the list's earlier content, so one DrawList can serve frame after frame.
    CollectDrawItems(list);
    EXPECT_TRUE(list.items.empty()) << "a fully faded group draws nothing";
}

// One row of the fill table. The cover points are offsets from the picture's centre with y
// pointing up, and an expected area of 0 means that no draw item may come out.
struct FillCase {
    const char* name;
    FillMethod method;
    FillOrigin origin;
    bool clockwise;
    float amount;
    float expectedArea;  // of a 100 x 100 picture
    Vec2 mustCover;      // a point inside the filled part (local)
    Vec2 mustNotCover;   // a point outside it
};

bool Covers(const DrawList& list, const DrawItem& item, Vec2 p) {
    for (int i = item.firstIndex; i < item.firstIndex + item.indexCount; i += 3) {
        Vec2 a = list.vertices[list.indices[i]].position, b = list.vertices[list.indices[i + 1]].position,
             c = list.vertices[list.indices[i + 2]].position;
        // The sign tells on which side of the edge from p0 to p1 the point lies. Inside a triangle
        // the three signs agree, whichever way it winds; a zero, for a point on an edge, counts as
        // inside.
        auto side = [](Vec2 p0, Vec2 p1, Vec2 q) {
            return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
        };
        float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

class PictureFill : public UiFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(PictureFill, CoversTheFilledFraction) {
    const FillCase& c = GetParam();
    Picture* p = MakePicture("Ring", nullptr, {0, 0}, {100, 100});
    p->SetFillMethod(c.method);
    p->SetFillOrigin(c.origin);
    p->SetFillClockwise(c.clockwise);
    p->SetFillAmount(c.amount);
    DrawList list;
    CollectDrawItems(list);
    if (c.expectedArea == 0) {
        EXPECT_TRUE(list.items.empty());
        return;
    }
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_NEAR(TriangleArea(list, list.items[0]), c.expectedArea, 0.5f);
    EXPECT_TRUE(Covers(list, list.items[0], Screen(Vec2{540, 960} + c.mustCover)));
    EXPECT_FALSE(Covers(list, list.items[0], Screen(Vec2{540, 960} + c.mustNotCover)));
}

// Areas are the amount times 100 x 100. Radial parts are swept by angle and cut by the square's
// border: a quarter is a 50 x 50 square, an eighth the triangle 50 * 50 / 2 = 1250. radial_most
// goes clockwise from the bottom through left, top and right to the lower right corner, so its gap
// lies just right of the bottom, where (10, -45) is; (30, -30) sits on the closing edge. The full
// picture's outside point has to lie beyond its border, at x = 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureFill,
    ::testing::Values(
        FillCase{
            "horizontal_left", FillMethod::Horizontal, FillOrigin::Left, true, 0.3f, 3000, {-40, 0}, {0, 0}},
        FillCase{
            "horizontal_right", FillMethod::Horizontal, FillOrigin::Right, true, 0.3f, 3000, {40, 0}, {0, 0}},
        // From the bottom, clockwise on screen: the first quarter is the lower-left.
        FillCase{"radial_quarter_clockwise",
                 FillMethod::Radial360,
                 FillOrigin::Bottom,
                 true,
                 0.25f,
                 2500,
                 {-30, -30},
                 {30, -30}},
        FillCase{"radial_quarter_counter",
                 FillMethod::Radial360,
                 FillOrigin::Bottom,
                 false,
                 0.25f,
                 2500,
                 {30, -30},
                 {-30, -30}},
        FillCase{"radial_from_top_eighth",
                 FillMethod::Radial360,
                 FillOrigin::Top,
                 true,
                 0.125f,
                 1250,
                 {10, 40},
                 {-10, 40}},
        FillCase{"radial_most",
                 FillMethod::Radial360,
                 FillOrigin::Bottom,
                 true,
                 0.875f,
                 8750,
                 {30, -30},
                 {10, -45}},
        FillCase{
            "radial_full", FillMethod::Radial360, FillOrigin::Right, false, 1, 10000, {45, -45}, {60, 0}},
        FillCase{"empty", FillMethod::Radial360, FillOrigin::Bottom, true, 0, 0, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, APictureCroppedToFillKeepsTheSpritesAspectAroundItsPivot) {
    // A background drawn for a 1 : 2 screen.
    auto sprite = std::make_shared<const Sprite>(Sprite{"back", "back.svg", 100, 200});
    struct Case {
        const char* what;
        Vec2 rect, pivot;
        bool preserveAspect;
        Vec2 uvMin, uvMax;
    };
    // The sprite is scaled until it covers the rect, and the uvs pick the visible part. For 200 x
    // 200 it becomes 200 x 400, so half its height shows: 0.25 to 0.75 around a middle pivot, 0 to
    // 0.5 with the pivot at the bottom. For 100 x 400 it becomes 200 x 400 and half its width
    // shows. In the last row preserveAspect wins over the crop, and the sprite shrinks to 100 x
    // 200.
    const Case cases[] = {
        {"the sprite's own shape: all of it", {300, 600}, {0.5f, 0.5f}, false, {0, 0}, {1, 1}},
        {"wider: the middle rows", {200, 200}, {0.5f, 0.5f}, false, {0, 0.25f}, {1, 0.75f}},
        {"wider, pivot at the bottom: the lower rows", {200, 200}, {0.5f, 0}, false, {0, 0}, {1, 0.5f}},
        {"taller: the middle columns", {100, 400}, {0.5f, 0.5f}, false, {0.25f, 0}, {0.75f, 1}},
        {"taller, pivot at the right: the right columns", {100, 400}, {1, 0.5f}, false, {0.5f, 0}, {1, 1}},
        {"aspect preserved instead: all of it, shrunk", {200, 200}, {0.5f, 0.5f}, true, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture* p = MakePicture("Back", nullptr, {0, 0}, c.rect);
        p->GetRect()->SetPivot(c.pivot);
        p->SetSprite(sprite);
        p->SetCropToFill(true);
        p->SetPreserveAspect(c.preserveAspect);
        DrawList list;
        CollectDrawItems(list);
        ASSERT_EQ(list.items.size(), 1u);
        // The starting bounds lie outside the expected range, 2 and -1 for uvs between 0 and 1, so
        // the first vertex replaces them.
        Vec2 uvMin{2, 2}, uvMax{-1, -1}, min{1e9f, 1e9f}, max{-1e9f, -1e9f};
        for (const DrawVertex& v : ItemVertices(list, list.items[0])) {
            uvMin = {std::min(uvMin.x, v.uv.x), std::min(uvMin.y, v.uv.y)};
            uvMax = {std::max(uvMax.x, v.uv.x), std::max(uvMax.y, v.uv.y)};
            min = {std::min(min.x, v.position.x), std::min(min.y, v.position.y)};
            max = {std::max(max.x, v.position.x), std::max(max.y, v.position.y)};
        }
        ExpectNear(uvMin, c.uvMin);
        ExpectNear(uvMax, c.uvMax);
        const float k = Canvas::ScaleFactor();
        if (c.preserveAspect) {
            ExpectNear(max - min, Vec2{100, 200} * k);
        } else {
            ExpectNear(max - min, c.rect * k);  // the whole rect, no more
        }
        // Without this the picture would still be drawn in the next case, and the count of one
        // item would fail.
        SceneObject::Destroy(&p->GameObject());
        Step();
    }
}

TEST_F(UiFixture, LabelWrapsAndAlignsLinesMeasuredByTheFontService) {
    // The default font service: 0.5 em per narrow code point, 1 em per wide one, lines of 1.2 em.
    Label* label = MakeRect("Text", nullptr, {0, 0}, {200, 100})->GameObject().AddComponent<Label>();
    label->SetFontSize(20);
    label->SetText("one two three four");  // words are 30, 30, 50, 40 wide; a space 10
    label->SetAlignment(TextAlign::UpperLeft);
    auto texts = [&] {
        std::vector<std::string> out;
        for (const LabelLine& l : label->Lines()) out.push_back(l.text);
        return out;
    };
    using T = std::vector<std::string>;
    EXPECT_EQ(texts(), (T{"one two three four"}));

    // At 200 the whole text of 180 fits. At 100, "one two" takes 70 and "three" would bring it to
    // 130, while "three four" is exactly 100 and still fits.
    label->GetRect()->SetSizeDelta({100, 100});
    EXPECT_EQ(texts(), (T{"one two", "three four"}));
    ExpectNear(label->Lines()[0].position, {-50, 50});
    ExpectNear(label->Lines()[1].position, {-50, 50 - 24});

    label->SetAlignment(TextAlign::MiddleRight);
    // Right alignment starts the line at 50 minus its width of 70. Two lines of 24 make a block of
    // 48, so centring puts its top at 24.
    EXPECT_NEAR(label->Lines()[0].position.x, 50 - 70, 1e-3f);
    EXPECT_NEAR(label->Lines()[0].position.y, 24, 1e-3f);

    label->SetText("欢迎并祝贺你的新工作");  // ten wide characters of 20: five per line
    EXPECT_EQ(texts(), (T{"欢迎并祝贺", "你的新工作"}));
    label->SetText("abcdefghijklmnopqrstuvwxyz");  // one word wider than the line is cut
    EXPECT_EQ(texts(), (T{"abcdefghij", "klmnopqrst", "uvwxyz"}));
    label->SetText("a\nb");
    label->SetWrap(false);
    EXPECT_EQ(texts(), (T{"a", "b"}));

    DrawList list;
    CollectDrawItems(list);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].kind, DrawKind::Text);
    ASSERT_EQ(list.items[0].textCount, 2);
    EXPECT_EQ(list.texts[0].text, "a");
    EXPECT_EQ(list.texts[0].fontPixels, 20);
}

// The text keeps what it was given; the lines drawn hold no control character, which the font would
// draw as a box.
TEST_F(UiFixture, LabelDrawsNoControlCharactersButKeepsThemInItsText) {
    Label* label = MakeRect("Text", nullptr, {0, 0}, {400, 100})->GameObject().AddComponent<Label>();
    label->SetFontSize(20);
    // The bytes C2 85 are U+0085, a control character outside ASCII, so a check for bytes below 32
    // would miss it. The literal is split after it because the c of control would otherwise be
    // read as another hex digit of the escape.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Exit\r", {"Exit"}},
        {"Start\r\nAgain\r", {"Start", "Again"}},
        {"tab\there\x7f", {"tabhere"}},
        {"c1 \xc2\x85"
         "control",
         {"c1 control"}},
        {"中文\x01标签", {"中文标签"}},
    };
    for (const auto& [text, lines] : cases) {
        SCOPED_TRACE(text);
        label->SetText(text);
        EXPECT_EQ(label->Text(), text);
        std::vector<std::string> drawn;
        for (const LabelLine& l : label->Lines()) drawn.push_back(l.text);
        EXPECT_EQ(drawn, lines);
        // The width has to be that of the cleaned line, or alignment would shift by the dropped
        // characters.
        EXPECT_FLOAT_EQ(label->Lines()[0].width, FontService::Get().MeasureLine(lines[0], 20).x);
    }
}

TEST_F(UiFixture, LabelNeverStartsALineWithClosingOrEndsOneWithOpeningPunctuation) {
    Label* label = MakeRect("Text", nullptr, {0, 0}, {100, 100})->GameObject().AddComponent<Label>();
    label->SetFontSize(20);  // a wide character is 20, a narrow one 10
    using T = std::vector<std::string>;
    // In the first row 80 units hold four characters, but then 。 would open the next line, so 界
    // moves down with it. A run held together by such marks stays whole even when wider than the
    // line: 吗？！ takes 60 where 40 are free. In the row with spaces, those at the breaks vanish: 用
    // is 20 and (中 is 30, too much for one line of 40.
    const struct {
        const char* text;
        float wideCharsPerLine;
        T lines;
    } cases[] = {
        // The character before a closing mark goes down with it.
        {"你好世界。再见", 4, {"你好世", "界。再见"}},
        {"我们，你们，他们", 2, {"我", "们，", "你", "们，", "他们"}},
        {"一二三」。", 3, {"一二", "三」。"}},
        {"真的吗？！好", 2, {"真的", "吗？！", "好"}},  // hangs past the edge: no break is allowed in it
        {"甲、乙、丙；丁：戊", 2, {"甲、", "乙、", "丙；", "丁：", "戊"}},
        {"他说《书名》很好", 4, {"他说《书", "名》很好"}},
        {"等一下……好", 3, {"等一", "下……好"}},
        // An opening mark goes down with the character after it.
        {"你好世（界）", 4, {"你好世", "（界）"}},
        {"他说「好」", 2, {"他说", "「好」"}},
        {"他说“好”吧", 2.5f, {"他说", "“好”", "吧"}},
        {"看（「这」）", 3, {"看", "（「这」）"}},
        // Narrow punctuation after a wide character, and mixed text.
        {"中文!好", 2, {"中", "文!", "好"}},
        {"用 (中文) 写", 2, {"用", "(中", "文)", "写"}},
        // Lines that break nowhere near punctuation are as before.
        {"欢迎并祝贺你的新工作", 5, {"欢迎并祝贺", "你的新工作"}},
        // A mark with nothing to hold on to still shows.
        {"。", 1, {"。"}},
        {"（", 1, {"（"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        label->GetRect()->SetSizeDelta({c.wideCharsPerLine * 20, 100});
        label->SetText(c.text);
        T lines;
        for (const LabelLine& l : label->Lines()) lines.push_back(l.text);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(UiFixture, MeshGraphicRebuildsOnDemand) {
    struct Triangle : MeshGraphic {
        mutable int builds = 0;
        void PopulateMesh(std::vector<MeshVertex>& v, std::vector<int>& t) const override {
            ++builds;
            v = {{{0, 0}, Color::White(), {}}, {{0, 50}, Color::White(), {}}, {{50, 0}, {1, 0, 0, 1}, {}}};
            t = {0, 1, 2, 0, 1, 7};  // the second triangle names a vertex that does not exist
        }
    };
    Triangle* mesh = MakeRect("Mesh", nullptr, {0, 0}, {100, 100})->GameObject().AddComponent<Triangle>();
    mesh->SetColor({1, 1, 1, 0.5f});
    DrawList list;
    CollectDrawItems(list);
    // Nothing changed since the first collection, so the built mesh is reused and the count stays
    // 1.
    CollectDrawItems(list);
    EXPECT_EQ(mesh->builds, 1);
    ASSERT_EQ(list.items.size(), 1u);
    // Index 7 is past the three vertices, so its triangle is dropped and three indices remain.
    EXPECT_EQ(list.items[0].indexCount, 3);
    EXPECT_EQ(list.vertices[list.indices[2]].color, (Color{1, 0, 0, 0.5f}));
    mesh->SetVerticesDirty();
    CollectDrawItems(list);
    // A new rect size alone also forces a build: one at first, one after SetVerticesDirty, one
    // here.
    mesh->GetRect()->SetSizeDelta({10, 10});
    CollectDrawItems(list);
    EXPECT_EQ(mesh->builds, 3);
}

}  // namespace

namespace {

// A window skips a frame whose draw list matches what it drew last; anything that changes a pixel must
// change the match.
TEST_F(UiFixture, ADrawRecordMatchesOnlyWhatDrawsTheSamePixels) {
    Picture* back = MakePicture("Back", nullptr, {0, 0}, {200, 100});
    Picture* front = MakePicture("Front", nullptr, {50, 0}, {100, 100});
    Label* label = MakeRect("Text", nullptr, {0, 300}, {400, 100})->GameObject().AddComponent<Label>();
    label->SetText("ab");
    GroupOpacity* group = canvasObject_->AddComponent<GroupOpacity>();
    auto sprite = std::make_shared<const Sprite>(Sprite{"dot", "dot.svg", 8, 8});

    DrawList list;
    DrawRecord record;
    CollectDrawItems(list);
    EXPECT_FALSE(record.Matches(list)) << "nothing recorded yet";
    record.Record(list);
    CollectDrawItems(list);
    EXPECT_TRUE(record.Matches(list));

    // The changes pile up, as nothing undoes a row before the next runs. Some are chosen to defeat
    // a shallow comparison: "ba" is as long as "ab", and the order row draws the same items in
    // another sequence.
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"position",
         [&] {
             front->GetRect()->SetAnchoredPosition({51, 0});
         }},
        {"rotation", [&] { front->GetRect()->SetRotation(10); }},
        {"colour",
         [&] {
             back->SetColor({1, 0, 0, 1});
         }},
        {"state tint",
         [&] {
             back->SetStateTint({0.5f, 0.5f, 0.5f, 1});
         }},
        {"group opacity", [&] { group->SetAlpha(0.5f); }},
        {"sprite", [&] { back->SetSprite(sprite); }},
        {"fill", [&] { back->SetFillMethod(FillMethod::Horizontal), back->SetFillAmount(0.5f); }},
        {"text of the same length", [&] { label->SetText("ba"); }},
        {"alignment", [&] { label->SetAlignment(TextAlign::UpperRight); }},
        {"font size", [&] { label->SetFontSize(40); }},
        {"order", [&] { back->GameObject().SetAsLastSibling(); }},
        {"hidden", [&] { front->GameObject().SetActive(false); }},
        {"screen size",
         [&] {
             Canvas::SetScreenSize({540, 960});
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        c.make();
        CollectDrawItems(list);
        EXPECT_FALSE(record.Matches(list));
        // The new state becomes the reference, so the next row is compared with this one and not
        // with the first frame.
        record.Record(list);
        CollectDrawItems(list);
        EXPECT_TRUE(record.Matches(list)) << "an unchanged frame after the change matches";
    }

    // The record keeps its own copy of the texts: a label that changes and changes back still matches.
    label->SetText("a much longer text than before, so its storage moves");
    // "ba" is the text last recorded, so the list equals the record again even though the label's
    // text was replaced twice.
    label->SetText("ba");
    CollectDrawItems(list);
    EXPECT_TRUE(record.Matches(list));
    record.Forget();
    EXPECT_FALSE(record.Matches(list)) << "a window that lost its pixels draws again";
}

}  // namespace
