/*
 * Checks where the layout classes put their children and how they react to input: a Page splitting
 * rows by weight, a Section placing columns, slots, siblings and title inside its margins, a
 * PageSelector's buttons and delegate, an Overlay's content area and click-outside hiding, and the
 * About panel. The Layout fixture fixes the metrics at a 360-pixel design height, so the expected
 * pixels follow from those margins and fonts. Box and SelectorSpy are small helpers that only
 * record what a test needs to observe.
 */
#include "UiTestSupport.h"

#include "UI/Controls/Slider/SliderContainer.h"
#include "UI/Overlays/AboutOverlay.h"
#include "UI/Page.h"
#include "UI/PageSelector.h"
#include "UI/Section.h"

#include "BrimvaleProduct.h"
#include "ProductData.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace
{
// A container that only has bounds; enough to be placed.
class Box : public UIContainer
{
public:
    // Box passes nullptr and an empty name to UIContainer. It counts setMainColor calls so a test
    // can tell whether recolouring reached it.
    Box() : UIContainer(nullptr, "") {}
    void attach(juce::AudioProcessorValueTreeState&) override {}
    void setMainColor(juce::Colour c) override
    {
        UIContainer::setMainColor(c);
        ++colourCalls;
    }
    int colourCalls = 0;
};

class Layout : public testing::Test
{
protected:
    // Metrics are global. SetUp sets 360 with no keyboard or page-selector bands, and TearDown
    // puts back 330, the value the Metrics tests also restore.
    void SetUp() override { CommonLookAndFeel::initValues(360.0f, false, false); }
    void TearDown() override { CommonLookAndFeel::initValues(330.0f, false, false); }
};
} // namespace

TEST_F(Layout, PageSplitsRowsByWeight)
{
    Section kick({}, "KICK", Korven::blue);
    Section ducker({}, "DUCKER", Korven::orange);
    Section strip({}, "", Korven::blue, {}, true, false);
    // Row 0 holds weights 2 and 1 (width 3) at height 1, and row 1 holds the strip at height 0.35,
    // so the total is 1.35. At 800 x 270: kick gets 800 * 2/3 = 533, ducker 266 at x 533, row 0 is
    // 270 / 1.35 = 200 high, and the strip 70.
    Page page({{&kick, 2.0f, 0, 1.0f}, {&ducker, 1.0f, 0, 1.0f}, {&strip, 3.0f, 1, 0.35f}}, "");
    EXPECT_FLOAT_EQ(page.getMaxRowWidth(), 3.0f);
    EXPECT_FLOAT_EQ(page.getTotalHeight(), 1.35f);
    page.setSize(800, 270);
    EXPECT_EQ(kick.getBounds(), juce::Rectangle<int>(0, 0, 533, 200));
    EXPECT_EQ(ducker.getBounds(), juce::Rectangle<int>(533, 0, 266, 200));
    EXPECT_EQ(strip.getBounds(), juce::Rectangle<int>(0, 200, 800, 70));
}

