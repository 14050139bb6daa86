/*
 * Walks the text once with a single index: each turn of the outer loop builds one argument, and
 * the inner loop copies characters until a blank outside quotes.
 */
#include "platform/commandline.h"

namespace qvx {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<std::string> splitWindowsCommandLine(std::string_view text)
{
    std::vector<std::string> arguments;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        if (i == text.size())
            return arguments;
        std::string argument;
        bool quoted = false;
        while (i < text.size() && (quoted || !isBlank(text[i]))) {
            if (text[i] == '\\') {
                std::size_t run = 0;
                while (i < text.size() && text[i] == '\\') {
                    ++run;
                    ++i;
                }
                // Only a run ending at a quote is halved: three backslashes and a quote give one
                // backslash and a literal quote. After an even run the quote stays unread, and the
                // next turn treats it as grouping.
                if (i < text.size() && text[i] == '"') {
                    argument.append(run / 2, '\\');
                    if (run % 2) {
                        argument += '"';
                        ++i;
                    }
                } else {
                    argument.append(run, '\\');
                }
                continue;
            }
            if (text[i] == '"') {
                if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                    argument += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            argument += text[i++];
        }
        // Pushed even when empty, so "" counts; an unclosed quote runs to the end of the text.
        arguments.push_back(std::move(argument));
    }
}

} // namespace qvx
