// The widget layer: scaling, hit testing and press routing, selectables, the
// scroll view, layout groups, filled images and keyed texts.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Texture.h"
#include "engine/ui/UI.h"

using namespace Lumora::Engine;

namespace {

// Exercises the interface engine on hand-built canvases in a bare World, without the game's
// scenes. Tests place objects through Rect_ and Button, inject pointer input in screen pixels, and
// then read layout, click counts or pixels drawn into an Offscreen. The screen is half the 1080 x
// 1920 reference, so sizes come out halved: a 100-unit button centred at (270, 480) spans 245 to
// 295 across. ScrollTest adds a list of rows, and its SetUp runs the base one first because it
// needs the canvas.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Input::SetScreenSize({540, 960});
        ui = &world.System<UISystem>();
        root = &world.CreateObject("Canvas");
        root->AddComponent<UICanvas>();
    }
    void TearDown() override { Input::Reset(); }

    GameObject& Rect_(const char* name, Vec2 anchor, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
        auto& go = world.CreateObject(name, parent ? parent : root);
        go.AddComponent<RectTransform>().At(anchor, pos, size);
        return go;
    }
    // The image gives the button a surface for the pointer to hit. The handler keeps a reference
    // to the caller's counter, so the counter has to outlive any click.
    UIButton& Button(const char* name, Vec2 pos, Vec2 size, int& clicks, GameObject* parent = nullptr) {
        auto& go = Rect_(name, {0.5f, 0.5f}, pos, size, parent);
        go.AddComponent<UIImage>();
        auto& b = go.AddComponent<UIButton>();
        b.onClick.Add([&clicks] { ++clicks; });
        return b;
    }
    // Ticks first and clears the per-frame input afterwards, so an event injected before this call
    // is seen by exactly this tick.
    void Frame() {
        world.Tick(1.0 / 60);
        Input::BeginFrame();
    }
    // Pointer down at a, moved to b over `steps` frames, up at b.
    void Drag(Vec2 a, Vec2 b, int steps) {
        // The press gets a frame of its own before the pointer moves. The last step (i equal to
        // steps) already lands on b, so the release adds no movement; steps must be at least 1.
        Input::InjectPointerDown(a);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            Input::InjectPointerMove(Vec2::Lerp(a, b, static_cast<float>(i) / steps));
            Frame();
        }
        Input::InjectPointerUp(b);
        Frame();
    }
    void Tap(Vec2 p) {
        // Two frames, so that the tap has been handled whole, press and release, before the caller
        // looks.
        Input::InjectTap(p);
        Frame();
        Frame();
    }

    World world;
    UISystem* ui = nullptr;
    GameObject* root = nullptr;
};

