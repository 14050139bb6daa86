/*
 * Runs the communication test in four steps: port, reset, packet and baud rates. Each opens a new
 * transport as comms().Transport, so the ordinary link functions reach the port under test, and
 * TestComm frees it before the next step. Prepare may set the driver's own transport aside in
 * m_kept, and Restore puts it back. Failures the tests catch become text in the report and the run
 * goes on; a driver exception that escapes a test ends it early.
 */
#include "driver/diagnostics/comdiagnostics.h"

#include <typeinfo>

#include "driver/commands/qvxcommands.h"
#include "driver/connection/connection.h"
#include "driver/diagnostics/diagnostictexts.h"
#include "driver/link/qvxll.h"
#include "driver/runtime/buildvariant.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/drivercontext.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/serial/port/serialport.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::int32_t kSettleMs = 100;
constexpr std::int32_t kPacketPauseMs = 1000;
constexpr std::int32_t kPacketAnswerMs = 200;
constexpr std::int32_t kSweepTimeoutMs = 500;
constexpr std::int32_t kPacketTestBaud = 19200;
constexpr std::string_view kLineEnd = "\r\n";

CommsGlobals &comms()
{
    return driverContext().comms;
}

void freeTransport()
{
    comms().Transport.reset();
}

// A version request sent on its own; the caller takes the answer.
void sendVersionRequest(QVXPacket &packet)
{
    BuildPacket(packet, kCodeVersion);
    SendPacket(packet);
}

// Reset and identification whose failure the packet test does not count.
void resetQuietly()
{
    // Only the driver's exceptions are swallowed. Whether the unit is alive then shows in the
    // version request that follows.
    try {
        ResetIcd();
        IdentifyUnit();
    } catch (const EICDException &) {
    }
}

// The class names of the driver's exceptions, most derived first.
template <class E>
bool isA(const EICDException &e)
{
    return dynamic_cast<const E *>(&e) != nullptr;
}

std::string className(const EICDException &e)
{
// The text returned is the name of the very class tested, so the two cannot drift apart. A new
// exception class must stand above its bases; one that is not listed is reported under the first
// base that matches, or as EICDException.
#define QVX_CLASS(Name)                                                                        \
    if (isA<Name>(e))                                                                          \
        return #Name;
    QVX_CLASS(EICDQVXNoRsp)
    QVX_CLASS(EICDQVXNoAck)
    QVX_CLASS(EICDQVXLinkLevel)
    QVX_CLASS(EICDQVXBadCommand)
    QVX_CLASS(EICDQVXDifferentCommand)
    QVX_CLASS(EICDQVXInvalidCheckSum)
    QVX_CLASS(EICDQVXBadRsp)
    QVX_CLASS(EICDQVXFirmwareNeedsReloading)
    QVX_CLASS(EICDQVXNewFirmwareNeedsReloading)
    QVX_CLASS(EICDQVXRS232LinkFailed)
    QVX_CLASS(EicdvDriversNotFound)
    QVX_CLASS(EicdVException)
    QVX_CLASS(EICDMCNoRsp)
    QVX_CLASS(EICDMCBadCommand)
    QVX_CLASS(EICDCannotChangeBaudRate)
    QVX_CLASS(EICDnoresponse)
    QVX_CLASS(EICDMCLinkLevel)
    QVX_CLASS(EICDInvalidBaudRate)
    QVX_CLASS(EICDDebugNotHalted)
    QVX_CLASS(EICDDebugNotReset)
    QVX_CLASS(EICDDebuggerException)
    QVX_CLASS(EICDMemoryVerifyFailed)
    QVX_CLASS(EICDMemoryWriteFailed)
    QVX_CLASS(EICDMemoryReadFailed)
    QVX_CLASS(EBSStructEmpty)
    QVX_CLASS(EByteStructureException)
#undef QVX_CLASS
    return "EICDException";
}

// "<caption>ok" or "<caption><error>".
std::string resultLine(std::string_view caption, const std::string &error)
{
    return std::string(caption) + (error.empty() ? std::string(texts::kResultOk) : error);
}

} // namespace

