// Marks the C functions a deliverable library exports; everything else stays hidden.
#pragma once

#define QVX_EXPORT __attribute__((visibility("default")))
