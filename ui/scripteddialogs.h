// The answerer tests install in place of a person: it expects the boxes and dialogs in the
// order a test scripts them and gives the scripted answers. A box nobody expected, one of
// another kind, or an answer the box does not offer is a failure: it is recorded, passed to
// the failure hook (a test points it at its own failure report), and answered as a headless
// program would (the default button; Cancel). Expectations still waiting at the end are
// failures too.
//
//     ScriptedDialogs answers([](const std::string &failure) { ADD_FAILURE() << failure; });
//     answers.expectQuestion("Save changes to", MessageButton::Yes)
//            .expectSaveFile("", std::vector<std::string>{"/p/main.c"});
//     ScopedDialogs installed(answers);
//     ... code under test ...
//     answers.verify();
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs.h"

namespace qvx {

enum class PromptKind {
    Error,
    Warning,
    Information,
    Question,
    Prompt,
    CheckList,
    OpenFile,
    SaveFile,
    ChooseFolder,
};

std::string_view promptKindName(PromptKind kind);

// One box or dialog as the code under test showed it.
struct ShownPrompt {
    PromptKind kind = PromptKind::Error;
    std::string caption;
    std::string text;        // message, question or prompt label, or the check list's
                             // entries one a line; empty for file dialogs
    std::string initialText; // prompt text or start folder
    MessageButtons buttons;  // question
    MessageButton defaultButton = MessageButton::None;
    FileDialogRequest request; // open and save
    std::vector<std::string> sidebar{}; // open and save: the places listed beside the files
    std::vector<CheckListEntry> entries{}; // check list, as offered
};

class ScriptedDialogs final : public Dialogs {
public:
    using FailureHook = std::function<void(const std::string &failure)>;

    ScriptedDialogs() = default;
    explicit ScriptedDialogs(FailureHook hook) : m_hook(std::move(hook)) {}
    // Reports the expectations still waiting, unless verify() already did.
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // Each expectation matches a box of its kind whose caption or text contains textPart
    // (an empty part matches any); the answers are the person's.
    ScriptedDialogs &expectError(std::string textPart);
    ScriptedDialogs &expectWarning(std::string textPart);
    ScriptedDialogs &expectInformation(std::string textPart);
    ScriptedDialogs &expectQuestion(std::string textPart, MessageButton answer);
    ScriptedDialogs &expectPrompt(std::string textPart, std::optional<std::string> answer);
    // Ticks exactly the entries named (each must be offered) and confirms; nothing: closed.
    ScriptedDialogs &expectCheckList(std::string textPart,
                                     std::optional<std::vector<std::string>> ticked);
    // filterIndex 0: the entry the dialog started with.
    ScriptedDialogs &expectOpenFile(std::string textPart,
                                    std::optional<std::vector<std::string>> files,
                                    int filterIndex = 0);
    ScriptedDialogs &expectSaveFile(std::string textPart, std::optional<std::string> file,
                                    int filterIndex = 0);
    ScriptedDialogs &expectChooseFolder(std::string textPart, std::optional<std::string> folder);

    // Reports every expectation still waiting and returns all failures so far.
    const std::vector<std::string> &verify();
    const std::vector<std::string> &failures() const { return m_failures; }
    const std::vector<ShownPrompt> &shown() const { return m_shown; }
    std::size_t waiting() const { return m_expected.size(); }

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
    struct Expectation {
        PromptKind kind;
        std::string textPart;
        MessageButton button = MessageButton::None;
        std::optional<std::vector<std::string>> texts; // prompt, file or folder answer
        int filterIndex = 0;
    };

    static Expectation expectation(PromptKind kind, std::string textPart,
                                   std::optional<std::vector<std::string>> texts = {});
    ScriptedDialogs &expect(Expectation expectation);
    // Records the prompt and takes the expectation it matches, if any (a failure if none).
    std::optional<Expectation> take(ShownPrompt prompt);
    std::optional<FileDialogResult> fileAnswer(const std::optional<Expectation> &expectation,
                                               const FileDialogRequest &request);
    void fail(std::string failure);

    FailureHook m_hook;
    std::deque<Expectation> m_expected;
    std::vector<ShownPrompt> m_shown;
    std::vector<std::string> m_failures;
    bool m_verified = false;
};

} // namespace qvx
