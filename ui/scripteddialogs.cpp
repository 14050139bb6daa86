/*
 * Answers dialogs from a prepared queue instead of showing them. The expect methods fill
 * m_expected in order; each dialog method builds a record of what it would show and gives it to
 * take, which compares it with the front of the queue and hands over the answer on a match.
 * Anything that does not fit goes to fail, and the dialog then acts as cancelled or gives the
 * question's default, so the calling code runs on. verify reports the expectations that are left,
 * and the destructor calls it if nobody has.
 */
#include "ui/scripteddialogs.h"

#include <utility>

namespace qvx {

namespace {

// The part may stand in the caption or the text, in the same letter case. An empty part matches
// every prompt.
bool matches(const std::string &part, const ShownPrompt &prompt)
{
    return prompt.caption.find(part) != std::string::npos ||
           prompt.text.find(part) != std::string::npos;
}

// An error box with caption Save and text Disk full becomes: error box "Save": "Disk full". Empty
// pieces are left out.
std::string describe(const ShownPrompt &prompt)
{
    std::string description(promptKindName(prompt.kind));
    if (!prompt.caption.empty())
        description += " \"" + prompt.caption + "\"";
    if (!prompt.text.empty())
        description += ": \"" + prompt.text + "\"";
    return description;
}

ShownPrompt shownPrompt(PromptKind kind, std::string_view caption, std::string_view text = {})
{
    ShownPrompt prompt;
    prompt.kind = kind;
    prompt.caption = caption;
    prompt.text = text;
    return prompt;
}

// Keeps a scripted cancel (nullopt) apart from an answer, which becomes a list of one, even when
// the text is empty. It moves the text out of the caller's variable.
std::optional<std::vector<std::string>> oneText(std::optional<std::string> &text)
{
    if (!text)
        return std::nullopt;
    return std::vector<std::string>{std::move(*text)};
}

std::optional<std::string> single(const std::optional<std::vector<std::string>> &texts)
{
    // A cancel and an empty list both give nullopt.
    if (!texts || texts->empty())
        return std::nullopt;
    return texts->front();
}

} // namespace

// The names are worded to fit inside the failure messages.
std::string_view promptKindName(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Error:
        return "error box";
    case PromptKind::Warning:
        return "warning box";
    case PromptKind::Information:
        return "information box";
    case PromptKind::Question:
        return "question";
    case PromptKind::Prompt:
        return "text prompt";
    case PromptKind::CheckList:
        return "check list";
    case PromptKind::OpenFile:
        return "open dialog";
    case PromptKind::SaveFile:
        return "save dialog";
    case PromptKind::ChooseFolder:
        break;
    }
    return "folder dialog";
}

ScriptedDialogs::~ScriptedDialogs()
{
    if (m_verified)
        return;
    try {
        // m_failures goes away with the object, so at this point only the hook can still pass on a
        // forgotten expectation.
        verify();
    } catch (...) {
        // A hook that throws must not end the program from a destructor.
    }
}

ScriptedDialogs::Expectation
ScriptedDialogs::expectation(PromptKind kind, std::string textPart,
                             std::optional<std::vector<std::string>> texts)
{
    Expectation expectation;
    expectation.kind = kind;
    expectation.textPart = std::move(textPart);
    expectation.texts = std::move(texts);
    return expectation;
}

