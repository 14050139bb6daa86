/*
 * Fills one settings object from the defaults file, option files and the arguments. Text from
 * files is cut by OptionTokens, and each token, like each plain argument, goes through
 * ParseOption, which picks a handler by the first character. All handlers write to m_settings in
 * the order the tokens come, so a later option overrides or adds to an earlier one. An error is
 * reported through FatalOptionError, which marks the settings as ended but does not stop the
 * parsing of the remaining tokens.
 */
#include "cli/core/commandline.h"

#include <optional>

#include "platform/textkit.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace qvx {

namespace {

struct FamilyLetter {
    char letter;
    const char *compilerId;
};
constexpr FamilyLetter kFamilyLetters[] = {
    {'B', "ZKA"}, {'D', "ZKO"}, {'G', "ZKS"}, {'H', "ZKI"},
    {'M', "ZKE"}, {'S', "ZKR"}, {'U', "ZKY"},
};

// The character at index, or '\0' past the end.
char charAt(std::string_view text, std::size_t index)
{
    return index < text.size() ? text[index] : '\0';
}

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// A decimal number of digits only that fits 31 bits.
std::optional<std::uint32_t> decimalNumber(std::string_view text)
{
    // Nine digits give at most 999,999,999, so the sum below cannot overflow. A tenth digit is
    // refused even when the number has leading zeros.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char ch : text) {
        if (!isDigit(ch))
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(ch - '0');
    }
    return value;
}

std::string invalidOption(const std::string &token)
{
    return "Invalid option: " + token;
}

// "/" starts an option as on Windows, but here also an absolute path.
bool isAbsolutePath(const std::string &token)
{
    // A second slash makes it a path, as in "/home/a.c". With one slash, as in "/Q", it is an
    // option unless a file or folder of exactly that name exists.
    return token.starts_with('/') &&
           (token.find('/', 1) != std::string::npos || fileExists(token) || folderExists(token));
}

} // namespace

// An unknown letter, or the '\0' that charAt gives for a bare "+F", yields an empty id and no
// error.
std::string CompilerIdOfFamilyLetter(char letter)
{
    for (const FamilyLetter &entry : kFamilyLetters) {
        if (entry.letter == letter)
            return entry.compilerId;
    }
    return {};
}

// Quotes protect blanks but stay part of the token: I="a b" +Q gives the two tokens I="a b" and
// +Q. Tabs and line breaks inside quotes are dropped, as are other control characters anywhere. A
// quote that is never closed runs to the end of the text.
std::vector<std::string> OptionTokens(std::string_view text)
{
    std::vector<std::string> tokens;
    std::string token;
    bool quoted = false;
    const auto endToken = [&] {
        if (!token.empty())
            tokens.push_back(std::move(token));
        // A moved-from string has an unspecified content, so it must be cleared before the next
        // token is collected.
        token.clear();
    };
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the range tests
        // below, losing the non-ASCII characters of file names.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"') {
            quoted = !quoted;
            token += ch;
        } else if (ch == ' ') {
            if (quoted)
                token += ch;
            else
                endToken();
        } else if (ch == '\r' || ch == '\n' || ch == '\t') {
            // Options written one per line must not run together.
            if (!quoted)
                endToken();
        } else if ((byte > ' ' && byte <= '~') || byte >= 0x80) {
            token += ch;
        }
    }
    endToken();
    return tokens;
}

void CommandLineParser::SetDefaultsAndParse(const std::string &installDir,
                                            const std::vector<std::string> &arguments)
{
    m_settings = CommandLineSettings();
    const std::string defaultsFile = installDir + std::string(kDefaultsFileName);
    // The defaults file is optional, so it is tested for here; ReadOptionFile treats a missing
    // file as fatal.
    if (fileExists(defaultsFile))
        ReadOptionFile(defaultsFile);
    // An "@" file is read at its place among the arguments, so options after it can override what
    // it set. Only arguments are tested for "@": tokens inside an option file go straight to
    // ParseOption, so option files do not nest.
    for (const std::string &argument : arguments) {
        if (argument.starts_with('@'))
            ReadOptionFile(fromStoredName(std::string_view(argument).substr(1)));
        else
            ParseOption(argument);
    }
    m_settings.ErrorWord = 0;
}