TEST_F(WidgetTest, TheCanvasScalerFitsTheReferenceByItsMode) {
    auto& canvas = *root->GetComponent<UICanvas>();
    // At 1920 x 1080 the width fits at 1920/1080 = 1.78 and the height at 1080/1920 = 0.5625.
    // Expand takes the smaller and Shrink the larger; a match of 0 follows the width and 1 the
    // height. Half way gives the square root of 1.78 x 0.5625, which is 1, where a plain average
    // would give 1.17.
    struct Case {
        Vec2 screen;
        ScreenMatchMode mode;
        float match, factor;
    } cases[] = {
        {{540, 960}, ScreenMatchMode::Expand, 0, 0.5f},
        {{1920, 1080}, ScreenMatchMode::Expand, 0, 1080.f / 1920.f},
        {{1920, 1080}, ScreenMatchMode::Shrink, 0, 1920.f / 1080.f},
        {{1920, 1080}, ScreenMatchMode::MatchWidthOrHeight, 0, 1920.f / 1080.f},
        {{1920, 1080}, ScreenMatchMode::MatchWidthOrHeight, 1, 1080.f / 1920.f},
        // Half way blends in octaves: the geometric mean of both fits.
        {{1920, 1080}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.f},
    };
    for (auto& c : cases) {
        Input::SetScreenSize(c.screen);
        canvas.matchMode = c.mode;
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor(), c.factor, 1e-4) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST_F(WidgetTest, AnchorsPivotsAndScaleShapeTheRectangle) {
    auto& panel = Rect_("Panel", {0.5f, 0.5f}, {0, 0}, {400, 200});
    auto& child = world.CreateObject("Child", &panel);
    auto& rt = child.AddComponent<RectTransform>();
    // The anchors span the panel's top edge, so sizeDelta.x is added to the panel's width: 400 -
    // 40 = 360 units, or 180 pixels. The pivot at the top makes anchoredPosition.y the gap below
    // that edge, 20 units or 10 pixels.
    rt.anchorMin = {0, 1};
    rt.anchorMax = {1, 1};
    rt.pivot = {0.5f, 1};
    rt.anchoredPosition = {0, -20};
    rt.sizeDelta = {-40, 60};
    // Panel: 200 x 100 pixels centred at (270, 480).
    Rect r = rt.ScreenRect();
    EXPECT_NEAR(r.min.x, 170 + 10, 1e-3);
    EXPECT_NEAR(r.Width(), 200 - 20, 1e-3);
    EXPECT_NEAR(r.max.y, 530 - 10, 1e-3);
    EXPECT_NEAR(r.Height(), 30, 1e-3);
    panel.SetLocalScale(0.5f); // a popup tween scales the whole card about its pivot
    // Distances from the panel's centre halve: the width goes from 180 to 90, and the top edge
    // from 40 pixels above 480 to 20, which is 500.
    Rect s = rt.ScreenRect();
    EXPECT_NEAR(s.Width(), 90, 1e-3);
    EXPECT_NEAR(s.max.y, 480 + 25 - 5, 1e-3);
}

TEST_F(WidgetTest, TheTopmostBlockingElementTakesThePointer) {
    int under = 0, over = 0;
    Button("Under", {0, 0}, {200, 200}, under);
    auto& label = Rect_("Label", {0.5f, 0.5f}, {0, 0}, {200, 200});
    label.AddComponent<UIText>().text = "passes through";
    Tap({270, 480});
    EXPECT_EQ(under, 1) << "a text does not block";

    auto& blocker = Rect_("Blocker", {0.5f, 0.5f}, {0, 0}, {100, 100});
    blocker.AddComponent<UIImage>().color = Color(0, 0, 0, 0); // invisible, still blocks
    // No frame runs between the move and the question, so the answer has to reflect the pointer's
    // present place.
    Input::InjectPointerMove({270, 480});
    EXPECT_TRUE(Input::IsPointerOverUI());
    Tap({270, 480});
    EXPECT_EQ(under, 1) << "the blocker swallows the tap";
    // The blocker reaches 25 pixels from the centre and the button 50, so an offset of 40 falls
    // between the two.
    Tap({270 + 40, 480 + 40}); // outside the blocker, inside the button
    EXPECT_EQ(under, 2);

    // With the blocker out of the way, the next tap is decided between the two buttons alone.
    blocker.GetComponent<UIImage>()->raycastTarget = false;
    Button("Over", {0, 0}, {100, 100}, over);
    Tap({270, 480});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 2) << "only the topmost button clicks";
    // The canvas covers this corner too, but has nothing there to hit, so it does not count as
    // interface under the pointer.
    Input::InjectPointerMove({10, 10});
    EXPECT_FALSE(Input::IsPointerOverUI());
}

TEST_F(WidgetTest, ADisabledButtonSwallowsThePressAndHidesNothingBelow) {
    int parentClicks = 0, clicks = 0;
    auto& outer = Button("Outer", {0, 0}, {300, 300}, parentClicks);
    auto& inner = Button("Inner", {0, 0}, {100, 100}, clicks, &outer.gameObject());
    inner.interactable = false;
    Tap({270, 480});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(parentClicks, 0) << "a press on a disabled child does not fall through to its parent";
    // One more frame lets the disabled look reach the image. The drawn colour is checked, since
    // that is where the button's tint shows.
    Frame();
    EXPECT_NEAR(inner.gameObject().GetComponent<UIImage>()->DrawnColor().a, inner.disabledAlpha, 1e-4);
}