void TComDiagnostics::Prepare()
{
    std::unique_ptr<ITransport> &transport = comms().Transport;
    if (!transport)
        return;
    if (Variant().KeepsTransportDuringCommTest()) {
        // Moved out and closed, not just left unused: a test may open the same COM port, which
        // Windows gives to one owner at a time. In a build that does not keep it, the transport
        // stays in place and TestComm frees it after the pause.
        m_kept = std::move(transport);
        m_kept->Close();
    }
    Delay(kSettleMs);
}

bool TComDiagnostics::openPort(std::int32_t port, std::string &error, bool sweep)
{
    try {
        // Stored before it is opened, so after a failure the closed transport is still in comms()
        // and the caller has to free it either way.
        comms().Transport = Variant().CreateTransport();
        ITransport &transport = *comms().Transport;
        Variant().OpenCommTestPort(transport, port, sweep, error);
        Delay(kSettleMs);
        transport.PurgeInput();
        // True says only that no exception came; error may still hold a text the variant put
        // there.
        return true;
    } catch (const EICDException &failure) {
        error = failure.Message();
        return false;
    } catch (const SerialPortError &failure) {
        // The serial build's port raises its own class: a port that does not open ends the
        // test alike.
        error = failure.Message();
        return false;
    }
}

void TComDiagnostics::TestPort(std::int32_t port, std::string &error)
{
    error = Variant().CommTestPortMissing(port);
    if (!error.empty())
        return;
    // The port number and the reason follow the fixed head: "Could not open com port: 3 " and then
    // the message.
    if (!openPort(port, error, false))
        error = std::string(texts::kCouldNotOpenComPort) + std::to_string(port) + ' ' + error;
}

void TComDiagnostics::TestReset(std::int32_t port, std::string &error)
{
    error.clear();
    if (!openPort(port, error, false))
        return;
    try {
        ResetIcd();
        IdentifyUnit();
    } catch (const EICDException &failure) {
        error = failure.Message();
    }
}

void TComDiagnostics::TestPacket(std::int32_t port, std::int32_t /*baud*/, std::string &error)
{
    error.clear();
    if (!openPort(port, error, false))
        return;
    resetQuietly();
    // The pause and the purge keep late bytes of the reset from being taken for the answer to the
    // request.
    Delay(kPacketPauseMs);
    CurrentTransport().PurgeInput();
    try {
        // The answer must arrive whole within the pause: taken as it lies, start byte dropped.
        QVXPacket request;
        sendVersionRequest(request);
        Delay(kPacketPauseMs);
        ITransport &transport = CurrentTransport();
        QVXPacket answer;
        answer.Data = WaitForBytes(transport, transport.BytesWaiting(1), 0);
        if (!answer.Data.empty())
            answer.Data.erase(0, 1);
        std::uint8_t code = 0;
        ByteString payload;
        UnpackPacket(answer, code, payload);
        // A wrong code does not end the test. The second round still runs and its failure is
        // appended, which is why the handlers below use +=.
        if (code != kCodeIcdFirmware && code != kCodeTavroFirmware)
            error = texts::kInvalidResponseCode;

        // The second round starts from a new reset, but waits for the answer through
        // ExpectEitherResponse with a limit of 200 ms instead of collecting it after a fixed
        // pause.
        resetQuietly();
        Delay(kPacketPauseMs);
        transport.PurgeInput();
        sendVersionRequest(request);
        ExpectEitherResponse(kCodeIcdFirmware, kCodeTavroFirmware, kPacketAnswerMs, request);
    } catch (const EICDQVXNoAck &) {
        // This handler must stand before the one for EICDException, which would otherwise take the
        // exception and use its own message.
        error += texts::kNoAcknowledgment;
    } catch (const EICDException &failure) {
        error += failure.Message();
    }
}