void CommandLineParser::ReadOptionFile(const std::string &path)
{
    if (!fileExists(path)) {
        FatalOptionError("File not found: " + path);
        return;
    }
    const Result<std::string> bytes = readFileBytes(path, {true, kMaxOptionFileBytes});
    if (!bytes) {
        FatalOptionError(bytes.error().text());
        return;
    }
    for (std::string &token : OptionTokens(*bytes))
        ParseOption(std::move(token));
}

void CommandLineParser::ParseCommandText(std::string_view text)
{
    for (std::string &token : OptionTokens(text))
        ParseOption(std::move(token));
}

void CommandLineParser::FatalOptionError(std::string_view text)
{
    // This only sets a flag and returns, so a caller that must not go on has to return by itself.
    m_settings.ended = true;
    m_host.showFatalError(text);
}

std::uint16_t CommandLineParser::OptionLetterIndex(const std::string &token,
                                                   std::string_view letters,
                                                   std::uint16_t defaultIndex)
{
    // Index 0 holds the sign, 1 the option letter and 2 the choice, whose position in letters is
    // the result. With "NSMCF6" and default 3, "+D" gives 3 and "+DM" gives 2.
    if (token.size() <= 2)
        return defaultIndex;
    const std::size_t position = letters.find(token[2]);
    if (position == std::string_view::npos) {
        FatalOptionError(invalidOption(token));
        return 0;
    }
    return static_cast<std::uint16_t>(position);
}

std::uint16_t CommandLineParser::OptionLetterWithExt(const std::string &token,
                                                     std::string_view letters,
                                                     std::uint16_t defaultIndex,
                                                     std::string &extension)
{
    const std::uint16_t index = OptionLetterIndex(token, letters, defaultIndex);
    // "+LSLST" selects S and takes "LST" as the extension. With no fourth character the extension
    // keeps its former value. As ParseOption has upper-cased the token, the extension is upper
    // case too.
    if (token.size() >= 4)
        extension = token.substr(3, 3);
    return index;
}

void CommandLineParser::ParseOption(std::string token)
{
    // Must come before the option tests, which would take the leading "/" for an option sign. The
    // token is passed on unchanged because upper-casing would name another file on a
    // case-sensitive file system.
    if (isAbsolutePath(token)) {
        setSourceFile(token);
        return;
    }
    if (token.size() >= 2 && token[0] == '-') {
        parseMinusOption(asciiUpperCased(token));
        return;
    }
    if (token.size() >= 2 && (token[0] == '+' || token[0] == '/')) {
        parsePlusOption(asciiUpperCased(token));
        return;
    }
    // Also reached by a lone "+" or "-", which is too short for an option.
    parseAssignment(token);
}

void CommandLineParser::parseMinusOption(const std::string &token)
{
    CommandLineSettings &s = m_settings;
    switch (token[1]) {
    case '?':
        m_host.showCommandLineHelp();
        s.chipListMode = true;
        break;
    case 'A': s.OptionBits &= ~kOptionStatistics; break;
    case 'D': s.debugFormat = 0; break;
    // The two bits are cleared separately: "-EW" takes away 0x4000 and every other "-E" form
    // 0x8000.
    case 'E':
        if (charAt(token, 2) == 'W')
            s.errorFileWord &= ~0x4000;
        else
            s.errorFileWord &= ~0x8000;
        break;
    case 'J': s.OptionBits |= kOptionMinusJ; break;
    case 'L': s.listFormat = 255; break;
    case 'M': s.OptionBits |= kOptionMinusM; break;
    case 'O': s.objectFormat = 255; break;
    // The mask clears 0x80 and 0x40 and also the upper byte, where parsePauseOption puts the
    // seconds; 0x20 stays.
    case 'P': s.StayUp &= 0x3F; break;
    case 'T': s.OptionBits &= ~kOptionCallTree; break;
    case 'Z': s.OptionBits &= ~kOptionScratchFile; break;
    default: break; // unlisted "-" options are ignored
    }
}

