// The formatter on a generated 20,000-line C file, whole and as a selection; astyle on the
// same file as a speed peer (wall time; skipped when astyle is not installed).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ide/documents/core/format/formatter.h"
#include "platform/fileio.h"

namespace {

using Lines = std::vector<std::string>;

// One driver-like function in mixed styles: nested ifs, a switch, loops, one-statement bodies,
// comments, a preprocessor block and an initializer, with careless spacing and indentation.
void addFunction(Lines &lines, int n)
{
    // Every call appends exactly 30 lines, and document() relies on no particular count. The
    // number n goes into the macro, table and function names, so no two handlers define the same
    // name.
    const std::string id = std::to_string(n);
    lines.push_back("/* Handler " + id + ": reads the port and updates the state. */");
    lines.push_back("#ifdef USE_HANDLER_" + id);
    lines.push_back("#define LIMIT_" + id + " (" + id + "+16)");
    lines.push_back("#endif");
    lines.push_back("static const unsigned char table_" + id + "[4] = { 1, 2, 4, 8 };");
    lines.push_back("int handler_" + id + "(unsigned char cmd,unsigned char *buf,int len)");
    lines.push_back("{");
    lines.push_back("  int i,sum=0;");
    // This brace trails its statement while the ones for the function and the switch stand on
    // their own lines, so a formatter has to move braces whichever style is chosen.
    lines.push_back("    if(cmd==0x52 && len>0) {");
    lines.push_back("      for (i=0;i<len;i++)");
    lines.push_back("        sum+=buf[i]*table_" + id + "[i&3];");
    lines.push_back("    } else {");
    lines.push_back("      sum = -1 ;");
    lines.push_back("    }");
    lines.push_back("  switch (cmd)");
    lines.push_back("  {");
    lines.push_back("  case 0x57:");
    lines.push_back("     while (len-- > 0)");
    lines.push_back("        uart_putc(*buf++);");
    lines.push_back("     break;");
    lines.push_back("  default:");
    lines.push_back("     if (sum > 255)");
    lines.push_back("     {");
    lines.push_back("        sum &= 0xFF;   // keep one byte");
    lines.push_back("     }");
    lines.push_back("  }");
    lines.push_back("");
    // The longest line of the function, 99 characters for n = 0. The "->" and the exponent in
    // "1.5e-3" hold a minus that is not a binary operator, so spacing must leave them whole.
    lines.push_back("  return sum + p->offset + (int)(1.5e-3 * len) + table_" + id +
                    "[0] + table_" + id + "[1] + table_" + id + "[2] + table_" + id + "[3];");
    lines.push_back("}");
    lines.push_back("");
}

const Lines &document()
{
    // Built on the first call and shared by all the benchmarks here, so each row works on
    // identical text.
    static const Lines lines = [] {
        Lines out;
        for (int n = 0; out.size() < 20000; ++n)
            addFunction(out, n);
        // 667 calls of 30 lines give 20,010, so the last 10 are cut. The final handler then stops
        // after the "break;" of its first case, with the braces of its switch and function still
        // open.
        out.resize(20000);
        return out;
    }();
    return lines;
}

void BM_FormatWholeDocument(benchmark::State &state)
{
    const qvx::FormatOptions options;
    for (auto _ : state)
        benchmark::DoNotOptimize(qvx::FormatLines(document(), -1, -1, options));
    // Counts lines as items, 20,000 per iteration, so the report also shows lines per second.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(document().size()));
}
BENCHMARK(BM_FormatWholeDocument)->Unit(benchmark::kMillisecond);

void BM_FormatWholeDocumentTrailing(benchmark::State &state)
{
    qvx::FormatOptions options;
    // Turns on four options and leaves the others at their defaults; the input is the same as in
    // the row above, so a difference in time comes from these options.
    options.trailBrace = options.spaceBraces = options.splitLongLines = options.spaceAndOr = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(qvx::FormatLines(document(), -1, -1, options));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(document().size()));
}
BENCHMARK(BM_FormatWholeDocumentTrailing)->Unit(benchmark::kMillisecond);

void BM_FormatLastThousandLines(benchmark::State &state)
{
    const qvx::FormatOptions options;
    const int count = static_cast<int>(document().size());
    // Lines are counted from 0: with 20,000 of them the range is 19000 to 19999, where the other
    // rows pass -1 and -1 for the whole text.
    for (auto _ : state)
        benchmark::DoNotOptimize(qvx::FormatLines(document(), count - 1000, count - 1, options));
}
BENCHMARK(BM_FormatLastThousandLines)->Unit(benchmark::kMillisecond);

void BM_AstylePeer(benchmark::State &state)
{
    if (std::system("command -v astyle >/dev/null 2>&1") != 0) {
        state.SkipWithError("astyle is not installed");
        return;
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string input = (dir / "format_bench_input.c").string();
    const std::string output = (dir / "format_bench_output.c").string();
    std::string text;
    for (const std::string &line : document())
        text += line + "\n";
    if (!qvx::writeFileBytes(input, text)) {
        state.SkipWithError("cannot write the input file");
        return;
    }
    // Reading from standard input and writing elsewhere leaves the input file unchanged, so every
    // iteration formats the same text. The quotes keep a temporary path with spaces in one piece.
    const std::string command = "astyle --quiet < '" + input + "' > '" + output + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("astyle failed");
    std::filesystem::remove(input);
    std::filesystem::remove(output);
}
// The work happens in a child process, whose CPU time is not charged to this thread, hence wall
// time. It includes starting the shell and astyle and the file reads and writes, which the
// FormatLines rows do not have.
BENCHMARK(BM_AstylePeer)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
