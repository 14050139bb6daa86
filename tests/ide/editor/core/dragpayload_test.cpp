// The drag payload as a drop side sees it: the one plain-text format and nothing else, the
// enumerator's partial results and clamped skips, and the identity that tells which editor a
// drag came from.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ide/editor/core/dragpayload.h"

namespace qvx::test {
namespace {

// Calls the drag payload and its format enumerator directly, with no real drag taking place.
// Single tests check the payload's answers and its source identity, while a table of small scripts
// drives the enumerator. The steps of a row run in order on one enumerator, so each answer depends
// on the position the earlier steps left behind. The two ids here share their first number and
// differ in the second, which catches a comparison that looks at the first alone.
const DragSourceId kEditorA{100, 1};
const DragSourceId kEditorB{100, 2};

TEST(DragPayload, OffersPlainTextOnly)
{
    const DragPayload payload("int x;\r\n", kEditorA);
    DragFormat text;
    EXPECT_EQ(payload.QueryGetData(text), DragAnswer::Ok);
    // The medium starts with junk in both fields, so the checks below prove that GetData
    // overwrites them.
    DragMedium medium{7, "stale"};
    ASSERT_EQ(payload.GetData(text, medium), DragAnswer::Ok);
    EXPECT_EQ(medium.type, kGlobalMemoryMedium);
    EXPECT_EQ(medium.text, "int x;\r\n");

    // Copying the accepted description and altering one field at a time shows that this field
    // alone is enough for a refusal.
    DragFormat other = text;
    other.clipFormat = 13; // some other clipboard format
    EXPECT_EQ(payload.QueryGetData(other), DragAnswer::BadFormat);
    EXPECT_EQ(payload.GetData(other, medium), DragAnswer::BadFormat);
    EXPECT_EQ(medium.type, 0u) << "the medium is cleared before the answer";
    EXPECT_TRUE(medium.text.empty());
    DragFormat thumbnail = text;
    thumbnail.aspect = 2;
    EXPECT_EQ(payload.QueryGetData(thumbnail), DragAnswer::BadFormat);

    EXPECT_EQ(payload.FormatCount(), 1);
    const auto first = payload.FormatAt(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->index, 0) << "the stored description is handed out with index 0";
    EXPECT_EQ(first->clipFormat, kTextClipFormat);
    // An index past the end or below 0 gives an empty result and is not clamped to the stored
    // format.
    EXPECT_FALSE(payload.FormatAt(1));
    EXPECT_FALSE(payload.FormatAt(-1));
}

struct EnumStep {
    const char *op; // "next N", "skip N", "reset", "clone"
    DragAnswer answer;
    // Compared after the "next" steps alone; the rows write 0 for the others.
    int fetched; // for next
};
struct EnumRow {
    const char *name;
    std::vector<EnumStep> steps;
};

// The payload has one format, so the position runs from 0 to 1. "next 2" copies that one format
// and answers False with a fetched count of 1. "skip 1" lands exactly on the end and is Ok, while
// "skip 5" overshoots, answers False and still leaves the position at the end, so the following
// "next 1" copies nothing.
const EnumRow kEnumRows[] = {
    {"OneFormatThenTheEnd", {{"next 1", DragAnswer::Ok, 1}, {"next 1", DragAnswer::False, 0}}},
    {"ASecondAskedForIsMissing", {{"next 2", DragAnswer::False, 1}}},
    {"SkipPastTheEndThenNextCopiesNothing",
     {{"skip 5", DragAnswer::False, 0}, {"next 1", DragAnswer::False, 0}}},
    {"SkipWithinTheCount", {{"skip 1", DragAnswer::Ok, 0}, {"next 1", DragAnswer::False, 0}}},
    {"AHugeSkipDoesNotWrap",
     {{"skip 2147483647", DragAnswer::False, 0}, {"next 1", DragAnswer::False, 0}}},
    {"ResetStartsOver",
     {{"next 1", DragAnswer::Ok, 1}, {"reset", DragAnswer::Ok, 0}, {"next 1", DragAnswer::Ok, 1}}},
    {"NextOfZeroIsOk", {{"next 0", DragAnswer::Ok, 0}, {"next 1", DragAnswer::Ok, 1}}},
};

class DragEnumerator : public ::testing::TestWithParam<EnumRow> {};

TEST_P(DragEnumerator, FollowsTheContract)
{
    auto payload = std::make_shared<const DragPayload>("x");
    DragFormatEnumerator enumerator(payload);
    for (const EnumStep &step : GetParam().steps) {
        const std::string op = step.op;
        SCOPED_TRACE(op);
        if (op.starts_with("next ")) {
            // The size of the output vector is the number of formats asked for, so "next 0" hands
            // over an empty one.
            std::vector<DragFormat> out(std::stoul(op.substr(5)));
            // No count can be -1, so a fetched value of 0 shows that Next wrote it even when
            // nothing was copied.
            int fetched = -1;
            EXPECT_EQ(enumerator.Next(out, &fetched), step.answer);
            EXPECT_EQ(fetched, step.fetched);
            // With "next 0" there is no out[0] to look at.
            if (fetched > 0) {
                EXPECT_EQ(out[0], *payload->FormatAt(0));
            }
        } else if (op.starts_with("skip ")) {
            EXPECT_EQ(enumerator.Skip(std::stoi(op.substr(5))), step.answer);
        } else if (op == "reset") {
            EXPECT_EQ(enumerator.Reset(), step.answer);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DragEnumerator, ::testing::ValuesIn(kEnumRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(DragEnumerator, CloneKeepsTheIndexAndWithoutPayloadAnswersFalse)
{
    auto payload = std::make_shared<const DragPayload>("x");
    DragFormatEnumerator enumerator(payload);
    std::array<DragFormat, 1> one;
    ASSERT_EQ(enumerator.Next(one), DragAnswer::Ok);
    // The clone is taken at the end position 1, so its own Next has nothing left, and the Reset of
    // the original must not rewind it.
    DragFormatEnumerator copy = enumerator.Clone();
    EXPECT_EQ(copy.Index(), 1);
    EXPECT_EQ(copy.Next(one), DragAnswer::False);
    EXPECT_EQ(enumerator.Reset(), DragAnswer::Ok);
    EXPECT_EQ(copy.Index(), 1) << "the clone has its own index";

    // With a null payload Next still writes the fetched count, and both Next and Skip answer
    // False.
    DragFormatEnumerator none(nullptr);
    int fetched = -1;
    EXPECT_EQ(none.Next(one, &fetched), DragAnswer::False);
    EXPECT_EQ(fetched, 0);
    EXPECT_EQ(none.Skip(1), DragAnswer::False);

    std::optional<DragFormatEnumerator> out;
    // The refused direction must leave the optional empty; the Get call after it fills the same
    // variable.
    EXPECT_EQ(EnumFormatEtc(payload, EnumDirection::Set, out), DragAnswer::NotImplemented);
    EXPECT_FALSE(out);
    EXPECT_EQ(EnumFormatEtc(payload, EnumDirection::Get, out), DragAnswer::Ok);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->Next(one), DragAnswer::Ok);
}

TEST(DragPayload, IdentityNamesTheEditorTheDragCameFrom)
{
    const DragPayload fromA("x", kEditorA);
    const DragPayload foreign("x");
    ASSERT_TRUE(fromA.SourceIdentity());
    EXPECT_EQ(*fromA.SourceIdentity(), kEditorA);
    EXPECT_TRUE(fromA.ComesFrom(kEditorA));
    EXPECT_FALSE(fromA.ComesFrom(kEditorB));
    EXPECT_FALSE(foreign.SourceIdentity());
    EXPECT_FALSE(foreign.ComesFrom(kEditorA));
    EXPECT_FALSE(DragPayload("x", DragSourceId{101, 1}).ComesFrom(kEditorA))
        << "the same editor number in another process is another editor";
}

TEST(DragPayload, StartUpTraceLinesAreWrittenOnce)
{
    std::vector<std::string> lines;
    const auto trace = [&](const std::string &line) { lines.push_back(line); };
    // Both expected lines come from this first call; the second must add nothing.
    NoteDragModulesStarted(trace);
    NoteDragModulesStarted(trace);
    EXPECT_EQ(lines, (std::vector<std::string>{"hvdragsource", "hvdroptarget"}));
}

} // namespace
} // namespace qvx::test