void CommandLineParser::parsePlusOption(const std::string &token)
{
    CommandLineSettings &s = m_settings;
    const std::string_view rest = std::string_view(token).substr(1);
    switch (token[1]) {
    case '#':
    // The tab ends each define, so further ones can simply be appended. Text given this way is
    // already upper case, while a "#" define in parseAssignment keeps its case.
    case 'G': s.defines += token.substr(2) + "\t"; break;
    case '?':
        m_host.showCommandLineHelp();
        s.chipListMode = true;
        break;
    case 'A': s.OptionBits |= kOptionStatistics; break;
    case 'C':
        if (charAt(token, 2) == 'C')
            s.exitWithErrors = true;
        else
            FatalOptionError(invalidOption(token));
        break;
    case 'D': s.debugFormat = OptionLetterIndex(token, "NSMCF6", 3); break;
    case 'E': parseErrorFileOption(token); break;
    case 'F': s.compilerId = CompilerIdOfFamilyLetter(charAt(token, 2)); break;
    case 'I':
        if (rest == "ICD")
            s.OptionBits |= kOptionIcd;
        else
            FatalOptionError("Unknown option: " + token);
        break;
    case 'J': s.OptionBits &= ~kOptionMinusJ; break;
    case 'L': s.listFormat = OptionLetterWithExt(token, "NSOY", 0, s.listExtension); break;
    case 'M': s.OptionBits &= ~kOptionMinusM; break;
    case 'O': s.objectFormat = OptionLetterWithExt(token, "8WB", 0, s.outputKind); break;
    case 'P': parsePauseOption(token); break;
    case 'Q': s.chipListMode = true; break;
    case 'S':
        if (charAt(token, 2) == 'T')
            s.OptionBits |= kOptionEchoErrors;
        else
            s.setupMode = true;
        break;
    case 'T': s.OptionBits |= kOptionCallTree; break;
    case 'V': s.aboutMode = true; break;
    case 'X': s.openFileMode = true; break;
    case 'Y': parseLevelOption(token); break;
    case 'Z': s.OptionBits |= kOptionScratchFile; break;
    default: FatalOptionError(invalidOption(token)); break;
    }
}

void CommandLineParser::parseErrorFileOption(const std::string &token)
{
    CommandLineSettings &s = m_settings;
    // Tested before the letters, because the X at index 2 would otherwise be refused as an unknown
    // choice.
    if (std::string_view(token).substr(1) == "EXPORT") {
        s.OptionBits |= kOptionUnitCompile;
        s.outputKind = "E";
        return;
    }
    // "+EW" adds its bit to the word, but the other forms replace the whole word: "+ES" gives 0,
    // "+EO" and a bare "+E" give 1, and "+EA" sets both upper bits.
    switch (charAt(token, 2)) {
    case 'A': s.errorFileWord = 0xC000; break;
    case 'W': s.errorFileWord |= 0x4000; break;
    default: s.errorFileWord = OptionLetterIndex(token, "SO", 1); break;
    }
}

