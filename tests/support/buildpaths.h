#pragma once
// The folders and files of this build that the tests read. Their values are written into one
// generated unit of the test support library (the test program's own source folder into one of
// each program), so no test unit holds an absolute path and the compiler cache serves a clone
// of the tree in any folder. Each name gives a C string.

#include <string>

namespace qvx::buildpaths {
extern const char *const sourceRoot;
extern const char *const buildDir;
extern const char *const stageDir;
extern const char *const testSourceDir;
extern const char *const shellDataDir;
extern const char *const testEngineDir;
extern const char *const driverData;
extern const char *const driverFixtures;
extern const char *const usbDriver;
extern const char *const serialDriver;
extern const char *const watchLibrary;
extern const char *const ftd2xxSim;
extern const char *const ftd2xxSimDir;
extern const char *const ftd2xxSimNoGetStatus;
extern const char *const testClock;
extern const char *const testClockNoSleep;
extern const char *const exitProbe;
extern const char *const exportsProbe;
extern const char *const zuzaStandin;
extern const char *const sampleDll;
extern const char *const disasmProbeModule;
} // namespace qvx::buildpaths

#define QVX_SOURCE_ROOT (::qvx::buildpaths::sourceRoot)
#define QVX_BUILD_DIR (::qvx::buildpaths::buildDir)
#define QVX_STAGE_DIR (::qvx::buildpaths::stageDir)
#define QVX_TEST_SOURCE_DIR (::qvx::buildpaths::testSourceDir)
#define QVX_SHELL_DATA_DIR (::qvx::buildpaths::shellDataDir)
#define QVX_TEST_ENGINE_DIR (::qvx::buildpaths::testEngineDir)
#define QVX_DRIVER_DATA (::qvx::buildpaths::driverData)
#define QVX_DRIVER_FIXTURES (::qvx::buildpaths::driverFixtures)
#define QVX_USB_DRIVER (::qvx::buildpaths::usbDriver)
#define QVX_SERIAL_DRIVER (::qvx::buildpaths::serialDriver)
#define QVX_WATCH_LIBRARY (::qvx::buildpaths::watchLibrary)
#define QVX_FTD2XX_SIM (::qvx::buildpaths::ftd2xxSim)
#define QVX_FTD2XX_SIM_DIR (::qvx::buildpaths::ftd2xxSimDir)
#define QVX_FTD2XX_SIM_NOGETSTATUS (::qvx::buildpaths::ftd2xxSimNoGetStatus)
#define QVX_TESTCLOCK (::qvx::buildpaths::testClock)
#define QVX_TESTCLOCK_NOSLEEP (::qvx::buildpaths::testClockNoSleep)
#define QVX_EXIT_PROBE (::qvx::buildpaths::exitProbe)
#define QVX_EXPORTS_PROBE (::qvx::buildpaths::exportsProbe)
#define QVX_ZUZA_STANDIN (::qvx::buildpaths::zuzaStandin)
#define QVX_SAMPLE_DLL (::qvx::buildpaths::sampleDll)
#define QVX_DISASM_PROBE_MODULE (::qvx::buildpaths::disasmProbeModule)