TEST_F(WidgetTest, AClickNeedsTheReleaseOverTheSameButton) {
    int clicks = 0;
    auto& b = Button("B", {0, 0}, {100, 100}, clicks);
    Input::InjectPointerDown({270, 480});
    // The press effect builds up over some frames, hence six of them and checks for less than 1
    // rather than for exact values.
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_TRUE(b.IsPressed());
    EXPECT_LT(b.gameObject().LocalScale().x, 1.f) << "pressed buttons shrink";
    EXPECT_LT(b.gameObject().GetComponent<UIImage>()->DrawnColor().r, 1.f) << "and darken";
    Input::InjectPointerUp({10, 10});
    Frame();
    EXPECT_EQ(clicks, 0);
    // The scale has to return to exactly 1, or a button would end a little smaller after each
    // press.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FLOAT_EQ(b.gameObject().LocalScale().x, 1.f) << "and come back";
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, ATogglesFlipsOnClickAndNotifiesOnlyOnChange) {
    auto& go = Rect_("Toggle", {0.5f, 0.5f}, {0, 0}, {100, 100});
    go.AddComponent<UIImage>();
    auto& check = Rect_("Check", {0.5f, 0.5f}, {0, 0}, {50, 50}, &go);
    auto& t = go.AddComponent<UIToggle>();
    t.graphic = &check;
    std::vector<bool> heard;
    t.onValueChanged.Add([&](bool v) { heard.push_back(v); });
    Tap({270, 480});
    EXPECT_FALSE(t.isOn);
    EXPECT_FALSE(check.ActiveSelf());
    // The toggle starts on, so the first tap reported false. Setting false again changes nothing
    // and stays silent; the next call turns it on, updates the check mark and is silent by
    // request. The second tap therefore flips it off again, which makes two reports, both false.
    t.SetIsOn(false);
    t.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check.ActiveSelf());
    Tap({270, 480});
    EXPECT_EQ(heard, (std::vector<bool>{false, false}));
}

class ScrollTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // A 400 x 800 viewport over 20 rows of 100: 2000 reference pixels of content.
        auto& view = Rect_("View", {0.5f, 0.5f}, {0, 0}, {400, 800});
        view.AddComponent<UIImage>();
        scroll = &view.AddComponent<UIScrollView>();
        auto& content = world.CreateObject("Content", &view);
        auto& crt = content.AddComponent<RectTransform>();
        // Pinned to the viewport's top edge with the pivot at the top, so the content grows
        // downwards as the layout sets its height.
        crt.anchorMin = {0, 1};
        crt.anchorMax = {1, 1};
        crt.pivot = {0.5f, 1};
        crt.sizeDelta = {0, 0};
        auto& layout = content.AddComponent<UIVerticalLayout>();
        layout.fitHeight = true;
        layout.stretchWidth = true;
        for (int i = 0; i < 20; ++i) {
            // Position and width are left at zero because the layout supplies them: it stacks the
            // rows and stretches them to the content's width.
            auto& row = Button(("Row" + std::to_string(i)).c_str(), {0, 0}, {0, 100}, rowClicks, &content);
            rows.push_back(&row);
        }
        scroll->content = &crt;
        // The layout runs during a frame; before it the content has no height and the rows have no
        // usable rectangles.
        Frame();
    }
    UIScrollView* scroll = nullptr;
    std::vector<UIButton*> rows;
    int rowClicks = 0;
};

TEST_F(ScrollTest, DraggingScrollsCoastsAndDoesNotClick) {
    // 2000 units of rows less the 800 the viewport shows.
    EXPECT_NEAR(scroll->MaxOffset(), 1200, 1e-2);
    // Pointer up by 100 screen pixels = 200 reference pixels down the list.
    Drag({270, 400}, {270, 500}, 10);
    EXPECT_EQ(rowClicks, 0) << "a drag is not a click";
    float afterDrag = scroll->Offset();
    EXPECT_GT(afterDrag, 190);
    EXPECT_GT(scroll->Velocity(), 0);
    // 240 frames are four seconds. The speed must then be exactly 0, so coasting has to end and
    // not just fade.
    for (int i = 0; i < 240; ++i) Frame();
    EXPECT_GT(scroll->Offset(), afterDrag + 20) << "it coasts";
    EXPECT_EQ(scroll->Velocity(), 0) << "and stops";
}

