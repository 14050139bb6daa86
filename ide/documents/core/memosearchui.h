// What the text documents' find needs of a screen: the shared find and replace dialogs, made
// by the window side on first use, and the not-found message. The window side installs its
// implementation; without one the dialogs are not shown and the message is dropped.
#pragma once

#include <string>

namespace qvx {

class TMemoEditor;

class TMemoSearchUi {
public:
    virtual ~TMemoSearchUi() = default;
    // Shows the shared find dialog bound to the editor, preset with text; answers its text.
    virtual std::string ShowFindDialog(TMemoEditor &editor, const std::string &text) = 0;
    virtual void ShowReplaceDialog(TMemoEditor &editor, const std::string &text) = 0;
    virtual void Information(const std::string &message) = 0;
};

// The installed implementation (not owned), or none.
TMemoSearchUi *MemoSearchUi();
void SetMemoSearchUi(TMemoSearchUi *ui);

} // namespace qvx