TEST_F(Layout, SectionColumnsSlotsMarginsAndTitle)
{
    // Margins at 360 without bands: horizontal (top/bottom) 1.986 -> 1, vertical (sides) 3.97 -> 3.
    Box a, b, c, d;
    // Two columns: slots 1 and 2 with column weight 1, then slot 3 with weight 2. The sibling map
    // makes control 4 share slot 3, so containsParam accepts 4 although no slot names it.
    Section section({{{{1, 1.0f, 0.0f, 1.0f}, {2, 1.0f, 1.0f, 0.5f}}, 1.0f}, {{{3, 3.0f, 0.0f, 1.0f}}, 2.0f}},
                    "kick", Korven::blue, {{3, {4}}});
    EXPECT_EQ(section.getParams(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(section.getSiblings(), (std::vector<int>{4}));
    EXPECT_TRUE(section.containsParam(4));
    EXPECT_FALSE(section.containsParam(5));
    EXPECT_EQ(section.getTitleLabel().getText(), "KICK");
    section.addControl(1, &a);
    section.addControl(2, &b);
    section.addControl(3, &c);
    section.addControl(4, &d);
    section.initControls();
    // The sibling starts hidden and takes the section's colour once initControls runs.
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.getMainColor(), Korven::blue);

    section.setSize(306, 200);
    const auto content = section.getContentArea();
    // A width of 306 minus side margins of 3 each gives 300. A height of 200 minus top and bottom
    // margins of 1 each gives 198.
    EXPECT_EQ(content, juce::Rectangle<int>(3, 1, 300, 198));
    const float title = CommonLookAndFeel::getTitleFont().getHeight() * 1.1f;
    EXPECT_NEAR(section.getTitleHeight(), title, 1e-4);
    // Tallest column: 1 + 1 + 1 = 3 row units; column units 300 / 3.
    const float rowUnit = (198.0f - title) / 3.0f;
    EXPECT_EQ(a.getBounds(),
              juce::Rectangle<int>(3, static_cast<int>(title + 1.0f), 101, static_cast<int>(rowUnit + 1.0f)));
    // Slot 2: one unit of space before it, half the column width, aligned left.
    EXPECT_EQ(b.getBounds(), juce::Rectangle<int>(3, static_cast<int>(title + 1.0f + 2.0f * rowUnit), 51,
                                                  static_cast<int>(rowUnit + 1.0f)));
    EXPECT_EQ(c.getBounds(), juce::Rectangle<int>(103, static_cast<int>(title + 1.0f), 201,
                                                  static_cast<int>(3.0f * rowUnit + 1.0f)));
    // A sibling shares its slot.
    EXPECT_EQ(d.getBounds(), c.getBounds());

    // Recolouring skips the excepted ids.
    const int before = a.colourCalls;
    // Id 1 is excepted, so Box a gets no setMainColor call, while slot 3 and its sibling 4 both
    // turn red.
    section.setColor(Korven::red, {1});
    EXPECT_EQ(a.colourCalls, before);
    EXPECT_EQ(c.getMainColor(), Korven::red);
    EXPECT_EQ(d.getMainColor(), Korven::red);
}

TEST_F(Layout, HiddenTitleStartsAtTheContentTopAndAMissingControlLeavesItsSlotEmpty)
{
    Box a;
    Section strip({{{{7, 1.0f, 0.0f, 1.0f}}, 1.0f}}, "", Korven::blue, {}, true, false);
    EXPECT_FALSE(strip.getTitleLabel().isVisible());
    strip.addControl(7, &a);
    strip.setSize(100, 50);
    EXPECT_FLOAT_EQ(strip.getTitleHeight(), 0.0f);
    // With the title hidden, its height is 0 and the first control sits right at the top margin, y
    // 1.
    EXPECT_EQ(a.getY(), 1);

    // A design that names a control the window lacks lays out the rest instead of throwing into the
    // host from a resize.
    Section missing({{{{8, 1.0f, 0.0f, 1.0f}}, 1.0f}}, "X", Korven::blue);
    // No control was added for id 8.
    EXPECT_NO_THROW(missing.setSize(100, 50));
}

namespace
{
struct SelectorSpy : PageSelectorDelegate
{
    void onPageSelected(int index) override { selected.push_back(index); }
    std::vector<int> selected;
};
} // namespace

TEST_F(Layout, PageSelectorButtons)
{
    SelectorSpy spy;
    PageSelector selector(&spy);
    selector.setSize(302, 27);
    selector.init({"ONE", "TWO", "THREE"}, 1);
    ASSERT_EQ(selector.getButtonCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(selector.getButton(i).getBounds(), juce::Rectangle<int>(1 + 100 * i, 1, 100, 25));
    EXPECT_TRUE(selector.getButton(1).getToggleState());
    EXPECT_TRUE(spy.selected.empty());
    selector.getButton(2).triggerClick();
    // The delegate is checked only after pumping messages, so the test does not rely on the click
    // being reported synchronously.
    pumpMessages();
    EXPECT_EQ(spy.selected, (std::vector<int>{2}));
    EXPECT_TRUE(selector.getButton(2).getToggleState());
    EXPECT_FALSE(selector.getButton(1).getToggleState());
    // Tiny strips give empty buttons rather than negative ones.
    selector.setSize(2, 2);
    EXPECT_EQ(selector.getButton(0).getWidth(), 0);
    EXPECT_EQ(selector.getButton(0).getHeight(), 0);
}

TEST_F(Layout, OverlayContentAndClickOutside)
{
    Overlay overlay;
    overlay.setSize(790, 295);
    // At 790 x 295 the content is inset by 15 at the sides and 2 at the top and bottom.
    EXPECT_EQ(overlay.getContent(), juce::Rectangle<int>(15, 2, 760, 291));
    overlay.setVisible(true);
    click(overlay, {100.0f, 100.0f});
    EXPECT_TRUE(overlay.isVisible());
    // x 5 lies left of the content's x 15, so this click counts as outside and hides the overlay;
    // the click at x 100 fell inside.
    click(overlay, {5.0f, 100.0f});
    EXPECT_FALSE(overlay.isVisible());
}

TEST_F(Layout, AboutPanel)
{
    auto logo = juce::XmlDocument::parse(
        juce::String::fromUTF8(ProductData::BrimvaleLogo_svg, ProductData::BrimvaleLogo_svgSize));
    AboutOverlay about(logo.get(), {}, brimvaleProduct());
    about.setSize(790, 295);
    EXPECT_EQ(about.getNameLabel().getText(), "KORVEN Brimvale");
    EXPECT_EQ(about.getVersionLabel().getText(), "version " BRIMVALE_PROJECT_VERSION);
    ASSERT_NE(about.getLogo(), nullptr);
    // The logo side is 0.18 * 295 = 53.1, truncated to 53. The logo is centred horizontally at the
    // content top, with the name label directly below it. The version label sits a further 291 / 8
    // - 8 = 28 lower.
    const int d = static_cast<int>(0.18f * 295.0f);
    const auto content = about.getContent();
    EXPECT_EQ(about.getLogo()->getBounds(),
              juce::Rectangle<int>(content.getX() + (content.getWidth() - d) / 2, content.getY(), d, d));
    EXPECT_EQ(about.getNameLabel().getY(), content.getY() + d);
    EXPECT_EQ(about.getVersionLabel().getY(), content.getY() + d + content.getHeight() / 8 - 8);
    EXPECT_EQ(about.getLink().getURL().toString(false), "https://korven.audio");
    // No logo at all is tolerated.
    AboutOverlay bare(nullptr, {}, brimvaleProduct());
    bare.setSize(400, 200);
    EXPECT_EQ(bare.getLogo(), nullptr);
    // The finished panel is saved as an image named "about-panel".
    snapshot(about, "about-panel");
}
