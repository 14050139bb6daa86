// The communication tests of DBG_TEST_COMM: each opens a port of its own as the driver's
// Transport (the caller frees it after each test), so the driver's connection is replaced; the
// report's lines say how each test went.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/connection/commandframe.h"

namespace qvx {

class ITransport;

class TComDiagnostics {
public:
    // Notes the driver's transport, which the caller frees next; pauses when there is one.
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
    // Forgets the noted transport and checks the link; a failure of the check is dropped, so
    // that it cannot replace the report of what went wrong before.
    void Restore();

private:
    // Opens port as a fresh Transport; false with error set when an exception ended it.
    // reportClosed also puts the transport's own text into error when the port stayed closed.
    bool openPort(std::int32_t port, std::string &error, bool reportClosed);

    // Only noted: step one of the test frees it, so it is never used or freed through here.
    const ITransport *m_saved = nullptr;
};

// The whole communication test on port: the report, each line ended by CR LF, into report.
// False when one of the driver's exceptions ended it early.
bool TestComm(std::int32_t port, const ErrorText &report);

} // namespace qvx
