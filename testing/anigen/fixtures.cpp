/*
 * Makes the sample animations, all drawn as spinner frames and put together by AniWriter. Most
 * damaged samples come from forged writer settings; two are finished files whose bytes are then
 * altered or cut. The icons take the same path through spinner(), with their own size and colour.
 */
#include "testing/anigen/aniwriter.h"

namespace qvx::test {

namespace {

// Colours are 0xRRGGBB without alpha, which SpinnerFrame adds for pixels inside the disc.
constexpr std::uint32_t kBlue = 0x2A5DB0;
constexpr std::uint32_t kGreen = 0x2E8B57;

Bytes spinner(int size, int frames, std::uint32_t colour, std::uint32_t rate)
{
    // The frames share one full turn evenly, so the last leads back to the first without a jump.
    AniWriter writer;
    for (int k = 0; k < frames; ++k)
        writer.frame(SpinnerFrame(size, k, frames, colour));
    return writer.defaultRate(rate).build();
}

// Overwrites the image offset of the frame whose "icon" chunk is the n-th in the file.
void forgeImageOffset(Bytes &file, int n, std::uint32_t offset)
{
    // n counts from 0, and the file must hold that many chunks. The inner loop steps on before it
    // compares, so each round leaves the previous match behind.
    std::size_t at = 0;
    for (int seen = -1; seen < n; ++seen) {
        for (++at; at + 4 <= file.size(); ++at) {
            if (file[at] == 'i' && file[at + 1] == 'c' && file[at + 2] == 'o' && file[at + 3] == 'n')
                break;
        }
    }
    // chunk header (8), icon directory (6), then the entry's image offset at 12
    Bytes value;
    PutU32(value, offset);
    std::copy(value.begin(), value.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 8 + 6 + 12));
}

} // namespace

std::vector<AniFixture> AniFixtures()
{
    // Frames are thirds of a turn, so a file with only frames 0 and 1 shows 0 and 120 degrees.
    const auto frame = [](int k) { return SpinnerFrame(16, k, 3, kBlue); };
    std::vector<AniFixture> files;
    files.push_back({"three-frames.ani", AniWriter()
                                             .frame(frame(0))
                                             .frame(frame(1))
                                             .frame(frame(2))
                                             .rates(kThreeFrameRates)
                                             .build()});
    files.push_back({"no-rate.ani", AniWriter()
                                        .frame(frame(0))
                                        .frame(frame(1))
                                        .frame(frame(2))
                                        .defaultRate(kNoRateDefault)
                                        .build()});
    // The third of four frames is 100 bytes of 7 instead of an ICO file, inside a well-formed
    // chunk.
    files.push_back({"small-frame.ani", AniWriter()
                                            .frame(frame(0))
                                            .frame(frame(1))
                                            .frame(Bytes(100, 7))
                                            .frame(frame(2))
                                            .build()});
    // The header says 2 frames and 4 steps here, so the two counts differ.
    files.push_back({"info-list.ani", AniWriter()
                                          .info("Spinner", "QVX")
                                          .frame(frame(0))
                                          .frame(frame(1))
                                          .sequence({0, 1, 0, 1})
                                          .build()});

    std::vector<std::uint32_t> long_rates(1000, 2); // a "rate" chunk of 4000 bytes
    // The same table serves as sequence, where each of the 1000 steps names frame 2 although only
    // 0 and 1 exist.
    files.push_back({"damaged-rate-4000.ani", AniWriter()
                                                  .frame(frame(0))
                                                  .frame(frame(1))
                                                  .rates(long_rates)
                                                  .sequence(long_rates)
                                                  .build()});
    Bytes beyond = AniWriter().frame(frame(0)).frame(frame(1)).frame(frame(2)).build();
    // Only the second frame is forged; its neighbours stay readable.
    forgeImageOffset(beyond, 1, 0x7FFFFFF0);
    files.push_back({"damaged-offset-beyond.ani", beyond});
    // Takes the first file pushed, so "three-frames.ani" must stay in front. A frame has 1150
    // bytes and the third ends the file, so 550 of them remain while the stored sizes still name
    // the full length.
    Bytes cut = files.front().bytes;
    cut.resize(cut.size() - 600); // in the middle of the third frame
    files.push_back({"damaged-cut-frame.ani", cut});
    files.push_back({"damaged-empty.ani", {}});
    // With no sequence the step count takes the forged value too, against a single real frame.
    Bytes many = AniWriter().frame(frame(0)).frameCount(0xFFFFFFFF).build();
    files.push_back({"damaged-frame-count.ani", many});
    return files;
}

Bytes FileButtonAnimation()
{
    // Eight frames of 45 degrees at 4 jiffies each make a turn of 32 jiffies, about half a second.
    return spinner(48, 8, kBlue, 4);
}

Bytes HelpIconAnimation()
{
    return spinner(32, 8, kGreen, 4);
}

} // namespace qvx::test
