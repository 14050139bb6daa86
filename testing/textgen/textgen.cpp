/*
 * Generates C-like source text of a chosen number of lines from a seed and a set of options.
 * Generator draws from one Random and appends whole units (functions, regions, conditionals) to a
 * list of lines until there are enough, then cuts the list to length; generateC joins it with the
 * chosen line break. All choices share one random sequence, so an added, dropped or moved draw
 * changes the text that follows it.
 */
#include "testing/textgen/textgen.h"

#include <array>
#include <string_view>
#include <vector>

namespace qvx::textgen {

namespace {

// xorshift32: the same sequence on every platform and library, unlike std distributions.
class Random {
public:
    // A state of 0 would stay 0 through every shift and xor, so seed 0 is replaced by a fixed
    // nonzero value.
    explicit Random(std::uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t next()
    {
        // Seed 1 becomes 0x2001 here, is unchanged by the right shift, and ends as 0x42021 after
        // the last step.
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // Gives 0 to n - 1; n must be positive, as 0 would divide by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    bool percent(int p) { return below(100) < p; }
    template <class T, std::size_t N>
    const T &pick(const std::array<T, N> &items)
    {
        return items[static_cast<std::size_t>(below(static_cast<int>(N)))];
    }

private:
    std::uint32_t m_state;
};

// The size and order of these tables decide what a draw picks, so editing one changes the text for
// existing seeds.
constexpr std::array<std::string_view, 12> kNames = {
    "count", "index", "value", "result", "buffer", "status",
    "port",  "timer", "flags", "sample", "offset", "limit"};
constexpr std::array<std::string_view, 6> kTypes = {"int", "char", "long", "unsigned int",
                                                    "int8", "int16"};
constexpr std::array<std::string_view, 8> kWords = {"read", "the", "sensor", "before",
                                                    "shifting", "value", "into", "port"};
// Windows-1252 letters and signs, one byte each.
constexpr std::array<std::string_view, 5> kHighBytes = {"caf\xE9", "\xB5s", "25\xB0" "C",
                                                        "\xA7" "4", "na\xEFve"};
// The literal for 25 degrees is split before the C, which is a hex digit and would otherwise be
// read as part of the escape.
constexpr std::array<std::string_view, 5> kUtf8 = {"\xC2\xB5s", "\xE2\x86\x92", "25\xC2\xB0" "C",
                                                   "\xE2\x9C\x93", "\xF0\x9F\x94\xA7"};
// These are escapes as they appear in source text, a backslash and what follows, not the
// characters they stand for.
constexpr std::array<std::string_view, 6> kEscapes = {"\\n", "\\t", "\\\"", "\\\\", "\\x41",
                                                      "\\r"};

// Good for one run: lines() moves its result out. Block depth and conditional depth are passed
// down as arguments, which is what bounds the recursion.
class Generator {
public:
    explicit Generator(const Options &options) : m_options(options), m_random(options.seed) {}

    std::vector<std::string> lines()
    {
        // A negative line count is treated as 0.
        const auto wanted = static_cast<std::size_t>(m_options.lines > 0 ? m_options.lines : 0);
        header();
        while (m_lines.size() < wanted) {
            // Drawn only with the option on, so that the other options keep their bytes.
            if (m_options.conditionals && m_random.percent(20))
                conditional(0);
            else if (m_random.percent(15))
                region();
            else
                function();
            emit("");
        }
        // Only ever shortens, because the loop ran until there were enough lines. The text may
        // therefore end inside a function, a comment or an open #if; with 3 lines wanted, only
        // part of the header is left.
        m_lines.resize(wanted);
        return std::move(m_lines);
    }

private:
    void emit(std::string line) { m_lines.push_back(std::move(line)); }

    std::string indent(int depth)
    {
        // With tabs on, about 30 percent of the indents still use four blanks per level, giving
        // mixed indentation. With tabs off no number is drawn.
        if (m_options.tabs && !m_random.percent(30))
            return std::string(static_cast<std::size_t>(depth), '\t');
        return std::string(static_cast<std::size_t>(depth) * 4, ' ');
    }

    // There are 240 possible names, so repeats within a text are normal, even among the parameters
    // of one function.
    std::string name() { return std::string(m_random.pick(kNames)) + std::to_string(m_random.below(20)); }

    std::string words(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i) {
            if (i)
                text += ' ';
            // The option is tested before the draw, so an option that is off uses up no random
            // number. With both on, one text can hold single-byte and UTF-8 characters side by
            // side.
            if (m_options.highBytes && m_random.percent(6))
                text += m_random.pick(kHighBytes);
            else if (m_options.utf8 && m_random.percent(6))
                text += m_random.pick(kUtf8);
            else
                text += m_random.pick(kWords);
        }
        return text;
    }

    std::string stringLiteral()
    {
        std::string text = "\"";
        text += words(2 + m_random.below(4));
        // Follows the last word directly. The words hold no quote or backslash, so the literal
        // ends only at the quote added below.
        text += m_random.pick(kEscapes);
        text += '"';
        return text;
    }

    void header()
    {
        emit("/*");
        emit(" * " + words(5));
        emit(" * " + words(4));
        emit(" */");
        emit("#include <16F877A.h>");
        // Conditionals and block conditions compare against this name.
        emit("#define LIMIT " + std::to_string(m_random.below(1000)));
        emit("");
    }

    void region()
    {
        emit("#region " + name());
        // One or two functions.
        const int functions = 1 + m_random.below(2);
        for (int i = 0; i < functions; ++i)
            function();
        emit("#endregion");
    }

    // Each branch holds a function or, below the top, a nested block; no #region inside,
    // whose #endregion would read as an #end.
    void conditional(int depth)
    {
        static constexpr std::array<std::string_view, 3> kOpeners = {"#if LIMIT > ", "#ifdef ",
                                                                     "#ifndef "};
        const std::string_view opener = m_random.pick(kOpeners);
        // The blank in "#if " keeps "#ifdef " and "#ifndef " from matching; those two take a USE_
        // name instead of a number.
        emit(std::string(opener) +
             (opener.starts_with("#if ") ? std::to_string(m_random.below(1000)) : "USE_" + name()));
        branch(depth);
        if (m_random.percent(40)) {
            emit("#elif LIMIT > " + std::to_string(m_random.below(1000)));
            branch(depth);
        }
        if (m_random.percent(50)) {
            emit("#else");
            branch(depth);
        }
        emit("#endif");
    }

    void branch(int depth)
    {
        // The outermost conditional has depth 0, so at most three are nested; at depth 2 each
        // branch is a function.
        if (depth < 2 && m_random.percent(25))
            conditional(depth + 1);
        else
            function();
    }

    void function()
    {
        if (m_random.percent(30))
            emit("// " + words(5 + m_random.below(6)));
        emit(std::string(m_random.pick(kTypes)) + " " + name() + "(int " + name() + ", char *" +
             name() + ")");
        emit("{");
        // The body gets 4 to 13 statements, not counting those inside nested blocks.
        block(1, 4 + m_random.below(10));
        emit("}");
    }

    void block(int depth, int statements)
    {
        for (int i = 0; i < statements; ++i) {
            const int kind = m_random.below(100);
            // Blocks nest down to depth 5. There a kind below 12 falls through to the next case,
            // so two-line comments become more frequent at the deepest level.
            if (kind < 12 && depth < 5) {
                emit(indent(depth) + (m_random.percent(50) ? "if (" : "while (") + name() +
                     " < LIMIT && " + name() + " != 0) {");
                block(depth + 1, 1 + m_random.below(4));
                emit(indent(depth) + "}");
            } else if (kind < 18) {
                emit(indent(depth) + "/* " + words(4 + m_random.below(4)));
                emit(indent(depth) + "   " + words(3 + m_random.below(4)) + " */");
            } else if (kind < 26) {
                emit(indent(depth) + "printf(" + stringLiteral() + ", " + name() + ");");
            } else if (m_random.below(1000) < m_options.longLinesPerThousand) {
                longLine(depth);
            } else {
                statement(depth);
            }
        }
    }

    void statement(int depth)
    {
        std::string line = indent(depth) + name() + " = " + name() + " + " + name() + " * " +
                           std::to_string(m_random.below(100)) + ";";
        if (m_random.percent(40))
            line += (m_options.tabs ? "\t// " : "  // ") + words(2 + m_random.below(3));
        emit(std::move(line));
    }

    void longLine(int depth)
    {
        std::string line = indent(depth) + name() + " =";
        const std::size_t length = 200 + static_cast<std::size_t>(m_random.below(200));
        // The target is 200 to 399 characters and is tested before each addition, so the line can
        // overshoot it by part of one term.
        while (line.size() < length)
            line += " " + name() + " +";
        // Gives the trailing plus sign its last operand and ends the statement.
        line += " 1;";
        emit(std::move(line));
    }

    // A reference, so the options must outlive the generator.
    const Options &m_options;
    Random m_random;
    std::vector<std::string> m_lines;
};

} // namespace

std::string generateC(const Options &options)
{
    const std::vector<std::string> lines = Generator(options).lines();
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        // The last line gets its break only on request. With no lines the loop never runs and the
        // text is empty, whatever finalLineBreak says.
        if (i + 1 < lines.size() || options.finalLineBreak)
            text += options.lineBreak;
    }
    return text;
}

} // namespace qvx::textgen
