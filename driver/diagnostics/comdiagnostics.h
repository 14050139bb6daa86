// The communication tests of DBG_TEST_COMM: each opens a port of its own as the driver's
// Transport (the caller frees it after each test), so the driver's connection is replaced; the
// report's lines say how each test went. A build that keeps the driver's transport meanwhile
// puts it back when the test fails and frees it when the test ends well.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/connection/commandframe.h"
#include "driver/runtime/itransport.h"

namespace qvx {

class TComDiagnostics {
public:
    // Pauses when the driver has a transport; a build that keeps it takes it out, closed.
    void Prepare();
    // Error empty when the port opened.
    void TestPort(std::int32_t port, std::string &error);
    // Opens, resets and identifies the unit.
    void TestReset(std::int32_t port, std::string &error);
    // Opens, then a version request answered in one piece and one answered in time.
    void TestPacket(std::int32_t port, std::int32_t baud, std::string &error);
    // Opens, then each rate of the sweep; those that failed go into failed.
    void TestBaudRates(std::int32_t port, std::vector<std::int32_t> &failed,
                       std::string &error);
    // Puts a kept transport back, opened, and checks the link; a failure of either is dropped,
    // so that it cannot replace the report of what went wrong before.
    void Restore();

private:
    // Opens port as a fresh Transport; false with error set when an exception ended it.
    // Outside the sweep a port that stayed closed also puts the transport's text into error.
    bool openPort(std::int32_t port, std::string &error, bool sweep);

    std::unique_ptr<ITransport> m_kept;
};

// The whole communication test on port: the report, each line ended by CR LF, into report.
// False when one of the driver's exceptions ended it early.
bool TestComm(std::int32_t port, const ErrorText &report);

} // namespace qvx
