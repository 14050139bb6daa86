// The exports that test the unit, its link and the target, and the production tests.
#include "common/abi/qvxdbg.h"
#include "driver/diagnostics/comdiagnostics.h"
#include "driver/diagnostics/icdtests.h"
#include "driver/diagnostics/productiontests.h"
#include "driver/exports/exportcall.h"
#include "platform/export.h"

using namespace qvx;

// The version read during this test is not handed out; a host that wants it calls DBG_TEST_ICD1.
extern "C" QVX_EXPORT std::uint8_t DBG_TEST_ICD(std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_TEST_ICD", error, [&] { return TestIcd(error); });
}

// Identity is wrapped in an ErrorText like the error buffer, so it is written under its own length
// limit and can be filled even when the call fails later on.
extern "C" QVX_EXPORT std::uint8_t DBG_TEST_ICD1(std::uint8_t *Identity,
                                                std::int32_t IdentityLen, std::uint8_t *ErrBuf,
                                                std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_TEST_ICD1", error,
                        [&] { return TestIcd1(ErrorText(Identity, IdentityLen), error); });
}

// Name can hold the detected chip although the result is a failure: a forced chip that differs
// from the detected one gives both a name and an error.
extern "C" QVX_EXPORT std::uint8_t DBG_TEST_TARGET(std::uint8_t *Name, std::int32_t NameLen,
                                                  std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_TEST_TARGET", error,
                        [&] { return TestTarget(ErrorText(Name, NameLen), error); });
}

// The report buffer takes the frame's refusals too.
extern "C" QVX_EXPORT std::uint8_t DBG_TEST_COMM(std::int32_t Port, std::uint8_t *Report,
                                                std::int32_t ReportLen)
{
    const ErrorText report(Report, ReportLen);
    return framedExport("DBG_TEST_COMM", report, [&] { return TestComm(Port, report); });
}

// Current, Analog0 and Analog1 carry values between calls. A host runs test 5, keeps the two
// analog bytes and passes them back for tests 6 and 7.
extern "C" QVX_EXPORT std::uint8_t DBG_TEST_PRODUCTION(std::uint8_t Test, std::uint8_t Option,
                                                      std::uint8_t *Result,
                                                      std::int32_t ResultLen,
                                                      std::uint8_t *Current,
                                                      std::uint8_t *Analog0,
                                                      std::uint8_t *Analog1,
                                                      std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_TEST_PRODUCTION", error, [&] {
        // The three pointers are optional, and a missing one reads as 0. Test 6 called without
        // Analog0 therefore judges 0 against a minimum of 164 and fails.
        std::uint8_t current = Current ? *Current : 0;
        std::uint8_t analog0 = Analog0 ? *Analog0 : 0;
        std::uint8_t analog1 = Analog1 ? *Analog1 : 0;
        const bool passed = TestProduction(Test, Option, ErrorText(Result, ResultLen), current,
                                           analog0, analog1, error);
        // Copied back whether or not the test passed, so the host sees the reading that failed. If
        // an exception leaves TestProduction, these lines are skipped and the host's bytes keep
        // their old values.
        if (Current)
            *Current = current;
        if (Analog0)
            *Analog0 = analog0;
        if (Analog1)
            *Analog1 = analog1;
        return passed;
    });
}

// The link check at the start of TavroProductionTest is outside any try block, so a dead link
// reaches the frame as an exception, while a failing group comes back as false with its text.
extern "C" QVX_EXPORT std::uint8_t DBG_TAVRO_PRODUCTION_TEST(std::uint8_t *ErrBuf,
                                                            std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_TAVRO_PRODUCTION_TEST", error,
                        [&] { return TavroProductionTest(error); });
}
