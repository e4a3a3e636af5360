/*
 * Builds a strip of toggle tags from a list of category names and keeps the lower-cased names of
 * the switched-on tags in selectedCategories. setCategories rebuilds the buttons and lays them
 * out. selectCategories and highlightCategories then match each tag by lowering its upper-case
 * label, so they only find names passed in lower case. A click runs updateToggleState, which edits
 * the selection and hands the whole list to the delegate.
 */
#include "CategoriesSelector.h"

#include "LookAndFeel/Korven.h"

#include <algorithm>

// Each tag still points at the member look, so the pointer is cleared before the buttons and look
// are destroyed.
CategoriesSelector::~CategoriesSelector()
{
    for (auto& b : buttons)
        b->setLookAndFeel(nullptr);
}

void CategoriesSelector::setCategories(std::vector<juce::String> categories)
{
    // Old tags are detached from look before clear() destroys them; the stored selection is left
    // as it was.
    for (auto& b : buttons)
        b->setLookAndFeel(nullptr);
    buttons.clear();
    for (const auto& category : categories)
    {
        auto button = std::make_unique<juce::ToggleButton>(category.toUpperCase());
        button->setColour(juce::TextButton::buttonColourId, Korven::background.brighter(0.04f));
        button->setColour(juce::TextButton::buttonOnColourId, Korven::blue);
        button->setColour(juce::TextButton::textColourOnId, juce::Colours::transparentBlack);
        button->setLookAndFeel(&look);
        auto* raw = button.get();
        // raw stays valid as long as the button lives in buttons; clearing the vector destroys the
        // button and this callback together.
        button->onClick = [this, category, raw] { updateToggleState(category, raw); };
        addAndMakeVisible(*button);
        buttons.push_back(std::move(button));
    }
    // Lays out the new tags at once, without waiting for a size change.
    resized();
}

void CategoriesSelector::selectCategories(std::vector<juce::String> categories)
{
    for (auto& b : buttons)
    {
        const auto text = b->getButtonText().toLowerCase();
        // The label was upper-cased, so lowering it again makes the tag BASS match only "bass".
        const bool on = std::find(categories.begin(), categories.end(), text) != categories.end();
        b->setToggleState(on, juce::dontSendNotification);
    }
    // Stores the list exactly as given, whereas a click stores the lower-cased key.
    selectedCategories = std::move(categories);
}

void CategoriesSelector::highlightCategories(std::vector<juce::String> categories)
{
    for (auto& b : buttons)
    {
        const auto text = b->getButtonText().toLowerCase();
        const bool listed = std::find(categories.begin(), categories.end(), text) != categories.end();
        // Only the text colour used while on changes, white for listed tags and transparent
        // otherwise, so the toggle states are untouched.
        b->setColour(juce::TextButton::textColourOnId,
                     listed ? juce::Colours::white : juce::Colours::transparentBlack);
    }
}

void CategoriesSelector::updateToggleState(juce::String category, juce::ToggleButton* button)
{
    const auto key = category.toLowerCase();
    // The toggle has already flipped when onClick runs, so on means just selected; erase-remove
    // drops every copy of the key.
    if (button->getToggleState())
        selectedCategories.push_back(key);
    else
        selectedCategories.erase(std::remove(selectedCategories.begin(), selectedCategories.end(), key),
                                 selectedCategories.end());
    if (delegate != nullptr)
        delegate->onSelectedCategoriesChanged(selectedCategories);
}

void CategoriesSelector::resized()
{
    lastBounds = getLocalBounds();
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    if (buttons.empty())
        return;

    // Each tag's width share is its label length plus one: PAD and BASS weigh 4 and 5, so in 180
    // pixels they get 80 and 100.
    if (singleRow)
    {
        float total = 0.0f;
        for (auto& b : buttons)
            total += static_cast<float>(b->getButtonText().length() + 1);
        float x = 0.0f;
        for (auto& b : buttons)
        {
            const float w = W * static_cast<float>(b->getButtonText().length() + 1) / total;
            b->setBounds(static_cast<int>(x), 0, static_cast<int>(w), static_cast<int>(H));
            x += w;
        }
        return;
    }

    // Flow the tags into rows, then centre every row and share the height between the rows.
    std::vector<std::vector<std::pair<juce::ToggleButton*, float>>> rows(1);
    float x = 0.0f;
    for (auto& b : buttons)
    {
        // Width is (length + 1) / 9.5 of a third of W: with W = 300, PAD gets 4 / 9.5 × 100 ≈ 42.
        // A new row starts only if the current one already holds a tag, so a tag wider than W
        // still gets a row to itself.
        const float w = static_cast<float>(b->getButtonText().length() + 1) / 9.5f * W / 3.0f;
        if (x + w >= W && !rows.back().empty())
        {
            rows.emplace_back();
            x = 0.0f;
        }
        rows.back().push_back({b.get(), w});
        x += w;
    }
    const float rowHeight = H / static_cast<float>(rows.size());
    for (size_t k = 0; k < rows.size(); ++k)
    {
        float used = 0.0f;
        for (auto& entry : rows[k])
            used += entry.second;
        // Centres the row; a row wider than W starts at a negative x.
        float bx = (W - used) / 2.0f;
        for (auto& entry : rows[k])
        {
            entry.first->setBounds(static_cast<int>(bx), static_cast<int>(static_cast<float>(k) * rowHeight),
                                   static_cast<int>(entry.second), static_cast<int>(rowHeight));
            bx += entry.second;
        }
    }
}