void TComDiagnostics::TestBaudRates(std::int32_t port, std::vector<std::int32_t> &failed,
                                    std::string &error)
{
    error.clear();
    if (!openPort(port, error, true))
        return;
    // The sweep needs a working link to start from. If there is none, the reason goes into error
    // and no rate is listed as failed.
    try {
        CheckLink();
    } catch (const EICDException &failure) {
        error = std::string(texts::kCommTestFailed) + failure.Message();
        return;
    }
    for (const std::int32_t rate : Variant().CommTestRates()) {
        try {
            // A rate passes only when the change succeeds and the link test at the new rate does
            // too. What DetectUnit throws in the handler is not caught here: it ends the sweep
            // before the rate is recorded.
            ChangeBaudRate(rate, kSweepTimeoutMs);
            TestRs232Link(kSweepTimeoutMs);
        } catch (const EICDException &) {
            // Brings the unit and the transport back to the rate after a reset.
            DetectUnit();
            failed.push_back(rate);
        }
    }
    // A variant that names no final rate, such as the serial one, leaves the transport at the rate
    // the sweep ended with.
    if (const auto rate = Variant().CommTestFinalRate())
        CurrentTransport().SetBaudRate(*rate);
}

void TComDiagnostics::Restore()
{
    // The test's transport must go before the kept one reopens, as both may use the same port. A
    // build that keeps nothing goes straight to the link check with the transport it has.
    if (Variant().KeepsTransportDuringCommTest())
        freeTransport();
    if (m_kept) {
        std::unique_ptr<ITransport> &transport = comms().Transport;
        // The move empties m_kept, so a second call has nothing left to put back.
        transport = std::move(m_kept);
        std::string failure;
        if (!Variant().ResumeTransport(*transport, failure))
            return; // the link check below could only fail on a closed port
    }
    try {
        CheckLink();
    } catch (const EICDException &) {
    }
}

bool TestComm(std::int32_t port, const ErrorText &report)
{
    // Resolved before Prepare, because -1 stands for the port of the driver's transport and
    // Prepare may move that transport away.
    port = Variant().CommTestPort(port);
    TComDiagnostics diagnostics;
    std::string lines;
    const auto add = [&](const std::string &line) {
        lines += line;
        lines += kLineEnd;
    };
    // Each test's transport goes once the test is done.
    const auto finish = [] {
        freeTransport();
        Delay(kSettleMs);
    };
    try {
        diagnostics.Prepare();
        // This is where a build that does not keep its transport gives it up; in one that does,
        // the pointer is already null.
        freeTransport();

        std::string error;
        diagnostics.TestPort(port, error);
        finish();
        add(resultLine(texts::kPortResult, error));

        diagnostics.TestReset(port, error);
        finish();
        add(resultLine(texts::kResetResult, error));

        diagnostics.TestPacket(port, kPacketTestBaud, error);
        finish();
        add(resultLine(texts::kPacketResult, error));

        std::vector<std::int32_t> failed;
        diagnostics.TestBaudRates(port, failed, error);
        finish();
        // With no error and the rates 9600 and 57600 failed, the line reads "Baud result: Baud
        // rates that failed: 9600 57600". A text of blanks alone counts as ok.
        std::string text = error;
        if (!failed.empty()) {
            text += texts::kBaudRatesFailed;
            for (const std::int32_t rate : failed)
                text += ' ' + std::to_string(rate);
        }
        add(std::string(texts::kBaudResult) +
            (trimWhitespace(text).empty() ? std::string(texts::kOkForAllRates) : text));

        // The last port test's transport becomes the driver's connection.
        diagnostics.TestPort(port, error);
        // No finish() follows the last port test, so its transport stays in comms(). When the test
        // ends well, a kept transport is destroyed together with diagnostics on return.
        if (!error.empty())
            diagnostics.Restore();
        report.Write(lines);
        // True means that the run reached its end, not that the tests passed; only the lines tell
        // that.
        return true;
    } catch (const EICDException &failure) {
        freeTransport();
        Delay(kSettleMs);
        diagnostics.Restore();
        // The lines of the tests already finished are kept, and the exception's class name follows
        // without a line end.
        report.Write(lines + std::string(texts::kInterruptedBy) + className(failure));
        return false;
    }
}

} // namespace qvx
