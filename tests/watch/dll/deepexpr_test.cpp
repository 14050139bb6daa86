// Hostile watch texts through qvxwatch.dll loaded in this process: a megabyte-long chain of
// each form that nests (parentheses, casts, sizeof, conditionals, prefix operators,
// assignments, subscripts, and macros that expand to them) ends in the "too complex" line, on
// the test's own thread and on a thread with a small stack. A stack overflow would kill the
// test program, which no exception frame can catch.
#include <pthread.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/abi/qvxwatch.h"
#include "platform/dynlib.h"
#include "testing/coff/demo.h"
#include "tests/support/buildpaths.h"
#include "tests/support/scratch.h"

namespace qvx::test {
namespace {

const std::string kLibrary = std::string(QVX_STAGE_DIR) + "/dll/qvxwatch.dll";
const std::string kTooComplex = "ERROR #50 : Expression too complex";
constexpr std::size_t kChainBytes = 1 << 20;
// AddressSanitizer's red zones make each frame three or four times larger.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kFrameGrowth = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kFrameGrowth = 4;
#else
constexpr std::size_t kFrameGrowth = 1;
#endif
#else
constexpr std::size_t kFrameGrowth = 1;
#endif
// Smaller than any thread the IDE runs the library on (the process's main thread and the
// default worker thread have megabytes).
constexpr std::size_t kSmallStack = 256 * 1024 * kFrameGrowth;

// Runs body on a thread of its own with the given stack size.
void onThreadWithStack(std::size_t stackBytes, const std::function<void()> &body)
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
    pthread_t thread;
    auto run = [](void *argument) -> void * {
        (*static_cast<const std::function<void()> *>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()> *>(&body)),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

std::string repeated(const std::string &unit, std::size_t count)
{
    std::string text;
    text.reserve(unit.size() * count);
    while (count-- > 0)
        text += unit;
    return text;
}

// The unit repeated to about a megabyte, then the end.
std::string chain(const std::string &unit, const std::string &end)
{
    return repeated(unit, kChainBytes / unit.size()) + end;
}

struct DeepText {
    const char *name;
    std::string text;
};
void PrintTo(const DeepText &row, std::ostream *out)
{
    *out << row.name << " (" << row.text.size() << " bytes)";
}

const std::vector<DeepText> &deepTexts()
{
    static const std::vector<DeepText> texts = {
        {"Parentheses", chain("(", "1")},
        {"Casts", chain("(int)", "1")},
        {"PointerCasts", chain("(int8 *)", "0x20")},
        {"SizeofWithoutParentheses", chain("sizeof ", "g_u8")},
        {"SizeofWithParentheses", chain("sizeof(", "g_u8")},
        {"Conditionals", chain("1?", "1")},
        {"ConditionalElseBranches", chain("0?0:", "1")},
        {"Negations", chain("-", "1")},
        {"Nots", chain("!", "1")},
        {"Dereferences", chain("*", "g_ptr")},
        {"Increments", chain("++", "g_u8")},
        {"Assignments", chain("g_u8=", "1")},
        {"Subscripts", chain("g_text[", "0")},
        {"MixedForms", chain("-(int)sizeof(!(1?", "1")},
        // 300 sizeof and a macro of 4,600 more.
        {"SizeofMacro", repeated("sizeof ", 300) + "S"},
        {"CastMacro", chain("C ", "1")},
        {"ConditionalMacro", chain("Q ", "1")},
    };
    return texts;
}

class DeepWatchText : public ScratchTest, public ::testing::WithParamInterface<DeepText> {
protected:
    void SetUp() override
    {
        auto loaded = DynamicLibrary::load(kLibrary);
        ASSERT_TRUE(loaded) << loaded.error().text();
        m_library = std::move(*loaded);
        m_load = m_library.function<decltype(&QVXWATCH_LOAD_COD)>("QVXWATCH_LOAD_COD");
        m_define = m_library.function<decltype(&QVXWATCH_ADD_DEFINE)>("QVXWATCH_ADD_DEFINE");
        m_evaluate = m_library.function<decltype(&QVXWATCH_EVALUATE)>("QVXWATCH_EVALUATE");
        ASSERT_TRUE(m_load && m_define && m_evaluate);
        demo::writeDemoFiles(scratch.path());
        ASSERT_EQ(m_load(2, (scratch / demo::kCodName).c_str()), QVXWATCH_DONE);
        define("S", repeated("sizeof ", 4600) + "1");
        define("C", " (int)"); // a leading blank: no parameter list
        define("Q", "1?");
    }
    void define(const std::string &name, const std::string &body)
    {
        std::uint8_t result = 0;
        m_define(name.c_str(), body.c_str(), &result);
    }
    std::string evaluate(const std::string &text)
    {
        const auto demoRam = demo::demoRam();
        std::vector<std::uint8_t> ram(demoRam.begin(), demoRam.end());
        std::vector<char> out(256, '\0');
        m_evaluate(0, 0, text.c_str(), out.data(), static_cast<std::uint16_t>(out.size()), 0,
                   ram.data(), static_cast<std::uint16_t>(ram.size()));
        return out.data();
    }

private:
    DynamicLibrary m_library;
    decltype(&QVXWATCH_LOAD_COD) m_load = nullptr;
    decltype(&QVXWATCH_ADD_DEFINE) m_define = nullptr;
    decltype(&QVXWATCH_EVALUATE) m_evaluate = nullptr;
};

TEST_P(DeepWatchText, IsTooComplexOnTheMainThread)
{
    EXPECT_EQ(evaluate(GetParam().text), kTooComplex);
}

TEST_P(DeepWatchText, IsTooComplexOnASmallStack)
{
    std::string result;
    onThreadWithStack(kSmallStack, [&] { result = evaluate(GetParam().text); });
    EXPECT_EQ(result, kTooComplex);
}

INSTANTIATE_TEST_SUITE_P(Chains, DeepWatchText, ::testing::ValuesIn(deepTexts()),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace qvx::test