void CommandLineParser::parsePauseOption(const std::string &token)
{
    CommandLineSettings &s = m_settings;
    if (token.size() == 2) {
        s.StayUp |= 0xC0;
        return;
    }
    // A single digit such as "+P5" has the same length as "+PN" and must go on to the number
    // below.
    if (token.size() == 3 && !isDigit(token[2])) {
        if (token[2] == 'N')
            s.StayUp |= 0x80;
        else if (token[2] == 'E')
            s.StayUp |= 0x40;
        else
            FatalOptionError("Invalid pause setting.");
        return;
    }
    const auto seconds = decimalNumber(std::string_view(token).substr(2));
    if (!seconds) {
        FatalOptionError("Invalid pause number");
        return;
    }
    // The seconds go into the upper byte and 0x20 marks that they were given; the low flags are
    // kept. With StayUp at 0xC0, "+P5" gives 0xE0 + 0x500 = 0x5E0.
    s.StayUp = static_cast<std::uint16_t>(((s.StayUp & 0xFF) | 0x20) + (*seconds << 8));
}

// "+Y9" gives level 9 and "+Y=12" gives 12. At most two characters after the "=" are read, and a
// bare "+Y" leaves the level as it is.
void CommandLineParser::parseLevelOption(const std::string &token)
{
    if (token.size() == 2)
        return;
    if (token[2] != '=') {
        m_settings.level = static_cast<std::uint16_t>(token[2] - '0');
        return;
    }
    const auto level = decimalNumber(std::string_view(token).substr(3, 2));
    if (!level) {
        FatalOptionError(invalidOption(token));
        return;
    }
    m_settings.level = static_cast<std::uint16_t>(*level);
}

void CommandLineParser::setSourceFile(const std::string &name)
{
    // The first name is kept and the second reported. BUILD= and LINK= write the source file
    // directly and do not pass through this check.
    if (m_settings.sourceFileNamed()) {
        FatalOptionError("Duplicate filename on command line. \"" + m_settings.sourceFile +
                         "\" and \"" + name + "\"");
        return;
    }
    m_settings.sourceFile = name;
}

void CommandLineParser::parseAssignment(const std::string &token)
{
    CommandLineSettings &s = m_settings;
    const std::string_view text = token;
    // Every branch after this one can rely on an "=" being in the token.
    if (text.find('=') == std::string_view::npos) {
        setSourceFile(fromStoredName(text));
    } else if (startsWithIgnoringCase(text, "I=")) {
        s.includePath = fromStoredName(text.substr(2));
    } else if (startsWithIgnoringCase(text, "I+=")) {
        // The separator is added only between entries, so "I+=" on an empty path does not begin
        // with ";".
        if (!s.includePath.empty())
            s.includePath += ';';
        s.includePath += fromStoredName(text.substr(3));
    } else if (text.starts_with('#')) {
        s.defines += token.substr(1) + "\t";
    } else if (startsWithIgnoringCase(text, "EXPORT=")) {
        // The whole text: a cut name would name another file.
        s.OptionBits |= kOptionUnitCompile;
        s.outputKind = "E" + fromStoredName(text.substr(7));
    } else if (startsWithIgnoringCase(text, "BUILD=")) {
        s.buildFile = fromStoredName(text.substr(6));
        s.sourceFile = "build.c";
    } else if (startsWithIgnoringCase(text, "LINK=")) {
        s.OptionBits |= kOptionUnitCompile;
        std::string_view link = text.substr(5);
        if (link.ends_with('"'))
            link.remove_suffix(1);
        s.outputKind = "L" + fromStoredName(link);
        // The source file takes the name of the first item: for "LINK=app.hex=a.o,b.o" the stem
        // ends at the first dot and is "app", while outputKind carries the whole text after "L".
        const std::string_view stem = link.substr(0, link.find_first_of(",=."));
        s.sourceFile = fromStoredName(stem);
    } else {
        FatalOptionError(invalidOption(token));
    }
}

int ExitCodeOfStatus(std::uint16_t statusWord)
{
    // A POSIX parent sees only the low eight bits of an exit code, so a status such as 0x0100
    // would look like success; it becomes 1.
    if (statusWord != 0 && (statusWord & 0xFF) == 0)
        return 1;
    return statusWord;
}

} // namespace qvx
