// From a line of the error list or of the find results to the source: open the file it names
// through the main window and select the reported text in that file's editor.
#pragma once

#include <string>
#include <string_view>

#include "ide/build/core/errorlines.h"

namespace qvx {

// The main window's open-by-name mode for a file that a list line names ('R').
constexpr int kOpenFromList = 82;

// A place in an editor: line and column, both 0-based (negative columns as TextRange has them).
struct EditorPoint {
    int line = 0;
    int column = 0;
    friend bool operator==(const EditorPoint &, const EditorPoint &) = default;
};

// All the lists ask of the main window.
class SourceJumpHost {
public:
    virtual ~SourceJumpHost() = default;
    // Opens (or brings to the front) the file's document; its index in the document list, or
    // -1 when nothing was opened.
    virtual int OpenFileByName(const std::string &fileName, int option) = 0;
    // Selects from one place to another in the editor of that document.
    virtual void SelectText(int editorIndex, EditorPoint from, EditorPoint to) = 0;
    // Lets the editor repaint and the window come to the front before the caller goes on.
    virtual void ProcessPendingEvents() = 0;
};

// An error-file line of form A or B: opens its file and selects what it reports. False when the
// line fits neither form (then nothing is opened).
bool GotoErrorLine(std::string_view line, SourceJumpHost &host);

// A find-result line beginning with a marker: opens fileName (from the parallel list) and, when
// it opened and the line's position reads, selects the reported text. False for other lines.
bool OpenFindResult(std::string_view line, const std::string &fileName, SourceJumpHost &host);

// "Help on this message" for a line of the error list; false when the line has no message number.
bool ShowErrorLineHelp(std::string_view line);

} // namespace qvx
