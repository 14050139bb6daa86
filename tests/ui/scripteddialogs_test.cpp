// The scripted answerer: answers in order, and every way a script and the code part company
// is reported.
#include "ui/scripteddialogs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qvx {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Collects what the hook is told, so a test can check failures are reported, not just kept.
struct HookLog {
    std::vector<std::string> seen;
    ScriptedDialogs::FailureHook hook()
    {
        // The hook keeps a pointer to this log, and a ScriptedDialogs may still report from its
        // destructor. The log must therefore be declared first, so that it is destroyed last.
        return [this](const std::string &failure) { seen.push_back(failure); };
    }
};

TEST(ScriptedDialogs, AnswersEachKindInScriptOrder)
{
    ScriptedDialogs answers;
    // Each call queues one box and returns the object, so calls can be chained. The text need only
    // be a part of what the box shows: "Desktop name" is found in the label "Desktop name:", and
    // "Macro" in a caption.
    answers.expectWarning("String not found.")
        .expectQuestion("Save changes to main.c?", MessageButton::No)
        .expectPrompt("Desktop name", std::string("Debugging"))
        .expectPrompt("Macro", std::nullopt)
        .expectOpenFile("Add file", std::vector<std::string>{"/p/a.c", "/p/b.h"}, 2)
        .expectSaveFile("Save As", std::string("/p/new.c"))
        .expectChooseFolder("Output", std::string("/p/out"))
        .expectError("Cannot start");

    answers.warning("String not found.");
    EXPECT_EQ(answers.question({.text = "Save changes to main.c?",
                                .buttons = MessageButton::Yes | MessageButton::No |
                                           MessageButton::Cancel}),
              MessageButton::No);
    EXPECT_EQ(answers.prompt("Save Desktop", "Desktop name:", ""), "Debugging");
    // A scripted nullopt plays the person who cancels; the offered m1 is not returned.
    EXPECT_EQ(answers.prompt("Macro", "Name:", "m1"), std::nullopt);

    // The script answers with two files, which is accepted only because the request sets
    // multiSelect.
    FileDialogRequest open{.caption = "Add file", .filter = "A|*.a|B|*.b", .multiSelect = true};
    const auto opened = answers.openFile(open);
    ASSERT_TRUE(opened);
    EXPECT_THAT(opened->files, ElementsAre("/p/a.c", "/p/b.h"));
    EXPECT_EQ(opened->filterIndex, 2);

    const auto saved = answers.saveFile({.caption = "Save As", .filterIndex = 3});
    ASSERT_TRUE(saved);
    EXPECT_THAT(saved->files, ElementsAre("/p/new.c"));
    EXPECT_EQ(saved->filterIndex, 3) << "0 in the script keeps the dialog's entry";

    // The scripted folder /p/out gains a trailing slash on its way back.
    EXPECT_EQ(answers.chooseFolder("Output folder", "/p/"), "/p/out/");
    answers.error("Cannot start /x/tool");

    // Empty means two things: no box went against the script, and no expectation is left over.
    EXPECT_THAT(answers.verify(), IsEmpty());
    ASSERT_THAT(answers.shown(), SizeIs(8));
    // Boxes are recorded in the order shown, counted from 0: 1 is the question and 2 the first
    // prompt.
    EXPECT_EQ(answers.shown()[1].buttons,
              MessageButton::Yes | MessageButton::No | MessageButton::Cancel);
    EXPECT_EQ(answers.shown()[2].caption, "Save Desktop");
}

TEST(ScriptedDialogs, TextPartMatchesCaptionOrText)
{
    ScriptedDialogs answers;
    answers.expectQuestion("ICD Error", MessageButton::Ok).expectQuestion("", MessageButton::Yes);
    // The text says nothing of "ICD Error"; the match comes from the caption alone.
    EXPECT_EQ(answers.question({.text = "No target", .caption = "ICD Error",
                                .buttons = MessageButton::Ok}),
              MessageButton::Ok);
    EXPECT_EQ(answers.question({.text = "anything"}), MessageButton::Yes);
    EXPECT_THAT(answers.verify(), IsEmpty());
}

TEST(ScriptedDialogs, UnexpectedBoxFailsAndTakesTheHeadlessAnswer)
{
    HookLog log;
    ScriptedDialogs answers(log.hook());
    EXPECT_EQ(answers.question({.text = "Reload the file?",
                                .buttons = MessageButton::Yes | MessageButton::No,
                                .defaultButton = MessageButton::No}),
              MessageButton::No);
    EXPECT_EQ(answers.prompt("Go to", "Line:", "1"), std::nullopt);
    // Must hold before the entries are read by index.
    ASSERT_THAT(log.seen, SizeIs(2));
    EXPECT_THAT(log.seen[0], HasSubstr("unexpected question: \"Reload the file?\""));
    EXPECT_THAT(log.seen[1], HasSubstr("unexpected text prompt \"Go to\""));
    // Each failure is both kept and passed to the hook, in the same order.
    EXPECT_EQ(answers.failures(), log.seen);
}

