// The watch proxy over the real qvxwatch.dll and the fake watch library: binding and its
// failures, answers on the demo files, and the guard that refuses a watch call made while
// another is running (from inside the memory callback, as a driver wait's handler would).
#include "ide/debugger/core/watchproxy.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/coff/demo.h"
#include "testing/fakewatch/fakewatch.h"
#include "tests/ide/debugger/proxy/loadedlibrary.h"
#include "tests/support/buildpaths.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using test::LoadedLibrary;
using ::testing::HasSubstr;

const std::string kFakeWatch = std::string(QVX_BUILD_DIR) + "/testing/fakewatch/qvxwatch.dll";

// Only a runtime_error becomes text; any other exception escapes and fails the test. The proxy is
// gone before either return, so a caller can check afterwards that the library was freed.
std::string loadFailure(const std::string &path)
{
    try {
        WatchProxy proxy(path);
    } catch (const std::runtime_error &error) {
        return error.what();
    }
    return "loaded";
}

// The memory callback's context: the target's RAM, and what the callback does besides reading.
struct Reader {
    std::array<std::uint8_t, 0x80> ram = test::demo::demoRam();
    WatchProxy *proxy = nullptr;
    // Works once: the first callback that sees it set clears it and makes the nested call.
    bool nest = false;
    bool activeInside = false;
    // Neither start value matches a refusal, which gives 0 and an empty text, so the test can tell
    // a refused nested call from one that was never made.
    std::uint16_t nestedResult = 0xFFFF;
    std::string nestedText = "untouched";
};

// Hands out a pointer into the reader's own RAM instead of a copy, so the Reader must outlive the
// evaluation. A return of 0 leaves *data unset.
std::uint8_t readDemoRam(std::intptr_t context, std::uint32_t address, std::uint16_t,
                         std::uint8_t **data)
{
    Reader &reader = *reinterpret_cast<Reader *>(context);
    if (reader.nest) {
        // Cleared before the nested call, so further reads of the same evaluation only read.
        reader.nest = false;
        reader.activeInside = reader.proxy->CallActive();
        char list[64] = "untouched";
        reader.nestedResult = reader.proxy->GetSymbolList(0, 0, 1, list, sizeof list);
        reader.nestedText = list;
    }
    // The RAM has 0x80 bytes: address 0x7F is the last one answered, and 0x80 already returns 0.
    if (address >= reader.ram.size())
        return 0;
    *data = &reader.ram[address];
    return 1;
}

class WatchProxyTest : public test::ScratchTest {
protected:
    // Each test gets its own fresh demo files, written before its body runs.
    WatchProxyTest() { test::demo::writeDemoFiles(scratch.path()); }
    std::string demoFile(const char *name) const { return (scratch / name).string(); }

    // Joins the result code and the value text, so one comparison covers both: "1 200" is result 1
    // with value 200. A value the library never wrote would show as "untouched".
    std::string evaluate(WatchProxy &proxy, const char *expression, Reader &reader)
    {
        char value[128] = "untouched";
        // Set before the call, because the callback may use the proxy while Evaluate2 is still
        // running.
        reader.proxy = &proxy;
        const std::uint16_t result = proxy.Evaluate2(0, 52, expression, value, sizeof value, 0,
                                                     &readDemoRam,
                                                     reinterpret_cast<std::intptr_t>(&reader));
        return std::to_string(result) + " " + value;
    }
};

TEST_F(WatchProxyTest, TheRealLibraryBindsAndAnswersOnTheDemoFiles)
{
    {
        // The inner scope ends the proxy's life before the check below that the library is no
        // longer loaded.
        WatchProxy proxy(QVX_WATCH_LIBRARY);
        ASSERT_EQ(proxy.LoadCod(2, demoFile(test::demo::kCodName).c_str()), QVXWATCH_DONE);
        char name[QVXWATCH_NAME_SIZE] = {};
        EXPECT_EQ(proxy.GetFilename(0, name), QVXWATCH_DONE);
        EXPECT_THAT(std::string(name), HasSubstr("main.c"));
        Reader reader;
        EXPECT_EQ(evaluate(proxy, "g_u8", reader), "1 200");
        std::uint32_t address = 0;
        EXPECT_EQ(proxy.GetFunctionAddr("main", &address), QVXWATCH_DONE);
        EXPECT_EQ(address, 0x025u);
        EXPECT_FALSE(proxy.CallActive());
    }
    EXPECT_FALSE(LoadedLibrary::isLoaded(QVX_WATCH_LIBRARY));
}

