/*
 * Answers each dialog call at once, without a window or a wait. The methods put one line together
 * through write() and return a fixed outcome: the effective default button for a question,
 * std::nullopt where a user would have had to enter or choose something. The stream is the only
 * state, so calls do not depend on one another.
 */
#include "ui/headlessdialogs.h"

#include <iostream>
#include <ostream>
#include <string>

namespace qvx {

// m_out is a reference: std::cerr lasts as long as the process, but a stream given to the other
// constructor has to outlive this object.
HeadlessDialogs::HeadlessDialogs() : m_out(std::cerr) {}

// One line per box: "Error (caption): text" or "Question: text -> Yes".
void HeadlessDialogs::write(std::string_view what, std::string_view caption,
                            std::string_view text, std::string_view answer)
{
    m_out << what;
    // An empty caption or answer drops out with its punctuation, which leaves for example "Error:
    // Disk full".
    if (!caption.empty())
        m_out << " (" << caption << ")";
    m_out << ": " << text;
    if (!answer.empty())
        m_out << " -> " << answer;
    // std::endl also flushes, so the line is out even if the program stops right after it.
    m_out << std::endl;
}

void HeadlessDialogs::error(std::string_view text, std::string_view caption)
{
    write("Error", caption, text, {});
}

void HeadlessDialogs::warning(std::string_view text, std::string_view caption)
{
    write("Warning", caption, text, {});
}

void HeadlessDialogs::information(std::string_view text, std::string_view caption)
{
    write("Information", caption, text, {});
}

MessageButton HeadlessDialogs::question(const QuestionBox &box)
{
    // One variable is both written and returned, so the line shows the answer the caller acts on.
    const MessageButton answer = effectiveDefault(box.buttons, box.defaultButton);
    write("Question", box.caption, box.text, buttonName(answer));
    return answer;
}

std::optional<std::string> HeadlessDialogs::prompt(std::string_view caption,
                                                   std::string_view label, std::string_view)
{
    write("Prompt", caption, label, "Cancel");
    return std::nullopt;
}

std::optional<std::vector<bool>> HeadlessDialogs::checkList(std::string_view caption,
                                                            const std::vector<CheckListEntry> &entries)
{
    write("Check list", caption, std::to_string(entries.size()) + " entries", "Cancel");
    return std::nullopt;
}

std::optional<FileDialogResult> HeadlessDialogs::openFile(const FileDialogRequest &request)
{
    // The request's caption goes in as the text, so it follows the colon and no parentheses
    // appear.
    write("Open file", {}, request.caption, "Cancel");
    return std::nullopt;
}

std::optional<FileDialogResult> HeadlessDialogs::saveFile(const FileDialogRequest &request)
{
    write("Save file", {}, request.caption, "Cancel");
    return std::nullopt;
}

std::optional<std::string> HeadlessDialogs::chooseFolder(std::string_view caption,
                                                         std::string_view)
{
    write("Choose folder", {}, caption, "Cancel");
    return std::nullopt;
}

} // namespace qvx
