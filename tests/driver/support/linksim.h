// The link layer in this process over the real USB transport and the simulated unit: the
// transport is the driver's, the unit answers the link, and a recording log takes every entry.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/log/debuglog.h"
#include "driver/runtime/drivercontext.h"
#include "testing/ftd2xx/control/ftd2xxsim.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"

namespace qvx::test {

// Each entry as a line: "pc 04 01 10 11", "unit 06", "text ERROR: No ACK ".
class RecordingLog : public TDebugLog {
public:
    void LogPcPacket(const ByteString &bytes) override;
    void LogUnitPacket(const ByteString &bytes) override;
    void LogText(std::string_view text) override;
    std::vector<std::string> lines;
};

// The message of the Exception that body raises, or a text saying what happened instead.
template <class Exception, class Body>
std::string failure(Body &&body)
{
    try {
        body();
    } catch (const Exception &error) {
        return error.Message();
    } catch (const std::exception &error) {
        return std::string("other exception: ") + error.what();
    }
    return "no exception";
}

class LinkOverSim : public ::testing::Test {
protected:
    LinkOverSim();
    ~LinkOverSim() override;

    // Adds an answering unit and opens it through a new transport at 19200 baud.
    void attachUnit();
    // The trace lines that contain what.
    std::vector<std::string> traced(const std::string &what);
    // Their virtual times.
    std::vector<long> tracedAt(const std::string &what);
    // The data lengths of the commands of code (two hex digits) the unit carried out, in
    // order: the bytes after an address of addressWidth bytes.
    std::vector<std::size_t> commandDataLengths(const std::string &code, std::size_t addressWidth);
    // The payloads of those commands as the trace shows them ("00 00 30 FF ..."), in order.
    std::vector<std::string> commandPayloads(const std::string &code);

    const ScopedEnv d2xxLibrary{"QVX_FTD2XX", QVX_FTD2XX_SIM};
    const ScopedEnv clockLibrary{"QVX_CLOCK", QVX_FTD2XX_SIM};
    sim::Ftd2xxSim sim{QVX_FTD2XX_SIM};
    DriverContext &driver;
    int unit = 0;
    RecordingLog log;
};

} // namespace qvx::test
