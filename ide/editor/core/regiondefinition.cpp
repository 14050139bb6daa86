/*
 * Holds the words and the type of one kind of fold region; the constructor and the setters put
 * each text through trimBlanks before storing it.
 */
#include "ide/editor/core/regiondefinition.h"

#include "platform/textkit.h"

namespace qvx {

RegionDefinition::RegionDefinition(std::string_view identifier, std::string_view regionStart,
                                   std::string_view regionEnd, RegionType type,
                                   bool showComments)
    : m_identifier(trimBlanks(identifier)),
      m_regionStart(trimBlanks(regionStart)),
      m_regionEnd(trimBlanks(regionEnd)),
      m_type(type),
      m_showComments(showComments)
{
}

void RegionDefinition::SetIdentifier(std::string_view text)
{
    m_identifier = trimBlanks(text);
}

void RegionDefinition::SetRegionStart(std::string_view text)
{
    m_regionStart = trimBlanks(text);
}

void RegionDefinition::SetRegionEnd(std::string_view text)
{
    m_regionEnd = trimBlanks(text);
}

void RegionDefinition::Assign(const RegionDefinition &other)
{
    // No trimming is needed here, since the other definition's texts were trimmed when it took
    // them. m_showComments keeps its value, unlike with the implicit copy assignment.
    m_type = other.m_type;
    m_identifier = other.m_identifier;
    m_regionStart = other.m_regionStart;
    m_regionEnd = other.m_regionEnd;
}

} // namespace qvx
