/*
 * Fills the recording main window with the actions the controller switches and lets it open
 * documents from a table given by the test. An opening request is recorded first, then the test's
 * hook runs, and then the document is looked up and added to the open files. The recording views
 * get the names under which they later save their settings.
 */
#include "tests/ide/debugger/controller/controllerworld.h"

#include "ide/debugger/core/debugstate.h"

namespace qvx::test {

RecordingHost::RecordingHost()
{
    std::vector<std::string_view> names(kRunControlActions.begin(), kRunControlActions.end());
    names.insert(names.end(), kSessionWindowActions.begin(), kSessionWindowActions.end());
    for (std::string_view name : {"ActionDbgEnable", "ActionDbgDisable", "ActionDbgHelp",
                                  "AddBreakAct", "RemoveBreakPointAct"})
        names.push_back(name);
    // A row keeps a bare char pointer, so the text must outlive this constructor. A deque does not
    // move its elements when it grows at the end, which keeps earlier pointers valid.
    static std::deque<std::string> keep;
    for (std::string_view name : names) {
        keep.emplace_back(name);
        TActionRow row;
        row.Name = keep.back().c_str();
        actions.Add(row);
    }
}

bool RecordingHost::GetCurrentFileLine(std::string &fileName, int &line)
{
    if (caretFile.empty())
        return false;
    fileName = caretFile;
    line = caretLine;
    return true;
}

int RecordingHost::OpenFileByExt(const std::string &fileName)
{
    opened.push_back(fileName);
    // Runs before the lookup, while the document is not yet in the list, so a hook that calls back
    // into the controller meets a half-finished opening.
    if (onOpen)
        onOpen();
    const auto found = openable.find(fileName);
    if (found == openable.end())
        return -1;
    // A document that is already open is not added twice; its present index is returned.
    if (files.IndexOf(found->second) < 0)
        files.AddFile(found->second);
    return files.IndexOf(found->second);
}

RecordingDocument::RecordingDocument(TeditorFileList &files, const std::string &name)
    : TeditorfileBase(nullptr), m_files(files)
{
    SetFullName(name);
}

RecordingUi::RecordingUi()
{
    for (std::size_t i = 0; i < views.size(); ++i)
        views[i].name = "View" + std::to_string(i);
}

} // namespace qvx::test
