/*
 * Plays the main window in memory and writes the driver's requests into one log, in order. The
 * recording debugger writes to the same log, so tests can check how debugger calls and window
 * calls follow each other. A test calls setProject first, since logged file names are shortened
 * against the project folder, and openDocument for files that should be open; neither adds an
 * entry. GotoError on the error list comes back to the host through GotoErrorLine, so a jump shows
 * up as "open" and "select" entries.
 */
#include "harnesshost.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "common/engine/compilertable.h"
#include "common/zdwinc.h"
#include "common/zk_dirs.h"
#include "platform/textkit.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace qvx::test {

// The selection goes with the lines, because an old index would point past the end of the emptied
// list. scrolledToTop is kept as a record of the last scroll.
void HarnessErrorList::ClearLines()
{
    lines.clear();
    selected = -1;
}

// With no selection the first line is taken and stays selected. An index past the end makes at()
// throw. A line that leads nowhere simply leaves no entry in the log.
void HarnessErrorList::GotoError()
{
    if (lines.empty())
        return;
    if (selected < 0)
        selected = 0;
    GotoErrorLine(lines.at(selected), m_host);
}

HarnessHost::HarnessHost() = default;

void HarnessHost::setProject(const std::string &fileName)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0: the folder is then empty and the
    // name is the whole text.
    const std::size_t slash = fileName.rfind('/');
    projectDir = fileName.substr(0, slash + 1);
    projectName = fileName.substr(slash + 1);
    // The endings are tried in this order, so "a.c.pjt" loses both and becomes "a", while
    // "a.pjt.c" loses just the ".c". The size check keeps a name that consists of the extension
    // alone.
    for (const std::string_view extension : {".pjt", ".c"}) {
        if (projectName.size() > extension.size() &&
            equalsIgnoringCase(std::string_view(projectName).substr(projectName.size() -
                                                                    extension.size()),
                               extension))
            projectName.erase(projectName.size() - extension.size());
    }
    SetProjectDir(projectDir);
    // The project name is the fallback for a project without a first unit, such as one made from a
    // lone ".c" file.
    compileUnit = projectName;
    const std::string projectFile = projectDir + projectName + ".pjt";
    const std::string first = IniFile(projectFile).ReadString("Units", "1", "");
    if (!first.empty())
        compileUnit = ChangeExtRelative(first, "");
    LoadFileFormatOptions(projectFile);
}

// Ids count up and are not reused after a close, so an id kept too long is reported by document()
// instead of reaching another file.
DocumentId HarnessHost::openDocument(const std::string &fileName)
{
    const DocumentId id{m_nextId++};
    m_documents.push_back({id, fileName, true});
    return id;
}

bool HarnessHost::visible(DocumentId id) const
{
    return document(id).visible;
}

// The project folder ends in a slash, so a file in "/p2/" is not taken for one in "/p/". The
// comparison respects case.
std::string HarnessHost::shortName(const std::string &fileName) const
{
    if (!projectDir.empty() && fileName.starts_with(projectDir))
        return fileName.substr(projectDir.size());
    return fileName;
}

int HarnessHost::OpenFileByName(const std::string &fileName, int option)
{
    log.push_back("open " + shortName(fileName) + " " + std::to_string(option));
    return editorIndex;
}

void HarnessHost::SelectText(int editor, EditorPoint from, EditorPoint to)
{
    log.push_back("select " + std::to_string(editor) + " (" + std::to_string(from.line) + "," +
                  std::to_string(from.column) + ")-(" + std::to_string(to.line) + "," +
                  std::to_string(to.column) + ")");
}

std::vector<DocumentId> HarnessHost::OpenDocuments() const
{
    std::vector<DocumentId> ids;
    for (const Document &document : m_documents)
        ids.push_back(document.id);
    return ids;
}

std::string HarnessHost::DocumentFileName(DocumentId id) const
{
    return document(id).fileName;
}

void HarnessHost::ShowTab(DocumentId id, bool Show)
{
    Document &shown = document(id);
    shown.visible = Show;
    log.push_back((Show ? "show " : "hide ") + shortName(shown.fileName));
}

void HarnessHost::ReloadDocument(DocumentId id)
{
    log.push_back("reload " + shortName(document(id).fileName));
}

// Closing a document twice throws, which fails the test instead of hiding the driver's mistake.
// The entry is logged before the erase because the name lives in the erased element.
void HarnessHost::CloseDocument(DocumentId id)
{
    const auto found = std::find_if(m_documents.begin(), m_documents.end(),
                                    [&](const Document &document) { return document.id == id; });
    if (found == m_documents.end())
        throw std::logic_error("closing a document that is not open");
    log.push_back("close " + shortName(found->fileName));
    m_documents.erase(found);
}

// This is the position in the compiler table, not in `selector`.
int HarnessHost::SelectedCompilerIndex() const
{
    return CompilerIndexOf(makeCompilerTable(), selected);
}

// The request is logged even when the selector lacks the id; the selection then stays as it was.
void HarnessHost::SelectCompiler(const std::string &Id)
{
    log.push_back("select compiler " + Id);
    if (std::find(selector.begin(), selector.end(), Id) != selector.end())
        selected = Id;
}

void HarnessHost::RefreshProjectTree(const std::string &ProjectFile)
{
    log.push_back("tree " + shortName(ProjectFile));
}

void HarnessHost::AddProjectToRecentLists(const std::string &ProjectFile)
{
    log.push_back("recent " + shortName(ProjectFile));
}

void HarnessHost::UpdateProjectActions(int Kind)
{
    log.push_back("actions " + std::to_string(Kind));
}

void HarnessHost::SetCompileActionEnabled(bool Enabled)
{
    compileActionEnabled = Enabled;
    log.push_back(Enabled ? "compile on" : "compile off");
}

// An unknown id throws, so visible, DocumentFileName, ShowTab and ReloadDocument need an open
// document.
const HarnessHost::Document &HarnessHost::document(DocumentId id) const
{
    for (const Document &document : m_documents) {
        if (document.id == id)
            return document;
    }
    throw std::logic_error("no such document");
}

// as_const picks the const overload; without it the function would call itself forever. Casting
// the const away is valid because this object is not const here. The reference lasts until a
// document is opened or closed.
HarnessHost::Document &HarnessHost::document(DocumentId id)
{
    return const_cast<Document &>(std::as_const(*this).document(id));
}

} // namespace qvx::test
