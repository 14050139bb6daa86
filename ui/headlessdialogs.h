// The answers of a program that nobody watches: message boxes are written to a stream
// (standard error) and take their default answer; prompts and file dialogs are cancelled.
#pragma once

#include <iosfwd>

#include "ui/dialogs.h"

namespace qvx {

class HeadlessDialogs final : public Dialogs {
public:
    HeadlessDialogs(); // standard error
    explicit HeadlessDialogs(std::ostream &out) : m_out(out) {}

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

private:
    void write(std::string_view what, std::string_view caption, std::string_view text,
               std::string_view answer);

    std::ostream &m_out;
};

} // namespace qvx
