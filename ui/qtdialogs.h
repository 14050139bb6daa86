// The dialogs a person answers: Qt's message boxes, input dialog and file dialogs. It only
// translates; the rules (default button, captions, filters) are decided beside the interface.
#pragma once

#include "ui/dialogs.h"

namespace qvx {

class QtDialogs final : public Dialogs {
public:
    void error(std::string_view text, std::string_view caption = {}) override;
    void warning(std::string_view text, std::string_view caption = {}) override;
    void information(std::string_view text, std::string_view caption = {}) override;
    MessageButton question(const QuestionBox &box) override;
    std::optional<std::string> prompt(std::string_view caption, std::string_view label,
                                      std::string_view initialText) override;
    std::optional<std::vector<bool>> checkList(std::string_view caption,
                                               const std::vector<CheckListEntry> &entries) override;
    std::optional<FileDialogResult> openFile(const FileDialogRequest &request) override;
    std::optional<FileDialogResult> saveFile(const FileDialogRequest &request) override;
    std::optional<std::string> chooseFolder(std::string_view caption,
                                            std::string_view initialFolder) override;
};

} // namespace qvx
