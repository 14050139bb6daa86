/*
 * Orders two identifiers by the case rule last chosen, and throws while none is, so no comparison
 * runs on a guess.
 */
#include "watch/core/typesettings.h"

#include "platform/textkit.h"

namespace qvx::watch {

int CompareFunction::compare(std::string_view a, std::string_view b) const
{
    switch (m_mode) {
    case Mode::CaseSensitive:
        return a.compare(b);
    case Mode::CaseInsensitive:
        return compareIgnoringCase(a, b);
    case Mode::None:
        break;
    }
    throw std::logic_error(kNoCompareFunction);
}

} // namespace qvx::watch
