// The editor benchmarks' common ground: generated C files by line count, and an editor core set
// up as the IDE's main editor (C styler, folding, trailing blanks trimmed) over one of them,
// folded once with 200 regions collapsed.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ide/editor/core/cstyler.h"
#include "platform/textkit.h"
#include "ide/editor/core/memocore.h"
#include "testing/textgen/textgen.h"
#include "tests/ide/editor/support/fakememohost.h"

namespace qvx::bench {

inline constexpr int kSizes[] = {10000, 100000, 1000000};
inline constexpr int kCollapsed = 200;

inline const std::string &generatedText(int lines)
{
    static std::map<int, std::string> texts;
    auto &text = texts[lines];
    if (text.empty()) {
        textgen::Options options;
        options.lines = lines;
        text = textgen::generateC(options);
    }
    return text;
}

// Sets the core up as the IDE's main editor over the generated file of that many lines, folded
// once with kCollapsed regions collapsed.
inline void loadMainEditor(MemoCore &core, CStyler &styler, int lines)
{
    ApplyMainEditorPreset(core, &styler);
    std::vector<std::string> text;
    text.reserve(static_cast<std::size_t>(lines));
    forEachLine(generatedText(lines), [&](std::string_view line) { text.emplace_back(line); });
    core.Lines().Assign(text);
    core.RescanFoldRegions();
    std::vector<int> starts;
    for (int line = 0; line < core.LineCount(); ++line) {
        if (core.IsFoldStart(line))
            starts.push_back(line);
    }
    const std::size_t step = std::max<std::size_t>(starts.size() / kCollapsed, 1);
    for (std::size_t k = 0; k < starts.size() && k / step < kCollapsed; k += step)
        core.SetLineExpanded(starts[k], false);
    core.ClearUndo();
}

struct CoreFixture {
    test::FakeMemoHost host;
    test::FixedMetrics metrics;
    CStyler styler;
    MemoCore core{host, metrics};

    explicit CoreFixture(int lines) { loadMainEditor(core, styler, lines); }
};

} // namespace qvx::bench
