#include "LookAndFeel/CommonLookAndFeel.h"
#include "LookAndFeel/Korven.h"
#include "UI/Controls/Icons/IconPath.h"

#include "FontData.h"
#include "ProductData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace
{
struct MetricsCase
{
    float initialHeight;
    bool keyboard;
    bool pageSelector;
    float currentHeight;
    // expected
    float lineWidth;
    float rectLineWidth;
    float horizontalMargin;
    float verticalMargin;
    float header;
    float pageSelectorHeight;
    float keyboardHeight;
    float fontHeight;
};

// Names each case in test output (and in ctest's test list).
void PrintTo(const MetricsCase& c, std::ostream* os)
{
    *os << "height " << c.currentHeight << " of " << c.initialHeight << (c.keyboard ? ", keyboard" : "")
        << (c.pageSelector ? ", page selector" : "");
}

class Metrics : public testing::TestWithParam<MetricsCase>
{
protected:
    void TearDown() override { CommonLookAndFeel::initValues(330.0f, false, false); }
};
} // namespace

TEST_P(Metrics, FollowTheWindowHeightWithTheirFloors)
{
    const auto& c = GetParam();
    CommonLookAndFeel::initValues(c.initialHeight, c.keyboard, c.pageSelector);
    CommonLookAndFeel::setCurrentWindowHeight(c.currentHeight);
    EXPECT_NEAR(CommonLookAndFeel::getLineWidth(), c.lineWidth, 1e-3);
    EXPECT_NEAR(CommonLookAndFeel::getRectLineWidth(), c.rectLineWidth, 1e-3);
    EXPECT_NEAR(CommonLookAndFeel::getHorizontalMargin(), c.horizontalMargin, 1e-3);
    EXPECT_NEAR(CommonLookAndFeel::getVerticalMargin(), c.verticalMargin, 1e-3);
    EXPECT_NEAR(CommonLookAndFeel::getHeaderHeight(), c.header, 1e-3);
    EXPECT_NEAR(CommonLookAndFeel::getPageSelectorHeight(), c.pageSelectorHeight, 1e-3);
    EXPECT_NEAR(CommonLookAndFeel::getKeyboardHeight(), c.keyboardHeight, 1e-3);
    EXPECT_NEAR(CommonLookAndFeel::getValueFont().getHeight(), c.fontHeight, 1e-2);
    EXPECT_NEAR(CommonLookAndFeel::getTitleFont().getHeight(), 1.5f * c.fontHeight, 1e-2);
}

// 360 without bands: k = 1 and the plug-in ratio is 325/360, so the line is 1.354, the margin 1.986
// and the font 18.06. The product's 330-pixel design keeps the ratio (k cancels): line 1.2413,
// margin 1.8206, font 16.551. Doubling the height doubles font, header and (above the floors) lines
// and margins; small windows hit the floors (line 1, rect line 0.5, margins 1 and 2). A page
// selector and a keyboard take their bands out of the ratio: 250/360.
INSTANTIATE_TEST_SUITE_P(
    Heights, Metrics,
    testing::Values(
        MetricsCase{360, false, false, 360, 1.3542f, 0.6771f, 1.9861f, 3.9722f, 35.0f, 0.0f, 0.0f, 18.0556f},
        MetricsCase{360, false, false, 720, 2.7083f, 1.3542f, 3.9722f, 7.9444f, 70.0f, 0.0f, 0.0f, 36.1111f},
        MetricsCase{330, false, false, 330, 1.2413f, 0.6207f, 1.8206f, 3.6412f, 32.0833f, 0.0f, 0.0f,
                    16.5509f},
        MetricsCase{330, false, false, 264, 1.0f, 0.5f, 1.4565f, 2.9130f, 25.6667f, 0.0f, 0.0f, 13.2407f},
        MetricsCase{330, false, false, 150, 1.0f, 0.5f, 1.0f, 2.0f, 14.5833f, 0.0f, 0.0f, 7.5231f},
        MetricsCase{360, true, true, 360, 1.0417f, 0.5208f, 1.5278f, 3.0556f, 35.0f, 25.0f, 50.0f,
                    13.8889f}));