TEST_F(ScrollTest, AViewHiddenWhileCoastingStaysWhereItIsWhenShownAgain) {
    Drag({270, 400}, {270, 500}, 10);
    ASSERT_GT(scroll->Velocity(), 0);
    // No frame passes between hiding, showing and the reset, so the view gets no tick in which to
    // slow down. A speed that survived would carry the list away from 0 during the next 60 frames.
    scroll->gameObject().SetActive(false);
    scroll->gameObject().SetActive(true);
    scroll->SetOffset(0); // as a list does that scrolls itself when shown
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(scroll->Offset(), 0);
}

TEST_F(ScrollTest, PastAnEndItStretchesLessAndSpringsBack) {
    Drag({270, 600}, {270, 500}, 10); // pulling down at the top
    // Above the first row the offset is negative. The 100-pixel pull is 200 units, so an overshoot
    // of 200 would mean the list followed the finger one to one.
    float over = -scroll->Offset();
    EXPECT_GT(over, 0);
    EXPECT_LT(over, 200) << "the content follows at a fraction past the end";
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(scroll->Offset(), 0, 0.5f);
}

TEST_F(ScrollTest, RowsOutsideTheViewportAreClippedAndCannotBePressed) {
    // Row 9 sits below the viewport (rows are 50 screen pixels, the view 400).
    Rect row9 = rows[9]->GetComponent<RectTransform>()->ScreenRect();
    Rect view = scroll->GetComponent<RectTransform>()->ScreenRect();
    ASSERT_LT(row9.max.y, view.min.y);
    Tap(row9.Center());
    EXPECT_EQ(rowClicks, 0);
    Tap(rows[2]->GetComponent<RectTransform>()->ScreenRect().Center());
    EXPECT_EQ(rowClicks, 1);
    // Scrolling a row into view makes it pressable.
    scroll->ScrollToShow(*rows[9]->GetComponent<RectTransform>());
    Frame();
    // The rectangle is read anew, because scrolling has moved the row since row9 was taken.
    Tap(rows[9]->GetComponent<RectTransform>()->ScreenRect().Center());
    EXPECT_EQ(rowClicks, 2);
}

TEST_F(ScrollTest, OnlyAnEnabledViewClips) {
    // Read once and used for both taps: the list is not scrolled here, so the view's switch is
    // what decides between them.
    Rect row9 = rows[9]->GetComponent<RectTransform>()->ScreenRect();
    scroll->SetEnabled(false);
    Frame();
    Tap(row9.Center());
    EXPECT_EQ(rowClicks, 1) << "a switched-off view clips nothing";
    scroll->SetEnabled(true);
    Frame();
    Tap(row9.Center());
    EXPECT_EQ(rowClicks, 1) << "switched on again, it clips";
}

TEST_F(WidgetTest, TheGridFillsRowsAndFitsItsHeight) {
    auto& grid = Rect_("Grid", {0.5f, 1}, {0, 0}, {1000, 0});
    auto& g = grid.AddComponent<UIGridLayout>();
    g.cellSize = {200, 100};
    g.spacing = {20, 10};
    g.columns = 4;
    g.padding.top = 30;
    g.fitHeight = true;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 6; ++i) cells.push_back(&Rect_("Cell", {0, 0}, {0, 0}, {1, 1}, &grid).GetComponent<RectTransform>()[0]);
    Frame();
    // Six cells in four columns need two rows: 30 of padding, two cells of 100 and one gap of 10
    // make 240.
    EXPECT_FLOAT_EQ(grid.GetComponent<RectTransform>()->sizeDelta.y, 30 + 100 + 10 + 100);
    // Rows of four centred in 1000: the first cell starts at (1000 - 860) / 2.
    EXPECT_FLOAT_EQ(cells[0]->anchoredPosition.x, 70);
    // Cell 5 is the second in the second row. That half-empty row starts at 70 like the full one;
    // centred by itself it would start at 290 and put this cell at 510.
    EXPECT_FLOAT_EQ(cells[5]->anchoredPosition.x, 70 + 220);
    EXPECT_FLOAT_EQ(cells[5]->anchoredPosition.y, -(30 + 110));
}