ScriptedDialogs &ScriptedDialogs::expect(Expectation expectation)
{
    m_expected.push_back(std::move(expectation));
    // An expectation added after verify has to be checked again, at the latest by the destructor.
    m_verified = false;
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectError(std::string textPart)
{
    return expect(expectation(PromptKind::Error, std::move(textPart)));
}

ScriptedDialogs &ScriptedDialogs::expectWarning(std::string textPart)
{
    return expect(expectation(PromptKind::Warning, std::move(textPart)));
}

ScriptedDialogs &ScriptedDialogs::expectInformation(std::string textPart)
{
    return expect(expectation(PromptKind::Information, std::move(textPart)));
}

// MessageButton::None as the answer stands for a box closed without a button.
ScriptedDialogs &ScriptedDialogs::expectQuestion(std::string textPart, MessageButton answer)
{
    Expectation question = expectation(PromptKind::Question, std::move(textPart));
    question.button = answer;
    return expect(std::move(question));
}

// nullopt scripts a cancel, while an empty string scripts an accepted empty text.
ScriptedDialogs &ScriptedDialogs::expectPrompt(std::string textPart,
                                               std::optional<std::string> answer)
{
    return expect(expectation(PromptKind::Prompt, std::move(textPart), oneText(answer)));
}

// ticked lists the texts of the entries to tick: an empty list accepts with nothing ticked,
// nullopt cancels.
ScriptedDialogs &ScriptedDialogs::expectCheckList(std::string textPart,
                                                  std::optional<std::vector<std::string>> ticked)
{
    return expect(expectation(PromptKind::CheckList, std::move(textPart), std::move(ticked)));
}

// A filterIndex of 0 reports the filter the request asked for.
ScriptedDialogs &ScriptedDialogs::expectOpenFile(std::string textPart,
                                                 std::optional<std::vector<std::string>> files,
                                                 int filterIndex)
{
    Expectation open = expectation(PromptKind::OpenFile, std::move(textPart), std::move(files));
    open.filterIndex = filterIndex;
    return expect(std::move(open));
}

ScriptedDialogs &ScriptedDialogs::expectSaveFile(std::string textPart,
                                                 std::optional<std::string> file,
                                                 int filterIndex)
{
    Expectation save = expectation(PromptKind::SaveFile, std::move(textPart), oneText(file));
    save.filterIndex = filterIndex;
    return expect(std::move(save));
}

ScriptedDialogs &ScriptedDialogs::expectChooseFolder(std::string textPart,
                                                     std::optional<std::string> folder)
{
    return expect(expectation(PromptKind::ChooseFolder, std::move(textPart), oneText(folder)));
}

const std::vector<std::string> &ScriptedDialogs::verify()
{
    // Set before any failure is reported, so that the destructor does not start over when the hook
    // throws.
    m_verified = true;
    while (!m_expected.empty()) {
        // Taken out of the queue before fail runs, so each one is reported once even if the hook
        // throws. A second call finds the queue empty and returns the same list, which also holds
        // the failures from earlier prompts.
        const Expectation expectation = std::move(m_expected.front());
        m_expected.pop_front();
        fail("expected " + std::string(promptKindName(expectation.kind)) + " containing \"" +
             expectation.textPart + "\" was never shown");
    }
    return m_failures;
}

void ScriptedDialogs::fail(std::string failure)
{
    // Recorded before the hook is called, so a hook that throws does not lose the failure.
    m_failures.push_back(failure);
    if (m_hook)
        m_hook(failure);
}

std::optional<ScriptedDialogs::Expectation> ScriptedDialogs::take(ShownPrompt prompt)
{
    // Recorded before it is judged, so m_shown also holds the prompts nobody expected.
    m_shown.push_back(std::move(prompt));
    const ShownPrompt &shown = m_shown.back();
    if (m_expected.empty()) {
        fail("unexpected " + describe(shown));
        return std::nullopt;
    }
    // A box that does not match leaves the expectation waiting, so that one extra box shows
    // as one failure rather than putting every later answer out of step.
    const Expectation &next = m_expected.front();
    // Only the front is compared and later entries are not searched, so prompts have to come in
    // the order they were scripted.
    if (next.kind != shown.kind || !matches(next.textPart, shown)) {
        fail("unexpected " + describe(shown) + "; expected " +
             std::string(promptKindName(next.kind)) + " containing \"" + next.textPart + "\"");
        return std::nullopt;
    }
    // next refers to this element and must not be read once it has been moved and popped.
    Expectation taken = std::move(m_expected.front());
    m_expected.pop_front();
    return taken;
}

void ScriptedDialogs::error(std::string_view text, std::string_view caption)
{
    // The result is dropped because these boxes have no answer; recording and matching is all that
    // is needed.
    take(shownPrompt(PromptKind::Error, caption, text));
}

void ScriptedDialogs::warning(std::string_view text, std::string_view caption)
{
    take(shownPrompt(PromptKind::Warning, caption, text));
}

void ScriptedDialogs::information(std::string_view text, std::string_view caption)
{
    take(shownPrompt(PromptKind::Information, caption, text));
}

MessageButton ScriptedDialogs::question(const QuestionBox &box)
{
    ShownPrompt prompt = shownPrompt(PromptKind::Question, box.caption, box.text);
    prompt.buttons = box.buttons;
    prompt.defaultButton = box.defaultButton;
    // The same rule as for the real box, so an unexpected question is answered with the button
    // that was preselected.
    const MessageButton fallback = effectiveDefault(box.buttons, box.defaultButton);
    const auto expectation = take(std::move(prompt));
    if (!expectation)
        return fallback;
    // None is a box closed without a button, which every box allows.
    if (expectation->button != MessageButton::None &&
        !shownButtons(box.buttons).has(expectation->button)) {
        // With Yes and No on offer, a scripted Cancel ends here: a person could not have clicked
        // it. The expectation is used up all the same.
        fail("question \"" + box.text + "\" offers no " +
             std::string(buttonName(expectation->button)) + " button");
        return fallback;
    }
    return expectation->button;
}

std::optional<std::string> ScriptedDialogs::prompt(std::string_view caption,
                                                   std::string_view label,
                                                   std::string_view initialText)
{
    ShownPrompt prompt = shownPrompt(PromptKind::Prompt, caption, label);
    prompt.initialText = initialText;
    const auto expectation = take(std::move(prompt));
    // Without a match and with a scripted cancel the caller sees the same nullopt; only the first
    // has been reported as a failure.
    return expectation ? single(expectation->texts) : std::nullopt;
}

std::optional<std::vector<bool>>
ScriptedDialogs::checkList(std::string_view caption, const std::vector<CheckListEntry> &entries)
{
    std::string lines;
    // The entries are joined with line breaks into the prompt's text, so an expectation can match
    // on an entry as well as on the caption.
    for (const CheckListEntry &entry : entries)
        lines += (lines.empty() ? "" : "\n") + entry.text;
    ShownPrompt prompt = shownPrompt(PromptKind::CheckList, caption, lines);
    prompt.entries = entries;
    const auto expectation = take(std::move(prompt));
    if (!expectation || !expectation->texts)
        return std::nullopt;
    // For entries a, b, c and the answer c the result is false, false, true. The inner loop does
    // not stop at a hit, so entries with equal text are all ticked.
    std::vector<bool> ticks(entries.size(), false);
    for (const std::string &name : *expectation->texts) {
        bool offered = false;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].text == name) {
                ticks[i] = true;
                offered = true;
            }
        }
        if (!offered) {
            fail("check list \"" + std::string(caption) + "\" offers no \"" + name + "\"");
            // One unknown name discards the whole answer, and the list counts as cancelled.
            return std::nullopt;
        }
    }
    return ticks;
}