TEST(Palette, ColoursAreOpaqueAndExact)
{
    EXPECT_EQ(Korven::blue, juce::Colour(0, 184, 248));
    EXPECT_EQ(Korven::orange, juce::Colour(255, 166, 0));
    EXPECT_EQ(Korven::background, juce::Colour(29, 29, 29));
    EXPECT_EQ(Korven::white, juce::Colour(238, 226, 223));
    for (auto c : {Korven::blue, Korven::orange, Korven::yellow, Korven::green, Korven::red, Korven::mauve,
                   Korven::background, Korven::white, Korven::blackScreen})
        EXPECT_EQ(c.getAlpha(), 255);
}

TEST(Fonts, AreOswaldFromTheEmbeddedData)
{
    EXPECT_EQ(Korven::getFontLight().getTypefaceName(), "Oswald");
    EXPECT_EQ(Korven::getFontBold().getTypefaceName(), "Oswald");
    EXPECT_NE(Korven::getFontLight().getTypefaceStyle(), Korven::getFontBold().getTypefaceStyle());
    EXPECT_EQ(CommonLookAndFeel::getValueFont().getTypefaceName(), "Oswald");
    // A default font drawn through one of our looks comes out in Oswald as well.
    CommonLookAndFeel look;
    EXPECT_EQ(look.getTypefaceForFont(juce::Font(12.0f))->getName(), "Oswald");
}

TEST(FontData, NamedResourcesAndTheirFiles)
{
    struct Row
    {
        const char* name;
        const char* file;
    };
    for (auto row :
         {Row{"USER_png", "USER.png"}, Row{"OswaldBold_ttf", "Oswald-Bold.ttf"},
          Row{"OswaldExtraLight_ttf", "Oswald-ExtraLight.ttf"}, Row{"OswaldLight_ttf", "Oswald-Light.ttf"},
          Row{"OswaldRegular_ttf", "Oswald-Regular.ttf"}})
    {
        int size = 0;
        EXPECT_NE(FontData::getNamedResource(row.name, size), nullptr) << row.name;
        EXPECT_GT(size, 0) << row.name;
        EXPECT_STREQ(FontData::getNamedResourceOriginalFilename(row.name), row.file);
    }
    for (const char* bad : {"Nothing_here", ""})
    {
        int size = 7;
        EXPECT_EQ(FontData::getNamedResource(bad, size), nullptr);
        EXPECT_EQ(size, 0);
    }

    // USER.png is a picture; the maker's logo, which the product brings, an SVG drawing with a
    // 400 x 400 view box.
    auto svg = juce::XmlDocument::parse(
        juce::String::fromUTF8(ProductData::KORVEN_svg, ProductData::KORVEN_svgSize));
    ASSERT_NE(svg, nullptr);
    EXPECT_EQ(svg->getStringAttribute("viewBox"), "0 0 400 400");
    EXPECT_NE(juce::Drawable::createFromSVG(*svg), nullptr);
    EXPECT_TRUE(juce::ImageFileFormat::loadFrom(FontData::USER_png, FontData::USER_pngSize).isValid());
}

TEST(Icons, DrawInsideTheirBox)
{
    UndoPath undo;
    DicePath dice;
    StarPath star;
    WebUrlPath web;
    const juce::Rectangle<float> box(0.0f, 0.0f, 100.0f, 50.0f);
    for (IconPath* icon : std::initializer_list<IconPath*>{&undo, &dice, &star, &web})
    {
        const auto bounds = icon->path(0.0f, 0.0f, 100.0f, 50.0f).getBounds();
        EXPECT_FALSE(bounds.isEmpty());
        EXPECT_TRUE(box.contains(bounds));
    }
    // The die is a rounded square of side 0.64h centred in the box; the star's outer radius
    // is 0.35h around (0.5h, 0.5h), first point up.
    const auto dieBounds = dice.path(0.0f, 0.0f, 100.0f, 50.0f).getBounds();
    EXPECT_NEAR(dieBounds.getWidth(), 32.0f, 0.01f);
    EXPECT_NEAR(dieBounds.getCentreX(), 50.0f, 0.01f);
    const auto starBounds = star.path(0.0f, 0.0f, 100.0f, 50.0f).getBounds();
    EXPECT_NEAR(starBounds.getY(), 25.0f - 17.5f, 0.01f);
    EXPECT_NEAR(starBounds.getCentreX(), 25.0f, 0.01f);
    // The undo arrow's tip is at (0.5w - 0.2h, 0.3h).
    const auto undoBounds = undo.path(0.0f, 0.0f, 100.0f, 50.0f).getBounds();
    EXPECT_NEAR(undoBounds.getX(), 40.0f, 0.01f);
    EXPECT_NEAR(undoBounds.getBottom(), 35.0f, 0.01f);
}