TEST_F(WidgetTest, FilledImagesCoverTheirShareOfTheRectangle) {
    Offscreen screen(540, 960);
    auto& go = Rect_("Ring", {0.5f, 0.5f}, {0, 0}, {400, 400});
    auto& img = go.AddComponent<UIImage>();
    img.type = UIImage::Type::Filled;
    struct Case {
        UIImage::FillMethod method;
        float fill;
    } cases[] = {{UIImage::FillMethod::Radial360, 0.1f}, {UIImage::FillMethod::Radial360, 0.25f},
                 {UIImage::FillMethod::Radial360, 0.6f}, {UIImage::FillMethod::Radial360, 1.f},
                 {UIImage::FillMethod::Horizontal, 0.3f}, {UIImage::FillMethod::Vertical, 0.7f}};
    // The square is 200 x 200 pixels, hence the 40000 below. A radial fill is a share of the
    // angle, not of the area: a tenth is 36 degrees and covers 0.5 x 100 x 100 x tan 36, about
    // 3630 pixels or 0.091 of the square. The tolerance of 0.02 leaves room for that.
    for (auto& c : cases) {
        img.fillMethod = c.method;
        img.fillAmount = c.fill;
        screen.Clear();
        ui->Draw(screen.Renderer(), 540, 960);
        int lit = screen.CountDiffering(170, 380, 370, 580, Color::Black());
        EXPECT_NEAR(lit / 40000.f, c.fill, 0.02f) << static_cast<int>(c.method) << " " << c.fill;
    }
    // A radial fill of a quarter, clockwise from the top, covers the top right.
    img.fillMethod = UIImage::FillMethod::Radial360;
    img.fillAmount = 0.25f;
    screen.Clear();
    ui->Draw(screen.Renderer(), 540, 960);
    // The probes lie 50 pixels from the centre (270, 480) in three quarters. A fill running the
    // other way would light the second, and one starting from the right would light the third.
    EXPECT_GT(screen.PixelAtScreen({320, 530}).r, 0.5f);
    EXPECT_LT(screen.PixelAtScreen({220, 530}).r, 0.5f);
    EXPECT_LT(screen.PixelAtScreen({320, 430}).r, 0.5f);
}

