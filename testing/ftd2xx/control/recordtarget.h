// A simulated unit's target shaped as a device record says: any part of a database, generated
// from gputils or the standard one, can sit on the target of the end-to-end tests.
#pragma once

#include "common/devicerecord.h"
#include "testing/ftd2xx/control/ftd2xxsim.h"

namespace qvx::sim {

// The word target of a 12/14-bit record (its program size, configuration address, device id,
// the code-protection bits its "CP_..." fuses name, a calibration word when it has OSCCAL), the
// byte target of a PIC18 record. Fuse keywords come from the database the record was read from
// last. std::invalid_argument for another family.
void attachRecordTarget(Ftd2xxSim &sim, int device, const DeviceRecord &record);

} // namespace qvx::sim
