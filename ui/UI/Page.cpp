/*
 * Places a page's sections in rows, sizing each one by its weight against the widest row and
 * against the summed row heights.
 */
#include "Page.h"

#include "Section.h"

#include <algorithm>
#include <map>

Page::Page(std::vector<UISection> pageSections, std::string pageName)
    : sections(std::move(pageSections)), name(std::move(pageName))
{
    // A row's width weight is the sum of its sections' widths; its height weight is the height of
    // the last section listed in it.
    std::map<int, float> rowWidths;
    std::map<int, float> rowHeights;
    for (const auto& s : sections)
    {
        if (s.section != nullptr)
            addAndMakeVisible(s.section);
        rowWidths[s.row] += s.width;
        rowHeights[s.row] = s.height;
    }
    for (const auto& [row, width] : rowWidths)
        maxRowWidth = std::max(maxRowWidth, width);
    for (const auto& [row, height] : rowHeights)
        totalHeight += height;
}

void Page::resized()
{
    // Before any weights exist, layout is skipped. Take row 0 with widths 1 and 2 and height 1,
    // and row 1 with width 1 and height 2, on 300 by 300. Row 0 gets sections 100 and 200 wide and
    // 100 high; row 1 starts at y 100 and is 100 wide and 200 high.
    if (maxRowWidth <= 0.0f || totalHeight <= 0.0f)
        return;
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    float x = 0.0f;
    float y = 0.0f;
    int previousRow = 0;
    float previousHeight = 0.0f;
    for (const auto& s : sections)
    {
        if (s.row != previousRow)
        {
            y += previousHeight;
            x = 0.0f;
            previousRow = s.row;
        }
        const float width = W * s.width / maxRowWidth;
        const float height = H * s.height / totalHeight;
        // A null section still takes its share of the row, so later sections keep their places.
        if (s.section != nullptr)
            s.section->setBounds(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                                 static_cast<int>(height));
        x += width;
        previousHeight = height;
    }
}