// A negative scale turns an image over, as a mirrored arrow needs: it is drawn
// reflected (not dropped), hit tests find it, and a caption under it stays readable.
TEST_F(WidgetTest, NegativeScalesDrawImagesMirrored) {
    Offscreen screen(540, 960);
    // Left half red, right half green; top row blue for the vertical case.
    auto tex = Texture::Generate(8, 8, [](float u, float v) {
        if (v < 0.25f) return Color(0, 0, 1, 1);
        return u < 0.5f ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1);
    });
    // Nearest sampling keeps the colour borders hard, so a probe near one reads a pure colour and
    // not a blend.
    tex->filter = TextureFilter::Nearest;
    struct Case {
        const char* name;
        Vec2 scale;
        UIImage::Type type;
        bool leftRed;
        int blue; // the blue row: 1 at the top, -1 at the bottom, 0 too thin to probe (a slice border)
    } cases[] = {
        {"upright", {1, 1}, UIImage::Type::Simple, true, 1},
        {"mirrored", {-1, 1}, UIImage::Type::Simple, false, 1},
        {"upside down", {1, -1}, UIImage::Type::Simple, true, -1},
        {"turned", {-1, -1}, UIImage::Type::Simple, false, -1},
        {"mirrored sliced", {-1, 1}, UIImage::Type::Sliced, false, 0},
    };
    auto& go = Rect_("Arrow", {0.5f, 0.5f}, {0, 0}, {400, 400});
    auto& img = go.AddComponent<UIImage>();
    img.texture = tex;
    // The borders are as thick as the blue band, two texels of eight, so in the sliced case the
    // band stays inside a thin edge while the red and green halves still stretch.
    img.border = {2, 2, 2, 2};
    int clicks = 0;
    auto& button = go.AddComponent<UIButton>();
    button.onClick.Add([&clicks] { ++clicks; });
    for (auto& c : cases) {
        go.SetLocalScale(c.scale);
        img.type = c.type;
        screen.Clear();
        ui->Draw(screen.Renderer(), 540, 960);
        // The image spans 170..370 by 380..580 (bottom-left origin).
        Color left = screen.PixelAtScreen({200, 460}), right = screen.PixelAtScreen({340, 460});
        // The blue band is a quarter of 200 pixels, 530 to 580 upright and 380 to 430 upside down.
        // Height 460 is clear of both, so these probes see red or green in each case.
        EXPECT_GT((c.leftRed ? left : right).r, 0.8f) << c.name;
        EXPECT_GT((c.leftRed ? right : left).g, 0.8f) << c.name;
        if (c.blue) {
            EXPECT_GT(screen.PixelAtScreen({270, c.blue > 0 ? 565.f : 395.f}).b, 0.8f) << c.name;
        }
        // The counter runs on through the cases, so each one checks for a single click more.
        int before = clicks;
        Tap({270, 480});
        EXPECT_EQ(clicks, before + 1) << c.name;
    }
    // A caption on a mirrored object is drawn, and not turned over.
    auto& label = Rect_("Label", {0.5f, 0.5f}, {0, 300}, {400, 120});
    auto& text = label.AddComponent<UIText>();
    text.text = "TAP";
    text.fontSize = 80;
    // Hidden, so that the whole-screen comparison below sees the caption alone.
    go.SetActive(false);
    auto drawn = [&](Vec2 scale) {
        label.SetLocalScale(scale);
        screen.Clear();
        ui->Draw(screen.Renderer(), 540, 960);
        return screen.Pixels();
    };
    auto upright = drawn({1, 1});
    // Two empty screens would also be equal, so the caption must first be shown to draw something.
    // Its box is 600 to 660 from the bottom; the rows here count from the top, which gives 300 to
    // 360.
    ASSERT_GT(screen.CountDiffering(170, 300, 370, 360, Color::Black()), 50);
    EXPECT_TRUE(drawn({-1, 1}) == upright);
}

TEST_F(WidgetTest, KeyedTextsFollowTheResolver) {
    // The resolver is shared by the texts of the whole program, and the one set below refers to a
    // local string. It has to be put back before this test returns, or a later text would call
    // into a dead variable.
    auto old = UIText::resolver;
    std::string lang = "en";
    UIText::resolver = [&](const std::string& k) { return lang + ":" + k; };
    auto& t = Rect_("T", {0.5f, 0.5f}, {0, 0}, {100, 50}).AddComponent<UIText>();
    t.SetKey("play");
    EXPECT_EQ(t.text, "en:play");
    lang = "zh";
    // The text was resolved when the key was set, so a change of language has to be passed on by a
    // refresh.
    ui->RefreshTexts();
    EXPECT_EQ(t.text, "zh:play");
    UIText::resolver = old;
}

TEST_F(WidgetTest, VisibleElementsListWhatAPlayerCanSeeAndPress) {
    int clicks = 0;
    auto& b = Button("PlayButton", {0, 0}, {200, 100}, clicks);
    auto& label = world.CreateObject("Label", &b.gameObject());
    label.AddComponent<RectTransform>().Stretch();
    label.AddComponent<UIText>().text = "PLAY";
    auto& hidden = Button("Hidden", {0, 0}, {100, 100}, clicks);
    hidden.gameObject().SetActive(false);
    // 2000 units are 1000 pixels right of the centre, well past the 540-pixel screen: active, but
    // not visible.
    Button("OffScreen", {2000, 0}, {100, 100}, clicks);
    auto elements = ui->VisibleElements();
    // The button and its caption are separate entries: the button takes its label from the text
    // inside it, and the caption follows as an element that cannot be pressed. The check is fatal
    // because the lines below index both.
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].path, "Canvas/PlayButton");
    EXPECT_EQ(elements[0].label, "PLAY");
    EXPECT_TRUE(elements[0].interactable);
    EXPECT_EQ(elements[1].label, "PLAY");
    EXPECT_FALSE(elements[1].interactable);
}

} // namespace