TEST(ScriptedDialogs, BoxOtherThanTheNextExpectedFailsAndLeavesItWaiting)
{
    HookLog log;
    ScriptedDialogs answers(log.hook());
    answers.expectQuestion("Overwrite", MessageButton::Yes);

    answers.warning("File not found");      // wrong kind
    // The kind is right, but the text lacks "Overwrite", so the expectation is not used up.
    EXPECT_EQ(answers.question({.text = "Save changes?"}), MessageButton::Yes)
        << "a mismatch takes the default answer";
    // Yes is also what a mismatch returns, so this line alone does not prove a match; the count of
    // two failures below does.
    EXPECT_EQ(answers.question({.text = "Overwrite a.c?"}), MessageButton::Yes);

    ASSERT_THAT(log.seen, SizeIs(2));
    EXPECT_THAT(log.seen[0], HasSubstr("unexpected warning box: \"File not found\"; expected "
                                       "question containing \"Overwrite\""));
    EXPECT_THAT(log.seen[1], HasSubstr("\"Save changes?\""));
    // verify() returns earlier failures together with leftovers. These two are the mismatches, and
    // a third would mean that "Overwrite" was still waiting.
    EXPECT_THAT(answers.verify(), SizeIs(2)) << "the matching question was still answered";
}

TEST(ScriptedDialogs, AnswerTheBoxDoesNotOfferFails)
{
    HookLog log;
    ScriptedDialogs answers(log.hook());
    answers.expectQuestion("Retry?", MessageButton::Yes)
        .expectQuestion("Gone", MessageButton::None);
    // The box matches, but Yes is not among its buttons, so the default Cancel is returned. Unlike
    // a mismatch this uses up the expectation: the next question meets "Gone" without a further
    // failure.
    EXPECT_EQ(answers.question({.text = "Retry?",
                                .buttons = MessageButton::Retry | MessageButton::Cancel,
                                .defaultButton = MessageButton::Cancel}),
              MessageButton::Cancel);
    EXPECT_EQ(answers.question({.text = "Gone"}), MessageButton::None)
        << "closing a box without a button is always possible";
    ASSERT_THAT(log.seen, SizeIs(1));
    EXPECT_THAT(log.seen[0], HasSubstr("offers no Yes button"));
}

TEST(ScriptedDialogs, SeveralFilesForASingleFileDialogFail)
{
    HookLog log;
    ScriptedDialogs answers(log.hook());
    answers.expectOpenFile("", std::vector<std::string>{"/a", "/b"});
    // multiSelect is not set, so two scripted files cannot be a valid answer, and the caller sees
    // a cancelled dialog.
    EXPECT_EQ(answers.openFile({.caption = "Open"}), std::nullopt);
    EXPECT_THAT(log.seen, ElementsAre(HasSubstr("allows one file only")));
}

TEST(ScriptedDialogs, LeftoverExpectationsAreReported)
{
    HookLog log;
    {
        // The inner scope makes the destructor run before the log is checked.
        ScriptedDialogs answers(log.hook());
        answers.expectInformation("Done").expectSaveFile("Save", std::nullopt);
        // "Done." contains "Done" and uses up the first expectation, which leaves one waiting.
        answers.information("Done.");
        EXPECT_EQ(answers.waiting(), 1u);
        EXPECT_THAT(answers.verify(),
                    ElementsAre("expected save dialog containing \"Save\" was never shown"));
    }
    EXPECT_THAT(log.seen, SizeIs(1)) << "verify() reported them; the destructor does not again";

    // Emptied so that the check below sees only what the second object reports.
    log.seen.clear();
    {
        ScriptedDialogs forgotten(log.hook());
        forgotten.expectError("Cannot start");
    }
    EXPECT_THAT(log.seen, ElementsAre(HasSubstr("error box containing \"Cannot start\"")))
        << "a test that never verifies still hears of them";
}

TEST(ScriptedDialogs, InstalledForAScopeAsTheCurrentDialogs)
{
    // Compared at the end instead of null, so the test holds whatever was installed before it.
    Dialogs *before = installedDialogs();
    {
        ScriptedDialogs answers;
        answers.expectError("boom");
        // Must come after answers, so that it is uninstalled before answers is destroyed.
        ScopedDialogs installed(answers);
        // Comparing addresses shows that calls reach this very object, whose script is then used
        // up through dialogs().
        EXPECT_EQ(&dialogs(), &answers);
        dialogs().error("boom");
        EXPECT_THAT(answers.verify(), IsEmpty());
    }
    EXPECT_EQ(installedDialogs(), before);
}

} // namespace
} // namespace qvx
