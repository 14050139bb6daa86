// The code folding settings of an editor control. Every setter tells the control what kind of
// change it was: kLookChanged for the glyphs and the line colour, kEnabledChanged for Enabled
// (only when it changes).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/color.h"

namespace qvx {

// An image the view registered and resolves when it paints; the core never looks inside.
// 0 is no image.
using ImageRef = std::intptr_t;

class CodeFolding {
public:
    static constexpr int kLookChanged = 1;
    static constexpr int kEnabledChanged = 2;

    explicit CodeFolding(std::function<void(int kind)> onChange = {})
        : m_onChange(std::move(onChange))
    {
    }
    CodeFolding(const CodeFolding &) = delete;
    CodeFolding &operator=(const CodeFolding &) = delete;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled)
    {
        if (enabled == m_enabled)
            return;
        m_enabled = enabled;
        notify(kEnabledChanged);
    }
    Color LineColor() const { return m_lineColor; }
    void SetLineColor(Color color)
    {
        m_lineColor = color;
        notify(kLookChanged);
    }
    ImageRef ExpandGlyph() const { return m_expandGlyph; }
    void SetExpandGlyph(ImageRef glyph)
    {
        m_expandGlyph = glyph;
        notify(kLookChanged);
    }
    ImageRef CollapsedGlyph() const { return m_collapsedGlyph; }
    void SetCollapsedGlyph(ImageRef glyph)
    {
        m_collapsedGlyph = glyph;
        notify(kLookChanged);
    }

    // Copies Enabled and LineColor; the glyphs stay.
    void Assign(const CodeFolding &other)
    {
        SetEnabled(other.m_enabled);
        SetLineColor(other.m_lineColor);
    }

private:
    void notify(int kind)
    {
        if (m_onChange)
            m_onChange(kind);
    }

    std::function<void(int kind)> m_onChange;
    bool m_enabled = false;
    Color m_lineColor = colors::gray;
    ImageRef m_expandGlyph = 0;
    ImageRef m_collapsedGlyph = 0;
};

} // namespace qvx
