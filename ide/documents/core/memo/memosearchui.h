// What the text documents need of a screen: the shared find and replace dialogs, made by the
// window side on first use, the not-found message and the format dialog. The window side
// installs its implementation; without one no dialog is shown and the message is dropped.
#pragma once

#include <string>

namespace qvx {

class TMemoEditor;
class TeditorFileMemo;

class TMemoSearchUi {
public:
    virtual ~TMemoSearchUi() = default;
    // Shows the shared find dialog bound to the editor, preset with text; answers its text.
    virtual std::string ShowFindDialog(TMemoEditor &editor, const std::string &text) = 0;
    virtual void ShowReplaceDialog(TMemoEditor &editor, const std::string &text) = 0;
    virtual void Information(const std::string &message) = 0;
    // Opens the non-modal format dialog for the document.
    virtual void ShowFormatDialog(TeditorFileMemo &document) = 0;
};

// The installed implementation (not owned), or none.
TMemoSearchUi *MemoSearchUi();
void SetMemoSearchUi(TMemoSearchUi *ui);

} // namespace qvx
