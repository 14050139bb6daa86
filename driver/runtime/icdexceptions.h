// The driver's exception family. Every failure inside the driver's layers is one of these;
// callers tell failures apart by class, and the export frame turns any of them into a failure
// text. A layer that adds the name of its step calls prefix() and re-throws the same object
// (`throw;`), so the class survives.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace qvx {

class ITransport;

class EICDException : public std::exception {
public:
    explicit EICDException(std::string message) : m_message(std::move(message)) {}
    const char *what() const noexcept override { return m_message.c_str(); }
    const std::string &Message() const { return m_message; }
    // Puts text in front of the message.
    void prefix(std::string_view text) { m_message.insert(0, text); }

private:
    std::string m_message;
};

#define QVX_ICD_EXCEPTION(Name, Parent)                                                        \
    class Name : public Parent {                                                               \
    public:                                                                                    \
        using Parent::Parent;                                                                  \
    }

// The link level.
QVX_ICD_EXCEPTION(EICDQVXLinkLevel, EICDException);
QVX_ICD_EXCEPTION(EICDQVXNoAck, EICDQVXLinkLevel);
QVX_ICD_EXCEPTION(EICDQVXBadCommand, EICDException);
QVX_ICD_EXCEPTION(EICDQVXDifferentCommand, EICDException);
QVX_ICD_EXCEPTION(EICDQVXInvalidCheckSum, EICDException);
QVX_ICD_EXCEPTION(EICDQVXBadRsp, EICDException);
QVX_ICD_EXCEPTION(EICDQVXFirmwareNeedsReloading, EICDException);
QVX_ICD_EXCEPTION(EICDQVXNewFirmwareNeedsReloading, EICDException);
QVX_ICD_EXCEPTION(EICDQVXRS232LinkFailed, EICDException);
// The USB transport.
QVX_ICD_EXCEPTION(EicdVException, EICDException);
QVX_ICD_EXCEPTION(EicdvDriversNotFound, EicdVException);
// The MC protocol.
QVX_ICD_EXCEPTION(EICDMCLinkLevel, EICDException);
QVX_ICD_EXCEPTION(EICDMCNoRsp, EICDMCLinkLevel);
QVX_ICD_EXCEPTION(EICDMCBadCommand, EICDMCLinkLevel);
QVX_ICD_EXCEPTION(EICDCannotChangeBaudRate, EICDMCLinkLevel);
QVX_ICD_EXCEPTION(EICDnoresponse, EICDMCLinkLevel);
// The command set.
QVX_ICD_EXCEPTION(EICDInvalidBaudRate, EICDException);
QVX_ICD_EXCEPTION(EICDDebuggerException, EICDException);
QVX_ICD_EXCEPTION(EICDDebugNotHalted, EICDDebuggerException);
QVX_ICD_EXCEPTION(EICDDebugNotReset, EICDDebuggerException);
// The chip models.
QVX_ICD_EXCEPTION(EICDMemoryVerifyFailed, EICDException);
QVX_ICD_EXCEPTION(EICDMemoryWriteFailed, EICDException);
QVX_ICD_EXCEPTION(EICDMemoryReadFailed, EICDException);
// The byte stores.
QVX_ICD_EXCEPTION(EByteStructureException, EICDException);
QVX_ICD_EXCEPTION(EBSStructEmpty, EByteStructureException);

#undef QVX_ICD_EXCEPTION

// No answer packet came. The message tells what was received during the failed exchange and
// what still waits in the transport: building it waits 100 ms, drains the transport (at most
// 201 bytes) and empties RxLog.
class EICDQVXNoRsp : public EICDQVXLinkLevel {
public:
    // transport may be null (nothing to drain).
    EICDQVXNoRsp(const std::string &message, ITransport *transport);
};

// The no-response message: message alone, or with " Data in buffer: " and the bytes of
// received (the failed exchange) and of drained as upper-case hex pairs, "..." when cut.
std::string noResponseMessage(const std::string &message, std::string_view received,
                              std::string_view drained, bool cut);

} // namespace qvx
