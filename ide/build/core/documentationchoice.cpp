#include "ide/build/core/documentationchoice.h"

#include "common/zk_dirs.h"
#include "platform/files.h"
#include "platform/inifile.h"

namespace qvx {
namespace {

constexpr std::string_view kDocumentation = "documentation";

} // namespace

DocumentationChoice ReadDocumentationChoice(const std::string &ProjectFile)
{
    const IniFile ini(ProjectFile);
    return {ini.ReadString(kDocumentation, "template", GetVircDir() + "template_sdd.rtf"),
            ini.ReadString(kDocumentation, "output", ChangeExtRelative(ProjectFile, ".rtf"))};
}

void WriteDocumentationChoice(const std::string &ProjectFile, const DocumentationChoice &choice)
{
    // A project opened without a project file keeps none: the choice is used, not stored.
    if (!fileExists(ProjectFile))
        return;
    IniFile ini(ProjectFile);
    ini.WriteString(kDocumentation, "template", choice.templateFile);
    ini.WriteString(kDocumentation, "output", choice.outputFile);
}

} // namespace qvx
