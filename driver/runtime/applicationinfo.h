// The host program as the driver sees it: its file name (its folder holds what the driver
// reads and writes beside the host) and the host's message pump, called once per polling step
// of every wait so that the host's windows stay alive while an export waits.
#pragma once

#include <string>

namespace qvx {

// The host's message pump; the host sets it through DBG_SET_MESSAGE_PUMP.
using MessagePump = void (*)();

class TApplicationInfo {
public:
    // ExeName starts as the host program's file; no pump.
    TApplicationInfo();

    const std::string &ExeName() const { return m_exeName; }
    void SetExeName(std::string name) { m_exeName = std::move(name); }
    // The folder part of ExeName, with its trailing '/'.
    std::string HostFolder() const;

    // Calls the pump when one is set.
    void ProcessMessages() const
    {
        if (m_processMessages)
            m_processMessages();
    }
    void SetProcessMessages(MessagePump pump) { m_processMessages = pump; }

private:
    std::string m_exeName;
    MessagePump m_processMessages = nullptr;
};

// The running driver's instance.
TApplicationInfo &ApplicationInfo();

// What DBG_SET_MESSAGE_PUMP does: stores pump (nullptr removes it); with no pump the waits only
// sleep.
void SetMessagePump(MessagePump pump);

} // namespace qvx
