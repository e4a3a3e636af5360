// Pictures of the whole window for a person to look at (written to the build's ui-snapshots):
// three sizes, the preset browser, the control editor and the about panel.

#include "EditorTestSupport.h"

#include "UI/Page.h"
#include "UI/Section.h"

using namespace edtest;

TEST(WindowSnapshots, WholeWindowAtThreeSizesAndWithEachOverlay)
{
    clearUserPresets();
    PresetProcessor processor;
    std::unique_ptr<BrimvaleEditor> editor(openEditor(processor));
    editor->savePresetAs("Warehouse", {});
    editor->refresh();

    struct Size
    {
        int w, h;
    };
    for (const Size s : {Size{632, 264}, Size{790, 330}, Size{1185, 495}})
    {
        editor->setSize(s.w, s.h);
        const auto image =
            uitest::snapshot(*editor, "window-" + std::to_string(s.w) + "x" + std::to_string(s.h));
        // The KICK section's blue and the DUCKER's orange are both on the picture.
        auto* design = dynamic_cast<BrimvaleDesign*>(&editor->getDesign());
        EXPECT_GT(uitest::coverage(image,
                                   design->kickSection->getBoundsInParent() + design->page->getPosition(),
                                   Korven::blue),
                  0.01f);
        EXPECT_GT(uitest::coverage(image,
                                   design->duckerSection->getBoundsInParent() + design->page->getPosition(),
                                   Korven::orange),
                  0.01f);
    }

    editor->setSize(790, 330);
    auto* header = editor->getHeader();
    header->onPresetClick();
    const auto browser = uitest::snapshot(*editor, "window-browser");
    header->onPresetClick();

    auto* decay = editor->getControl(27);
    uitest::click(*decay, decay->getLocalBounds().getCentre().toFloat(), uitest::Button::right);
    ASSERT_TRUE(editor->getControlEditor().isVisible());
    const auto controlEditor = uitest::snapshot(*editor, "window-control-editor");
    editor->getControlEditor().setVisible(false);

    header->onLogoClick();
    const auto about = uitest::snapshot(*editor, "window-about");
    EXPECT_TRUE(header->getAboutOverlay().isVisible());

    // Each overlay changes the picture where it covers the pages.
    const auto middle = juce::Rectangle<int>(300, 150, 190, 60);
    EXPECT_GT(uitest::coverage(controlEditor, middle, Korven::blue.darker(2.0f)), 0.2f);
    EXPECT_GT(uitest::coverage(browser, {60, 100, 100, 30}, Korven::blue.darker(2.0f)) +
                  uitest::coverage(browser, {60, 100, 100, 30}, Korven::background.brighter(0.04f)),
              0.2f);
}