TEST_F(WatchProxyTest, ALibraryThatDoesNotBindFailsWithTheWatchMessages)
{
    const std::string noFunctionAddr =
        std::string(QVX_BUILD_DIR) + "/testing/fakewatch/nofunctionaddr/qvxwatch.dll";
    const std::string missing = demoFile("qvxwatch.dll");
    // A file that exists but is no shared library gives the same message as a missing one; only a
    // library that loads but lacks a function gets the "valid watch library" text.
    const std::string notALibrary = demoFile(test::demo::kCodName);
    const struct {
        std::string path;
        std::string failure;
    } rows[] = {
        {noFunctionAddr,
         "The file \"" + noFunctionAddr + "\" doesn't seem to be a valid watch library."},
        {missing, "Couldn't load the watch library. The file \"" + missing +
                      "\" couldn't be found."},
        {notALibrary, "Couldn't load the watch library. The file \"" + notALibrary +
                          "\" couldn't be found."},
        {"", "Couldn't load the watch library. The file \"\" couldn't be found."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(loadFailure(row.path), row.failure);
        // An empty path is left out because dlopen takes it as the test program itself, which is
        // loaded all the time.
        if (!row.path.empty()) {
            EXPECT_FALSE(LoadedLibrary::isLoaded(row.path)) << "freed again";
        }
    }
}

// A watch call from inside the memory callback is refused by the proxy, so the library never
// sees two calls at once and the outer evaluation keeps its value.
TEST_F(WatchProxyTest, AWatchCallMadeWhileAnotherRunsIsRefused)
{
    WatchProxy proxy(kFakeWatch);
    // Must come after the proxy, since this handle finds only a library that is already loaded.
    // The function pointers taken from it stay usable while the proxy lives.
    const LoadedLibrary fake(kFakeWatch);
    const auto overlaps = fake.function<decltype(&FAKE_WATCH_OVERLAPS)>("FAKE_WATCH_OVERLAPS");
    ASSERT_NE(overlaps, nullptr);
    ASSERT_EQ(proxy.LoadCod(2, demoFile(test::demo::kCodName).c_str()), QVXWATCH_DONE);

    Reader reader;
    reader.nest = true;
    // 4660 is 0x1234, the value the outer evaluation must still deliver after its callback tried a
    // nested call.
    EXPECT_EQ(evaluate(proxy, "g_u16", reader), "1 4660");
    EXPECT_TRUE(reader.activeInside);
    EXPECT_EQ(reader.nestedResult, 0);
    EXPECT_EQ(reader.nestedText, "");
    EXPECT_EQ(std::string(overlaps()), "") << "the library saw no overlapping call";
    EXPECT_FALSE(proxy.CallActive());
    char list[64] = "untouched";
    // A truncated list still shows that the call got through to the library, unlike the refusal
    // above, and that the guard was lifted when the evaluation ended.
    EXPECT_EQ(proxy.GetSymbolList(0, 0, 1, list, sizeof list), QVXWATCH_TRUNCATED)
        << "the next call is served again";

    // Without the proxy's guard the fake records the overlap: what the test above relies on.
    const auto symbolList =
        fake.function<decltype(&QVXWATCH_GET_SYMBOL_LIST)>("QVXWATCH_GET_SYMBOL_LIST");
    const auto evaluate2 = fake.function<decltype(&QVXWATCH_EVALUATE2)>("QVXWATCH_EVALUATE2");
    // Static so that the lambda below can use it without a capture; a capturing lambda would not
    // convert to the plain function pointer the export takes.
    static decltype(symbolList) s_symbolList = symbolList;
    char value[64];
    evaluate2(0, 52, "g_u8", value, sizeof value, 0,
              [](std::intptr_t, std::uint32_t, std::uint16_t, std::uint8_t **data) {
                  // Static because the library reads the byte through the pointer after the
                  // callback has returned.
                  static std::uint8_t byte = 7;
                  char inner[16];
                  // The answer is ignored: the call is made only to overlap with the evaluation
                  // around it.
                  s_symbolList(0, 0, 1, inner, sizeof inner);
                  *data = &byte;
                  return std::uint8_t(1);
              },
              0);
    // The record was empty after the guarded calls, so this one line comes from the direct calls
    // alone.
    EXPECT_EQ(std::string(overlaps()), "QVXWATCH_GET_SYMBOL_LIST inside QVXWATCH_EVALUATE2\n");
}

TEST_F(WatchProxyTest, TheFakeForcesTheNextResultOfANamedExport)
{
    WatchProxy proxy(kFakeWatch);
    const LoadedLibrary fake(kFakeWatch);
    // The log is compared as a whole at the end, so it has to start empty.
    fake.function<decltype(&FAKE_WATCH_RESET)>("FAKE_WATCH_RESET")();
    fake.function<decltype(&FAKE_WATCH_FORCE_RESULT)>("FAKE_WATCH_FORCE_RESULT")(
        "QVXWATCH_LOAD_COD", 0x0200);
    const std::string cod = demoFile(test::demo::kCodName);
    // The forced result serves one call: the first load returns 0x0200 and the second, with the
    // same arguments, the ordinary answer. Both appear in the log.
    EXPECT_EQ(proxy.LoadCod(2, cod.c_str()), 0x0200);
    EXPECT_EQ(proxy.LoadCod(2, cod.c_str()), QVXWATCH_DONE);
    EXPECT_EQ(std::string(fake.function<decltype(&FAKE_WATCH_LOG)>("FAKE_WATCH_LOG")()),
              "QVXWATCH_LOAD_COD\nQVXWATCH_LOAD_COD\n");
}

} // namespace
} // namespace qvx
