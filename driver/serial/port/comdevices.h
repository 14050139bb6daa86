// COM port numbers to devices. COM n is the device that the entry "COMn" of the port folder
// names (normally a symbolic link to a tty); the folder is QVX_COM_DIR, or qvx/com/ in the
// user's configuration folder. Without an entry COM n is /dev/ttyS<n-1>, except when
// QVX_COM_DIR is set: then only its entries exist, so tests never reach the machine's ports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qvx {

inline constexpr const char *kComDirVariable = "QVX_COM_DIR";

// The folder of the COM entries, ending in '/'.
std::string ComFolder();
// The device path of COM port number, or none when that port does not exist here.
std::optional<std::string> ComDevicePath(std::int32_t number);

} // namespace qvx
