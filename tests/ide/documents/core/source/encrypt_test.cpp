// The encrypted copy: the scrambler against a golden stream, round trips through the inverse on
// a fresh slot, and a text document writing its copy (beside its file, every line with CR LF,
// nothing for a line the engine cannot take, the overwrite question).
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/documents/core/base/documentprompts.h"
#include "ide/documents/core/source/scrambler.h"
#include "ide/documents/core/source/sourceencrypt.h"
#include "tests/ide/documents/core/memo/memoharness.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

// Checks the scrambled copy at three levels: the raw byte stream, the line length limit, and a
// document writing its file. EncryptLines turns lines into bytes, and the decode helper reverses
// them in the slot numbered here, so that most expectations can be written as plain text. Slots
// are shared by number and keep state, so a slot must be initialised before a new stream is
// decoded in it. The document tests replace the prompts with a recorder, which shows what was
// asked and reported.
constexpr int kDecodeSlot = 2;

// Initialising on each call puts the slot back to its start. Bytes must then be passed in file
// order with the key parameter used for writing, because the slot carries state along the stream.
std::string decode(const std::string &bytes)
{
    ScramblerInit(kDecodeSlot, kEncryptKeyParameter);
    std::string text;
    for (const char byte : bytes)
        text.push_back(
            static_cast<char>(UnscrambleByte(kDecodeSlot, static_cast<std::uint8_t>(byte))));
    return text;
}

// The last line gets its CR LF too: no lines give an empty text, while one empty line gives two
// bytes.
std::string crLfJoined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

TEST(Scrambler, TheChosenConstantsGiveTheGoldenStream)
{
    // Worked out from the algorithm by an independent script, not by this code.
    const std::vector<std::uint8_t> golden = {
        0xEA, 0xD3, 0xCE, 0x89, 0x69, 0x09, 0x4D, 0xE4, 0xEC, 0x76, 0xA7, 0x08,
        0x40, 0xC8, 0x20, 0x42, 0xF4, 0x85, 0xF2, 0x71, 0x70, 0x76, 0x8D};
    // The scrambler gives one byte for each byte of text, line ends included: 15 + 2 for the first
    // line and 1 + 2 for each brace make the 23 golden bytes.
    const std::string bytes = EncryptLines({"void main(void)", "{", "}"});
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), golden);
}

TEST(Scrambler, KeyScheduleMakesAPermutationAndUnknownSlotsThrow)
{
    ScramblerInit(1, 0x11);
    const TScramblerSlot &slot = ScramblerSlot(1);
    std::vector<bool> seen(256);
    for (const std::uint8_t value : slot.Permutation)
        seen[value] = true;
    // With 256 flags set, each byte value occurs in the table, which is what lets a substitution
    // be reversed.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
    EXPECT_EQ(slot.Counter, 0u);
    // kScramblerSlots is the first number past the valid range, and -1 below is the one before it;
    // both ends must throw.
    EXPECT_THROW(ScramblerInit(kScramblerSlots, 0), std::out_of_range);
    EXPECT_THROW(UnscrambleByte(-1, 0), std::out_of_range);
}

TEST(Scrambler, RoundTripsThroughTheInverseOnAFreshSlot)
{
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(std::string(static_cast<std::size_t>(i % 180), static_cast<char>(i)));
    const std::vector<std::vector<std::string>> texts = {
        {}, {""}, {"int x;"}, {"a", "", "\tb = \"\\xFF\";", "}"}, many};
    for (const auto &lines : texts) {
        std::vector<std::string_view> views(lines.begin(), lines.end());
        EXPECT_EQ(decode(EncryptLines(views)), crLfJoined(lines)) << lines.size() << " lines";
    }
}

