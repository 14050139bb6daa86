// The tests of the unit, its link and the target behind it: the routines of DBG_TEST_ICD,
// DBG_TEST_ICD1 and DBG_TEST_TARGET, run inside the command frame.
#pragma once

#include "driver/connection/commandframe.h"

namespace qvx {

// The link check, the firmware version and the link test.
bool TestIcd(const ErrorText &error);
// TestIcd that also gives the unit's identity text.
bool TestIcd1(const ErrorText &identity, const ErrorText &error);
// Detects the target; its chip name into name.
bool TestTarget(const ErrorText &name, const ErrorText &error);

} // namespace qvx
