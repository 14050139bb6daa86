/*
 * Turns a Color into a QColor by one of three ways: no color, a system color looked up in a
 * palette, or plain red, green and blue. System colors go through paletteEntry, which names a
 * palette group and role, so the result follows the palette passed in and not a fixed value.
 */
#include "ui/qtcolor.h"

#include <QGuiApplication>

namespace qvx {

namespace {

struct PaletteEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Where the palette has no role of its own for a color, the nearest one is shared: ScrollBar is
// drawn like ButtonFace. Inactive captions use the same roles as active ones, but from the
// Inactive group.
PaletteEntry paletteEntry(SystemColor color)
{
    using P = QPalette;
    switch (color) {
    case SystemColor::Window:
        return {P::Active, P::Base};
    case SystemColor::WindowText:
        return {P::Active, P::Text};
    case SystemColor::ButtonFace:
    case SystemColor::ScrollBar:
        return {P::Active, P::Button};
    case SystemColor::ButtonText:
        return {P::Active, P::ButtonText};
    case SystemColor::ButtonShadow:
    case SystemColor::AppWorkSpace:
        return {P::Active, P::Dark};
    case SystemColor::ButtonHighlight:
        return {P::Active, P::Light};
    case SystemColor::Light3D:
        return {P::Active, P::Midlight};
    case SystemColor::DarkShadow3D:
    case SystemColor::WindowFrame:
        return {P::Active, P::Shadow};
    case SystemColor::Highlight:
    case SystemColor::MenuHighlight:
    case SystemColor::ActiveCaption:
    case SystemColor::GradientActiveCaption:
        return {P::Active, P::Highlight};
    case SystemColor::HighlightText:
    case SystemColor::CaptionText:
        return {P::Active, P::HighlightedText};
    case SystemColor::InactiveCaption:
    case SystemColor::GradientInactiveCaption:
        return {P::Inactive, P::Highlight};
    case SystemColor::InactiveCaptionText:
        return {P::Inactive, P::HighlightedText};
    case SystemColor::GrayText:
        return {P::Disabled, P::Text};
    case SystemColor::InfoText:
        return {P::Active, P::ToolTipText};
    case SystemColor::InfoBackground:
        return {P::Active, P::ToolTipBase};
    case SystemColor::HotLight:
        return {P::Active, P::Link};
    case SystemColor::MenuText:
        return {P::Active, P::WindowText};
    // Listed although they only lead to the common return, so that the choice of Window for them
    // is explicit.
    case SystemColor::Menu:
    case SystemColor::MenuBar:
    case SystemColor::Background:
    case SystemColor::ActiveBorder:
    case SystemColor::InactiveBorder:
        break;
    }
    return {P::Active, P::Window}; // and any index we do not know
}

} // namespace

QColor toQColor(Color color, const QPalette &palette)
{
    // A default-constructed QColor is invalid, so callers can tell "no color" from black with
    // isValid().
    if (color.isNone())
        return QColor();
    if (color.isSystem()) {
        const PaletteEntry entry = paletteEntry(color.systemColor());
        return palette.color(entry.group, entry.role);
    }
    return QColor(color.red(), color.green(), color.blue());
}

QColor toQColor(Color color)
{
    // The application palette is read at each call, so a changed palette shows in the next
    // conversion. A widget with its own palette needs the other overload.
    return toQColor(color, QGuiApplication::palette());
}

} // namespace qvx
