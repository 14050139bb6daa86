/*
 * Checks the text that a "no response" error builds and the class relations that handlers of the
 * driver's exceptions depend on. Constructing EICDQVXNoRsp does real work: it waits, takes the
 * logged exchange from RxLog, drains a bounded number of bytes from the transport and lists both
 * as hex after the message. The class tests throw and catch real objects, because callers choose
 * their reaction by the handler that matches.
 */
#include "driver/runtime/icdexceptions.h"

#include <gtest/gtest.h>

#include "driver/runtime/comms.h"
#include "tests/driver/support/driverfixture.h"

namespace qvx {
namespace {

using namespace std::chrono_literals;

class NoResponse : public test::DriverTest {};

// Builds the expected hex text for count consecutive byte values, starting at first. For example,
// pairsOf(201, 0) runs from 00 to C8.
std::string pairsOf(int count, std::uint8_t first)
{
    ByteString bytes;
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>(first + i);
    return test::hexPairs(bytes);
}

TEST_F(NoResponse, NothingReceivedAndNothingWaitingGivesTheMessageAlone)
{
    test::ScriptedTransport &transport = useScriptedTransport();
    const EICDQVXNoRsp error("No response from ICD", &transport);
    EXPECT_STREQ(error.what(), "No response from ICD");
    EXPECT_EQ(clock.monotonic(), 100ms + 1ms); // the wait, then one empty poll
}

TEST_F(NoResponse, ListsTheExchangeThenTheWaitingBytes)
{
    test::ScriptedTransport &transport = useScriptedTransport();
    AppendRxLog("\x04");
    transport.waiting("\x06");
    transport.arrive(60ms, "\x90"); // arrives during the 100 ms wait
    const EICDQVXNoRsp error("Msg", &transport);
    // Logged bytes come before drained ones: 04 from the log, 06 that was already waiting, then
    // 90, which arrived at 60 ms, inside the wait.
    EXPECT_STREQ(error.what(), "Msg Data in buffer: 04 06 90");
    EXPECT_EQ(RxLog(), ""); // taken
    EXPECT_EQ(transport.buffered(), 0u);
}

TEST_F(NoResponse, DrainsAtMost201WaitingBytes)
{
    test::ScriptedTransport &transport = useScriptedTransport();
    AppendRxLog("\x04");
    ByteString waiting;
    for (int i = 0; i < 300; ++i)
        waiting += static_cast<char>(i);
    transport.waiting(waiting);
    const EICDQVXNoRsp error("Msg", &transport);
    // Of the 300 bytes, 201 are listed and 99 stay in the transport. The closing dots tell the
    // reader that the list was cut.
    EXPECT_EQ(std::string(error.what()),
              "Msg Data in buffer: 04 " + pairsOf(201, 0) + " ...");
    EXPECT_EQ(transport.buffered(), 99u);
}

TEST_F(NoResponse, WithoutATransportListsOnlyTheExchange)
{
    AppendRxLog("\xAB\xCD");
    const EICDQVXNoRsp error("Msg", nullptr);
    EXPECT_STREQ(error.what(), "Msg Data in buffer: AB CD");
}

TEST(NoResponseMessage, TrimsAndMarksACut)
{
    EXPECT_EQ(noResponseMessage("M", "", "", false), "M");
    // The cut mark alone is enough to bring in the "Data in buffer" text, even with no bytes to
    // list.
    EXPECT_EQ(noResponseMessage("M", "", "", true), "M Data in buffer: ...");
    EXPECT_EQ(noResponseMessage("M", "\x0f", "", false), "M Data in buffer: 0F");
}

// A step prefix keeps the class: callers still tell the failure apart.
TEST(IcdExceptions, PrefixThenRethrowKeepsTheClass)
{
    try {
        try {
            throw EICDDebugNotHalted("The target was not halted");
        } catch (EICDException &error) {
            // The handler catches by reference and ends with a bare throw, so the prefix lands on
            // the original object and that same object travels on. Throwing error by name would
            // copy only its EICDException base and lose the derived class.
            error.prefix("Halt: ");
            throw;
        }
    } catch (const EICDDebugNotHalted &error) {
        EXPECT_STREQ(error.what(), "Halt: The target was not halted");
        EXPECT_EQ(error.Message(), "Halt: The target was not halted");
        return;
    }
    FAIL() << "the class was lost";
}

// Throws a Child and reports whether a handler for Parent takes it. The Parent handler must stand
// before the catch-all, which turns an unrelated class into false.
template <class Parent, class Child>
bool derives()
{
    try {
        throw Child("x");
    } catch (const Parent &) {
        return true;
    } catch (...) {
        return false;
    }
}

TEST(IcdExceptions, FamilyTree)
{
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument in two.
    EXPECT_TRUE((derives<EICDQVXLinkLevel, EICDQVXNoAck>()));
    EXPECT_TRUE((derives<EicdVException, EicdvDriversNotFound>()));
    EXPECT_TRUE((derives<EICDMCLinkLevel, EICDnoresponse>()));
    EXPECT_TRUE((derives<EICDMCLinkLevel, EICDCannotChangeBaudRate>()));
    EXPECT_TRUE((derives<EICDDebuggerException, EICDDebugNotReset>()));
    EXPECT_TRUE((derives<EByteStructureException, EBSStructEmpty>()));
    EXPECT_TRUE((derives<EICDException, EICDMemoryVerifyFailed>()));
    EXPECT_TRUE((derives<std::exception, EICDQVXRS232LinkFailed>()));
    // These two lie outside the link-level families, so a handler for link failures lets them
    // pass.
    EXPECT_FALSE((derives<EICDQVXLinkLevel, EICDQVXBadCommand>()));
    EXPECT_FALSE((derives<EICDMCLinkLevel, EICDInvalidBaudRate>()));
}

} // namespace
} // namespace qvx