std::optional<FileDialogResult>
ScriptedDialogs::fileAnswer(const std::optional<Expectation> &expectation,
                            const FileDialogRequest &request)
{
    // Covers both a prompt that did not match, which take has already reported, and a scripted
    // cancel, which is no failure.
    if (!expectation || !expectation->texts)
        return std::nullopt;
    // An empty list is not a cancel: a person cannot accept a file dialog without a file.
    if (expectation->texts->empty()) {
        fail("the answer to " + std::string(promptKindName(expectation->kind)) + " \"" +
             request.caption + "\" names no file");
        return std::nullopt;
    }
    // Concerns opening only, since expectSaveFile never scripts more than one file.
    if (expectation->texts->size() > 1 && !request.multiSelect) {
        fail(std::string(promptKindName(expectation->kind)) + " \"" + request.caption +
             "\" allows one file only");
        return std::nullopt;
    }
    FileDialogResult result;
    result.files = *expectation->texts;
    // With 1 in the request, a scripted 2 gives 2 and a scripted 0 gives 1.
    result.filterIndex = expectation->filterIndex ? expectation->filterIndex : request.filterIndex;
    return result;
}

std::optional<FileDialogResult> ScriptedDialogs::openFile(const FileDialogRequest &request)
{
    ShownPrompt prompt = shownPrompt(PromptKind::OpenFile, request.caption);
    // For file and folder dialogs initialText holds the starting folder. The request and the
    // sidebar are recorded too, so that a script can check what would have been offered.
    prompt.initialText = request.folder;
    prompt.request = request;
    prompt.sidebar = sidebarFolders();
    return fileAnswer(take(std::move(prompt)), request);
}

std::optional<FileDialogResult> ScriptedDialogs::saveFile(const FileDialogRequest &request)
{
    ShownPrompt prompt = shownPrompt(PromptKind::SaveFile, request.caption);
    prompt.initialText = request.folder;
    prompt.request = request;
    prompt.sidebar = sidebarFolders();
    return fileAnswer(take(std::move(prompt)), request);
}

std::optional<std::string> ScriptedDialogs::chooseFolder(std::string_view caption,
                                                         std::string_view initialFolder)
{
    ShownPrompt prompt = shownPrompt(PromptKind::ChooseFolder, caption);
    prompt.initialText = initialFolder;
    const auto expectation = take(std::move(prompt));
    if (!expectation || !expectation->texts)
        return std::nullopt;
    // Passes through asFolderText like the folder from the real dialog, so callers get the same
    // form from both. The fallback is for an empty list, which oneText never builds.
    return asFolderText(single(expectation->texts).value_or(""));
}

} // namespace qvx
