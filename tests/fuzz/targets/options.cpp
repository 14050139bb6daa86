// The bytes as qvxc's option file (its defaults file "qvxc.ini" is one too), read through the
// limited reader, tokenised and parsed; and the same bytes as the text typed into the file-name
// prompt.
#include <string>
#include <string_view>

#include "cli/core/commandline.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {
namespace {

class QuietHost final : public CommandLineHost {
public:
    void showFatalError(std::string_view) override {}
    void showCommandLineHelp() override {}
};

} // namespace

int fuzzOptions(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    for (const std::string &token : OptionTokens(text)) {
        if (token.empty())
            oracleFailed("an empty option token");
        for (const char c : token) {
            if (static_cast<unsigned char>(c) < ' ')
                oracleFailed("an option token holds a control byte");
        }
    }
    CommandLineSettings settings;
    QuietHost host;
    CommandLineParser parser(settings, host);
    parser.ReadOptionFile(scratchFile("opts.txt", data, size));
    parser.ParseCommandText(text);
    return 0;
}

} // namespace qvx::fuzz
