/*
 * Checks the reader and player for animated icon files against generated files, some of them
 * damaged. Load takes a file's bytes, keeps the frames it could read and returns a text saying
 * where reading stopped, or an empty one. The tests then look at the frames, at the rate and
 * sequence tables, and at Tick, which steps through the frames by their rates. A further test
 * changes one byte of a chunk name in place and loads again.
 */
#include "ui/core/aniiconfile.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/anigen/aniwriter.h"

namespace qvx {
namespace {

const test::Bytes &fixture(const std::string &name)
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for any test.
    static const std::vector<test::AniFixture> files = test::AniFixtures();
    const auto found = std::find_if(files.begin(), files.end(),
                                    [&](const test::AniFixture &file) { return file.name == name; });
    EXPECT_NE(found, files.end()) << name;
    return found->bytes;
}

struct LoadRow {
    const char *name;
    const char *file;
    std::size_t frames;
    const char *problem; // part of the text where reading stopped; "" when it did not
};

// Frames read before the damage are kept, and the messages count from zero: the file cut in frame
// 2 still gives frames 0 and 1. A reading may also end early without a problem, as in the row with
// the small frame.
const LoadRow kLoadRows[] = {
    {"ThreeFrames", "three-frames.ani", 3, ""},
    {"NoRate", "no-rate.ani", 3, ""},
    {"SmallFrameEndsTheList", "small-frame.ani", 2, ""},
    {"TwoInformationChunksBeforeAnih", "info-list.ani", 2, ""},
    {"LongRateAndSeqChunksSkipped", "damaged-rate-4000.ani", 2, ""},
    {"FrameOffsetBeyondItsChunkRejected", "damaged-offset-beyond.ani", 2, "frame 1 has its image"},
    {"CutInAFrame", "damaged-cut-frame.ani", 2, "ends in frame 2"},
    {"Empty", "damaged-empty.ani", 0, ""},
    {"FrameCountBeyondTheFrames", "damaged-frame-count.ani", 1, "ends before frame 1"},
};

class AniIconFileLoad : public ::testing::TestWithParam<LoadRow> {};

TEST_P(AniIconFileLoad, KeepsTheFramesTheDataHolds)
{
    const test::Bytes &bytes = fixture(GetParam().file);
    AniIconFile ani;
    const std::string problem = ani.Load(bytes);
    EXPECT_EQ(ani.FrameCount(), GetParam().frames);
    // An expected problem only has to appear within the message, but an empty one has to match
    // exactly.
    if (*GetParam().problem) {
        EXPECT_NE(problem.find(GetParam().problem), std::string::npos) << problem;
    } else {
        EXPECT_EQ(problem, "");
    }
    EXPECT_EQ(ani.Data(), bytes) << "the original bytes are kept for saving";
    // Every frame is a one-image ICO file whose image follows the entry at offset 22.
    for (const auto &frame : ani.Frames()) {
        // An ICO header takes 6 bytes and one directory entry 16, together 22. This must hold
        // before the bytes below are indexed.
        ASSERT_GT(frame.size(), 22u);
        // Three little-endian words: reserved 0, type 1 for an icon, and one image.
        EXPECT_EQ((std::vector<std::uint8_t>(frame.begin(), frame.begin() + 6)),
                  (std::vector<std::uint8_t>{0, 0, 1, 0, 1, 0}));
        EXPECT_EQ(frame[6 + 12], 22);
        // The entry starts at byte 6 and holds the image size at its offset 8, low byte first.
        // Bytes 0x68, 0x04, 0x00 give 104 + 4 * 256 = 1128. The fourth byte is left out.
        const std::uint32_t size = frame[6 + 8] | frame[6 + 9] << 8 | frame[6 + 10] << 16;
        EXPECT_EQ(size, frame.size() - 22);
    }
    // The width is only checked where a frame was kept; the empty file has none.
    if (ani.FrameCount() > 0) {
        EXPECT_EQ(ani.Width(), 16);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, AniIconFileLoad, ::testing::ValuesIn(kLoadRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(AniIconFile, RateTableTakesTheDefaultThenTheRateChunk)
{
    AniIconFile noRate;
    EXPECT_EQ(noRate.Load(fixture("no-rate.ani")), "");
    EXPECT_EQ(noRate.Rates()[0], test::kNoRateDefault);
    EXPECT_EQ(noRate.Rates()[80], test::kNoRateDefault);
    EXPECT_EQ(noRate.Rates()[81], 0u) << "only the first 81 take the default";

    AniIconFile rated;
    EXPECT_EQ(rated.Load(fixture("three-frames.ani")), "");
    EXPECT_EQ(rated.Rates()[0], 3u);
    EXPECT_EQ(rated.Rates()[2], 9u);
    // The file has three rates, for indexes 0 to 2; the entries after them keep the default from
    // the header.
    EXPECT_EQ(rated.Rates()[3], rated.Header().DefaultRate);

    AniIconFile longRate;
    EXPECT_EQ(longRate.Load(fixture("damaged-rate-4000.ani")), "");
    // Index 127 is the last entry of the table, so a longer chunk fills it and no more.
    EXPECT_EQ(longRate.Rates()[127], 2u) << "the table is full and the rest skipped";
    EXPECT_EQ(longRate.Sequence()[127], 2u);

    AniIconFile info;
    EXPECT_EQ(info.Load(fixture("info-list.ani")), "");
    EXPECT_EQ(info.Sequence()[3], 1u) << "read, though playing does not use it";
}

TEST(AniIconFile, PlaysEachFrameForItsRate)
{
    AniIconFile ani;
    ASSERT_EQ(ani.Load(fixture("three-frames.ani")), "");
    // Rates 3, 6, 9 jiffies; a tick adds 2 and the frame moves once the counter passes the rate.
    const std::vector<int> expected = {0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0, 0};
    std::vector<int> seen;
    std::vector<bool> changes;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        changes.push_back(ani.Tick());
        seen.push_back(ani.CurrentFrame());
    }
    EXPECT_EQ(seen, expected);
    // Tick returns true only when the frame moves: 0 to 1, 1 to 2 and 2 to 0.
    EXPECT_EQ(std::count(changes.begin(), changes.end(), true), 3);

    ani.SetFrame(2);
    EXPECT_EQ(ani.CurrentFrame(), 2);
    // An index below zero, one equal to the frame count and one far beyond it all select frame 0.
    for (const int outside : {-1, 3, 64}) {
        ani.SetFrame(outside);
        EXPECT_EQ(ani.CurrentFrame(), 0) << outside;
    }
}

TEST(AniIconFile, IdentifiersMatchWithoutTheirBlanks)
{
    // "seq " is written with its blank; "rat" + a zero byte no longer names the rate chunk.
    test::Bytes bytes = test::AniWriter()
                            .frame(test::SpinnerFrame(16, 0, 1, 0x123456))
                            .rates({5})
                            .sequence({7})
                            .build();
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin("rate"), std::end("rate") - 1);
    ASSERT_NE(at, bytes.end());
    at[3] = 0; // "rat\0" no longer contains "rate"
    AniIconFile ani;
    // Stopping at the unknown chunk is not reported as a problem, so only the frame count shows
    // it.
    EXPECT_EQ(ani.Load(bytes), "");
    EXPECT_EQ(ani.FrameCount(), 0u) << "an unknown chunk before the frames ends the reading";
    // Restores the name in the same buffer. Loading into the same object again replaces the
    // earlier result.
    at[3] = 'e';
    EXPECT_EQ(ani.Load(bytes), "");
    EXPECT_EQ(ani.FrameCount(), 1u);
    EXPECT_EQ(ani.Rates()[0], 5u);
    EXPECT_EQ(ani.Sequence()[0], 7u);
}

} // namespace
} // namespace qvx
