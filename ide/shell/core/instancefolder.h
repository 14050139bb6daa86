// Where running copies of the IDE find each other: a folder of the user's own
// ($XDG_RUNTIME_DIR/qvx/, else qvx-<uid>/ in the temporary folder) that nobody else may enter,
// holding one socket per running copy and the lock of the start-up check. A socket's name
// carries its copy's start time and process id, so that the oldest copy can be found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/result.h"

namespace qvx {

// The folder for these values (runtimeDir: $XDG_RUNTIME_DIR, used when it is an absolute path
// of an existing folder; tempFolder ends in '/'). Ends in '/'.
std::string InstanceFolderFor(const std::string &runtimeDir, const std::string &tempFolder,
                              uid_t user);

// Makes the folder (mode 0700) unless it exists, then checks that it is a folder (not a link)
// owned by user with no rights for group or others. The error says why it may not be used.
Result<void> PreparePrivateFolder(const std::string &folder, uid_t user);

// The folder of this process's user, prepared; from the environment and the temporary folder.
Result<std::string> PrepareInstanceFolder();

struct InstanceSocket {
    std::uint64_t StartMs = 0; // start time, milliseconds since the epoch
    std::int64_t Pid = 0;
    std::string Name;          // the socket's file name in the folder
};

// "zdw-<start time, 16 digits>-<pid>".
std::string InstanceSocketName(std::uint64_t startMs, std::int64_t pid);
std::optional<InstanceSocket> ParseInstanceSocketName(std::string_view name);
// The sockets named so in the folder, oldest first (start time, then process id).
std::vector<InstanceSocket> ListInstanceSockets(const std::string &folder);

} // namespace qvx
