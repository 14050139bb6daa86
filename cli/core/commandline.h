// qvxc's command line: the settings of a run with their defaults, the option parser, option
// files and the defaults file "qvxc.ini". No screen here: the parser tells its host about
// fatal option errors and about "-?", and the program decides how to show them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

inline constexpr std::string_view kNoSourceFile = "NONAME.C";
inline constexpr std::string_view kDefaultsFileName = "qvxc.ini";
// An option file holds a few options; a larger file is no option file.
inline constexpr std::size_t kMaxOptionFileBytes = 1 << 20;

// OptionBits.
inline constexpr std::uint16_t kOptionCallTree = 0x01;
inline constexpr std::uint16_t kOptionStatistics = 0x02;
inline constexpr std::uint16_t kOptionUnitCompile = 0x04;
inline constexpr std::uint16_t kOptionScratchFile = 0x08;
inline constexpr std::uint16_t kOptionMinusJ = 0x10;
inline constexpr std::uint16_t kOptionMinusM = 0x20;
inline constexpr std::uint16_t kOptionIcd = 0x40;
inline constexpr std::uint16_t kOptionEchoErrors = 0x80;

struct CommandLineSettings {
    std::string sourceFile{kNoSourceFile};
    std::string compilerId = "ZKE";
    std::uint16_t debugFormat = 3;
    std::uint16_t errorFileWord = 1;
    std::uint16_t objectFormat = 0;
    std::uint16_t listFormat = 0;
    std::uint16_t level = 9;
    std::string outputKind = "HEX";
    std::string listExtension = "LST";
    std::uint16_t OptionBits = 0;
    std::uint16_t StayUp = 0;
    std::string includePath;
    std::string defines; // name=value, each followed by a tab
    std::string buildFile;
    bool setupMode = false;
    bool aboutMode = false;
    bool chipListMode = false;
    bool openFileMode = false;
    bool exitWithErrors = false;
    std::uint16_t ErrorWord = 0;
    // A fatal option error was shown: the run starts nothing and ends with exit code 11.
    bool ended = false;

    bool sourceFileNamed() const { return sourceFile != kNoSourceFile; }
};

// The process exit code of a run that ends with errors: the status word, except that a
// nonzero word whose low byte is 0 gives 1, since a process keeps only that byte and a
// failed build must never read as success.
int ExitCodeOfStatus(std::uint16_t statusWord);

// What the parser needs of the program.
class CommandLineHost {
public:
    virtual ~CommandLineHost() = default;
    // One fatal option error; parsing goes on.
    virtual void showFatalError(std::string_view text) = 0;
    // "-?" and "+?": the command-line help topic, at once.
    virtual void showCommandLineHelp() = 0;
};

class CommandLineParser {
public:
    CommandLineParser(CommandLineSettings &settings, CommandLineHost &host)
        : m_settings(settings), m_host(host)
    {
    }

    // Defaults, "qvxc.ini" of installDir when it exists, then the arguments in order ("@" in
    // front: an option file); ErrorWord cleared for the dispatch.
    void SetDefaultsAndParse(const std::string &installDir, const std::vector<std::string> &arguments);

    // One token. A token that starts with "/" and names an existing file or folder, or holds
    // a second "/", is a file name (an absolute path), not an option.
    void ParseOption(std::string token);
    // Every token of an option file; "File not found: " when it does not exist, the reader's
    // error when it is no regular file or larger than kMaxOptionFileBytes.
    void ReadOptionFile(const std::string &path);
    // The tokens of the text typed into the file-name prompt.
    void ParseCommandText(std::string_view text);

    // The position of the token's third character in letters; the default for a token of at
    // most two characters; fatal "Invalid option: " (and 0) for a letter not in letters.
    std::uint16_t OptionLetterIndex(const std::string &token, std::string_view letters,
                                    std::uint16_t defaultIndex);
    // The same, and characters 4 to 6 of the token, when there are any, into extension.
    std::uint16_t OptionLetterWithExt(const std::string &token, std::string_view letters,
                                      std::uint16_t defaultIndex, std::string &extension);
    void FatalOptionError(std::string_view text);

private:
    void parseMinusOption(const std::string &token);
    void parsePlusOption(const std::string &token);
    void parseErrorFileOption(const std::string &token);
    void parsePauseOption(const std::string &token);
    void parseLevelOption(const std::string &token);
    void parseAssignment(const std::string &token);
    void setSourceFile(const std::string &name);

    CommandLineSettings &m_settings;
    CommandLineHost &m_host;
};

// The tokens of an option file or typed text: blanks, tabs and line breaks outside double
// quotes separate them; a double quote toggles quoting and stays in the token; other control
// bytes are dropped; bytes from 0x80 up are kept.
std::vector<std::string> OptionTokens(std::string_view text);

// The compiler id of the +F family letter; empty for any other letter.
std::string CompilerIdOfFamilyLetter(char letter);

} // namespace qvx
