// The name DBG_NAME gives: each build of the fake driver compiles this with its own.
namespace qvx::fake {
extern const char *const kDriverName;
const char *const kDriverName = FAKE_DRIVER_NAME;
} // namespace qvx::fake
