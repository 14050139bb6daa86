// An editor core over the fake host and a fixed 8 x 16 cell, with its painter and a recording
// canvas whose rows follow the core's text area.
#pragma once

#include <string>
#include <vector>

#include "ide/editor/core/cstyler.h"
#include "ide/editor/core/memocore.h"
#include "ide/editor/core/memopaint.h"
#include "tests/ide/editor/support/fakememohost.h"
#include "tests/ide/editor/support/recordingcanvas.h"
#include "tests/support/buildpaths.h"

namespace qvx::test {

inline const std::string kPaintData = std::string(QVX_TEST_SOURCE_DIR) + "/../data/";

struct PaintFixture {
    FakeMemoHost host;
    FixedMetrics metrics;
    CStyler styler;
    MemoCore core{host, metrics};
    MemoPainter painter{core, host};
    RecordingCanvas canvas;

    PaintFixture()
    {
        core.Properties.UrlAware = false;
        core.Properties.Gutter.GutterColorTo = Color::none();
    }
    void useStyler() { core.SetSyntaxStyles(&styler); }
    void load(const std::vector<std::string> &lines) { core.Lines().Assign(lines); }
    bool loadFile(const std::string &name)
    {
        return static_cast<bool>(core.Lines().LoadFromFile(kPaintData + name));
    }
    bool paint()
    {
        canvas.Clear();
        canvas.SetRows(core.GetTextRect(), core.Cell().height);
        return painter.Paint(canvas);
    }
    int textLeft() const { return core.GetTextRect().left; }
    int rowTop(int row) const { return core.GetTextRect().top + row * core.Cell().height; }
};

} // namespace qvx::test
