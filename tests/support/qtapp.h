// One QApplication per GUI test program, on the offscreen platform.
#pragma once

class QApplication;

namespace qvx::test {

QApplication &testApplication();

} // namespace qvx::test
