// The searching behind the find and find-in-files dialog, without a screen: the lines of one
// file (or of an open document's text) that hold a text, a walk over a folder tree, the
// history of searched texts, and the file lists of the search sets.
//
// Text is bytes; ignoring case folds the ASCII letters only. Lines end at LF, CRLF or a lone
// CR, as the editor reads them, so a listed line number is the line the editor shows.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ide/documents/core/base/editorinterfaces.h"

namespace qvx {

class IniFile;
class TeditorFileList;
class TeditorfileBase;

// Called with each find-result line and the file name it was found in.
using FindResultSink =
    std::function<void(const std::string &line, const std::string &fileName)>;

// Finds the first occurrence of a text in each line and reports it in the find-result form.
class LineSearcher {
public:
    LineSearcher(std::string_view text, bool ignoreCase);

    // An empty text, or one holding a line end, is in no line.
    bool CanMatch() const { return m_canMatch; }

    // Scans bytes that hold whole lines (the last one may lack its line end), the first of
    // them being line firstLine (from 1). Each line holding the text is reported once, with
    // the first occurrence's columns. Gives the number of the line after the last.
    long ScanLines(std::string_view bytes, long firstLine, const std::string &fileName,
                   const FindResultSink &sink) const;

    // Why a file could not be searched; empty when it was (or when it does not exist, which
    // skips it). poll runs after each block read, so a long file keeps the caller responsive.
    std::string SearchFile(const std::string &fileName, const FindResultSink &sink,
                           const std::function<void()> &poll = {}) const;

private:
    std::string m_text; // upper-cased when case is ignored
    bool m_ignoreCase;
    bool m_canMatch;
};

// The open document of that name when it can be searched (it offers the find interface):
// its current text is what the user sees, saved or not. None when the file is not open so.
TeditorfileBase *OpenTextDocument(const TeditorFileList *documents, const std::string &fileName);

// Searches one file: the open document's text when it is open (nothing is saved or written),
// else the file on disk. The reason when it could not be read, else empty.
std::string SearchFileOrDocument(const LineSearcher &searcher, const std::string &fileName,
                                 const TeditorFileList *documents, const FindResultSink &sink,
                                 const std::function<void()> &poll = {});

// The active document's find and find-all, as the find dialog asks for them: matchCase and
// the direction (-1 backward, 0 the entire file, 1 forward) turned into the documents'
// option words. False when the document lacks the interface or nothing was found.
bool FindInActiveDocument(const TeditorFileList &documents, const std::string &text,
                          bool matchCase, int direction);
bool FindAllInActiveDocument(const TeditorFileList &documents, const std::string &text,
                             bool matchCase, int direction, TSearchAllCallback callback,
                             void *data);

// Visits every file of a folder (hidden ones included) in the order the file system gives
// them, going into subfolders where they come when subfolders are wanted. Symbolic links to
// folders are not followed (a loop would never end); sockets, pipes and devices are skipped
// (opening a pipe would wait for ever). visit answers false to end the walk; then WalkFolder
// answers false too. A folder that cannot be listed is passed over.
bool WalkFolder(const std::string &folder, bool subfolders,
                const std::function<bool(const std::string &fileName)> &visit);

// The folder text as the search uses it: '\' read as '/', one trailing separator removed
// (the root stays "/").
std::string SearchFolderName(std::string folder);

// The include path's folders in order, empty parts kept: the search reports them like
// missing folders.
std::vector<std::string> SplitIncludePath(const std::string &includePath);

// The project's files from the "Project Files:" section of its symbol file, each made
// absolute against the project folder.
std::vector<std::string> ProjectSearchFiles(const std::string &symbolFile,
                                            const std::string &projectDir);

// The examples folder, then the drivers folder when it is another one.
std::vector<std::string> ExampleSearchFolders();

// The dialog's list of searched texts, most recent first.
class FindHistory {
public:
    static constexpr std::size_t kMaxTexts = 10;

    // [findhistory] "0" to "9"; empty values are skipped.
    void Load(const IniFile &settings);
    // The list under "0", "1", ...; keys beyond it are removed.
    void Save(IniFile &settings) const;
    // A text not in the list (letter case aside) goes to the top; the eleventh text drops
    // out. A text already listed leaves the list as it is. Answers whether it changed.
    bool Add(const std::string &text);

    const std::vector<std::string> &Texts() const { return m_texts; }

private:
    std::vector<std::string> m_texts;
};

} // namespace qvx
