/*
 * Cuts the line at each blank and drops pieces left empty by trimming, so padding adds no fields.
 */
#include "ide/documents/core/base/textlines.h"

#include "platform/textkit.h"

namespace qvx {

std::vector<std::string_view> BlankFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::string_view piece : splitAt(line, ' ')) {
        piece = trimControls(piece);
        if (!piece.empty())
            fields.push_back(piece);
    }
    return fields;
}

} // namespace qvx