TEST(EncryptLimit, NamesTheFirstLinesOverTheLimit)
{
    const std::string ok(180, 'x');
    const std::string over(181, 'x');
    const std::vector<std::string_view> lines = {ok, over, ok, over, over};
    EXPECT_EQ(LinesOverEncryptLimit(lines, 2), (std::vector<int>{2, 4}));
    EXPECT_TRUE(LinesOverEncryptLimit({ok, ok}, 5).empty());
    EXPECT_EQ(LineTooLongMessage({7}),
              "Nothing was encrypted: lines may hold at most 180 characters, and line 7 is "
              "longer.");
    EXPECT_EQ(LineTooLongMessage({2, 4}),
              "Nothing was encrypted: lines may hold at most 180 characters, and lines 2, 4 are "
              "longer.");
}

// Stands in for the user: questions get the preset answer, No unless a test changes it, and the
// texts are kept for checking.
class RecordingPrompts final : public TDocumentPrompts {
public:
    bool Confirm(const std::string &question) override
    {
        questions.push_back(question);
        return answer;
    }
    void Message(const std::string &text) override { messages.push_back(text); }
    bool answer = false;
    std::vector<std::string> questions;
    std::vector<std::string> messages;
};

class EncryptDocument : public test::ScratchTest {
protected:
    EncryptDocument() { SetDocumentPrompts(&prompts); }
    // Takes the prompts back before the members are destroyed, so the global pointer does not
    // outlive the recorder.
    ~EncryptDocument() override { SetDocumentPrompts(nullptr); }

    std::unique_ptr<TEditorFileMemoText> open(const std::string &bytes)
    {
        test::writeFile(scratch / "src.c", bytes);
        return window.document(scratch.dir() + "src.c");
    }
    std::string target() const { return scratch.dir() + "src.c.encrypted"; }

    RecordingPrompts prompts;
    test::MemoWindow window;
};

TEST_F(EncryptDocument, WritesEveryLineWithCrLfBesideTheDocument)
{
    auto document = open("int main(void)\n{\n\treturn 0;\n}"); // no line end at the end
    document->EncryptToFile("src.c.encrypted");                  // relative: beside the file
    // The copy is made from the document's lines, not the file's bytes: the tab comes out as four
    // spaces, and the last line gains the line end it lacked.
    EXPECT_EQ(decode(test::readFile(target())),
              crLfJoined({"int main(void)", "{", "    return 0;", "}"}));
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(prompts.messages, (std::vector<std::string>{"\"" + target() + "\" Created"}));
}

TEST_F(EncryptDocument, ALineOverTheLimitWritesNothingAndSaysWhich)
{
    test::writeFile(target(), "old");
    auto document = open("int a;\n" + std::string(200, 'x') + "\nint b;\n");
    // Yes is preset so that a refusal cannot explain the old content surviving. The length check
    // comes first, and no question is asked.
    prompts.answer = true;
    document->EncryptToFile(target());
    EXPECT_EQ(test::readFile(target()), "old");
    EXPECT_TRUE(prompts.questions.empty());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].find("180"), std::string::npos) << prompts.messages[0];
    EXPECT_NE(prompts.messages[0].find("line 2 "), std::string::npos) << prompts.messages[0];
}

TEST_F(EncryptDocument, AnExistingFileIsReplacedOnlyAfterYes)
{
    test::writeFile(target(), "old");
    auto document = open("x;\n");
    // The answer is still No here: the question is put, the file stays as it was, and nothing is
    // reported as created.
    document->EncryptToFile(target());
    EXPECT_EQ(prompts.questions, (std::vector<std::string>{"Overwrite " + target()}));
    EXPECT_EQ(test::readFile(target()), "old");
    EXPECT_TRUE(prompts.messages.empty());
    prompts.answer = true;
    document->EncryptToFile(target());
    EXPECT_EQ(decode(test::readFile(target())), "x;\r\n");
}

TEST_F(EncryptDocument, AFailedWriteThrowsNamingTheFileAndReportsNoSuccess)
{
    auto document = open("x;\n");
    const std::string missing = scratch.dir() + "no/such/folder/src.c.encrypted";
    try {
        document->EncryptToFile(missing);
        // Reached only if EncryptToFile returns normally, which would hide the failed write.
        ADD_FAILURE() << "no failure";
    } catch (const std::exception &error) {
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    }
    EXPECT_TRUE(prompts.messages.empty());
}

} // namespace
} // namespace qvx
