/*
 * Reads the comment lines of a HEX file into the fields of THexCommentInfo. LoadHexComments makes
 * one pass over the lines in three stages, and each comment line goes through processDirective,
 * which sorts it by its leading word. A BURNTIME text goes on to parseBurnTime, which cuts it into
 * tokens, and then to checkBurnTime, which resolves file names and tells the user about values it
 * refuses. A refused directive stops the load. The message function installed by
 * SetHexCommentQuery is shared by all instances.
 */
#include "ide/debugger/firmware/hexcommentinfo.h"

#include <algorithm>
#include <iostream>

#include "platform/textkit.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/initext.h"
#include "platform/paths.h"
#include "ui/core/messagequery.h"

namespace qvx {

namespace {

constexpr std::string_view kCaption = "ICD";
constexpr std::size_t kDirectiveTextMax = 999;

// What is left of a directive from a character position (counted from 0) on, at most
// kDirectiveTextMax characters; empty when the directive is shorter.
std::string textFrom(std::string_view directive, std::size_t position)
{
    if (position >= directive.size())
        return {};
    return std::string(directive.substr(position, kDirectiveTextMax));
}

std::string without(std::string_view text, std::string_view removed)
{
    // Drops each character found in removed wherever it stands, not just at the ends.
    std::string kept;
    for (const char c : text) {
        if (removed.find(c) == std::string_view::npos)
            kept += c;
    }
    return kept;
}

// Double quotes turned into blanks, then trimmed: how burn-time values drop their quoting.
std::string unquoted(std::string_view text)
{
    std::string plain(text);
    // Quotes become blanks rather than vanish, so the trim below also takes blanks just inside
    // them: a quoted text of blanks ends up empty, and checkBurnTime can refuse it as a prompt.
    for (char &c : plain) {
        if (c == '"')
            c = ' ';
    }
    return std::string(trimControls(plain));
}

std::optional<std::uint32_t> hexDigits(std::string_view text)
{
    // "0x1F" is cut to "1F" and gives 31; "0x" leaves nothing and gives 0.
    const std::size_t x = text.find('x');
    if (x != std::string_view::npos)
        text.remove_prefix(x + 1);
    text = trimControls(text);
    if (text.size() > 8)
        return std::nullopt; // more would not fit the 32-bit value
    if (text.empty())
        return 0u;
    if (const auto value = parseHex(text, UINT32_MAX))
        return static_cast<std::uint32_t>(*value);
    return std::nullopt;
}

// Splits a BURNTIME text at blanks outside double quotes; the last token runs to the end.
std::vector<std::string_view> burnTokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    std::size_t start = std::string_view::npos;
    // Blanks count as text while this is set, so 0,FF BINARY NEXTFILE="a b.bin" gives three
    // tokens. The quotes stay in the token until unquoted removes them, and an unclosed quote runs
    // to the end of the text.
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\t')) {
            // npos means no token is open, so a run of blanks yields no empty tokens.
            if (start != std::string_view::npos)
                tokens.push_back(text.substr(start, i - start));
            start = std::string_view::npos;
        } else if (start == std::string_view::npos) {
            start = i;
        }
    }
    if (start != std::string_view::npos)
        tokens.push_back(text.substr(start));
    return tokens;
}

struct SourceKey {
    std::string_view key;
    std::uint8_t kind;
};
// The '=' belongs to the key: without it NEXT would also match a NEXTFILE setting.
constexpr SourceKey kSourceKeys[] = {{"NEXT=", 0}, {"NEXTFILE=", 1}, {"LISTFILE=", 2}};
constexpr std::uint8_t kSourceNext = 0;

HexCommentQuery &installedQuery()
{
    // Made on first use, so a query can be installed even while other units' statics are being
    // initialised.
    static HexCommentQuery query;
    return query;
}

void tellUser(const std::string &text)
{
    if (const HexCommentQuery &query = installedQuery()) {
        query(text, kCaption, kQueryOk);
        return;
    }
    std::cerr << kCaption << ": " << text << '\n';
}

} // namespace

std::int32_t ParseHexValue(std::string_view text)
{
    // FFFFFFFF also becomes -1 here; a caller that must tell it from a malformed text needs
    // hexDigits.
    const auto value = hexDigits(text);
    return value ? static_cast<std::int32_t>(*value) : -1;
}

void SetHexCommentQuery(HexCommentQuery query)
{
    installedQuery() = std::move(query);
}

bool THexCommentInfo::LoadHexComments(const std::string &fileName)
{
    // A file that cannot be read leaves the previous file's results untouched, as nothing is
    // cleared before this succeeds.
    const auto bytes = readFileBytes(fileName, {.regularOnly = true});
    if (!bytes)
        return false;
    // Set before any directive is processed, because besideHexFile takes the folder from it.
    FileName = fileName;
    ClearBurnInfo();
    KeyLines.clear();
    LinkHexFiles.clear();
    HeaderDirectives.clear();
    OtherDirectives.clear();
    DeviceLine.clear();
    CommentText.clear();
    m_deviceLine.clear();

    const auto refused = [this] {
        ClearBurnInfo();
        return false;
    };
    // The file's lines without their ends; an empty line once they are used up.
    const std::vector<std::string_view> lines = splitLines(*bytes);
    std::size_t at = 0;
    const auto atEnd = [&] { return at == lines.size(); };
    const auto next = [&] { return atEnd() ? std::string_view() : lines[at++]; };
    std::string header;
    for (;;) {
        // The line that ends a block is consumed too, so the key block starts on the line after
        // it. An empty file ends the loop here, as next() then gives an empty line.
        const std::string_view line = trimControls(next());
        if (!line.starts_with(';'))
            break;
        const std::string_view text = line.substr(1);
        if (!processDirective(text, Block::Header))
            return refused();
        // Tested after processDirective, so the separator is listed among the header directives
        // but stays out of the comment text.
        if (trimControls(text) == "$")
            break;
        header.append(text).append("\r");
        if (atEnd())
            break;
    }
    while (!atEnd()) {
        const std::string_view line = trimControls(next());
        if (!line.starts_with(';'))
            break;
        const std::string_view text = line.substr(1);
        if (!processDirective(text, Block::Keys))
            return refused();
        // Removing the blanks lets KeyValue compare keys exactly: "A = 0x01" is stored as
        // "A=0x01".
        KeyLines.push_back(without(text, " \t\r\n"));
    }
    while (!atEnd()) {
        // Not trimmed, unlike in the two blocks above: here the ';' must be the line's first
        // character.
        const std::string_view line = next();
        if (line.starts_with(';') && !processDirective(line.substr(1), Block::Rest))
            return refused();
    }
    // Both texts are filled only once the whole file is accepted; after a refused directive they
    // stay empty, while the lists keep what was read so far.
    DeviceLine = trimControls(without(m_deviceLine, ";"));
    CommentText = trimControls(without(header, ";"));
    return true;
}

std::string THexCommentInfo::KeyValue(std::string_view Key) const
{
    // The first entry wins when a key occurs twice, and entries without '=' are skipped. A missing
    // key and an empty value look the same to the caller.
    for (const std::string &entry : KeyLines) {
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos && equalsIgnoringCase(entry.substr(0, equals), Key))
            return entry.substr(equals + 1);
    }
    return {};
}

void THexCommentInfo::ClearBurnInfo()
{
    BurnStart = 0;
    BurnEnd = 0;
    BurnBinary = false;
    BurnSource.clear();
    BurnPrompt.clear();
    BurnLog.clear();
    BurnValid = false;
    BurnEeprom = false;
    BurnTimeText.clear();
}

bool THexCommentInfo::processDirective(std::string_view text, Block block)
{
    if (startsWithIgnoringCase(text, "BURNTIME")) {
        // Must come before the text is stored, since it clears BurnTimeText as well.
        ClearBurnInfo(); // a later directive replaces an earlier one whole
        // Position 9 skips the eight letters of the word and the one separator after it.
        BurnTimeText = textFrom(text, 9);
        return parseBurnTime(BurnTimeText);
    }
    if (startsWithIgnoringCase(text, "LINKHEX")) {
        LinkHexFiles.push_back(textFrom(text, 8));
        return true;
    }
    // Only the beginning is compared, and the last such line in the file wins. Lines taken by this
    // or the tests above appear in neither directive list.
    if (startsWithIgnoringCase(text, "PIC") || startsWithIgnoringCase(text, "DSPIC")) {
        m_deviceLine = text;
        return true;
    }
    (block == Block::Header ? HeaderDirectives : OtherDirectives).emplace_back(text);
    return true;
}

// Start,End BINARY|STRING [EEPROM] NEXT=value|NEXTFILE=file|LISTFILE=file [PROMPT=text]
// [LOG=file]. Malformed settings are refused without a message; the checks tell the user.
bool THexCommentInfo::parseBurnTime(std::string_view text)
{
    // The tokens are views into BurnTimeText, which must not change until parsing is done.
    const std::vector<std::string_view> tokens = burnTokens(text);
    if (tokens.empty())
        return false;
    const std::size_t comma = tokens[0].find(',');
    if (comma == std::string_view::npos)
        return false;
    BurnStart = ParseHexValue(tokens[0].substr(0, comma));
    BurnEnd = ParseHexValue(tokens[0].substr(comma + 1));
    if (tokens.size() < 2)
        return false;
    if (equalsIgnoringCase(tokens[1], "BINARY"))
        BurnBinary = true;
    else if (!equalsIgnoringCase(tokens[1], "STRING"))
        return false;
    std::size_t next = 2;
    if (next < tokens.size() && equalsIgnoringCase(tokens[next], "EEPROM")) {
        BurnEeprom = true;
        ++next;
    }
    if (next >= tokens.size())
        return false;
    const SourceKey *source = nullptr;
    for (const SourceKey &candidate : kSourceKeys) {
        if (startsWithIgnoringCase(tokens[next], candidate.key))
            source = &candidate;
    }
    if (!source)
        return false;
    BurnSourceKind = source->kind;
    BurnSource = unquoted(tokens[next].substr(source->key.size()));
    ++next;
    std::optional<std::string> prompt, log;
    // Looks at no more than two tokens, in either order, and ignores any further ones. An unquoted
    // prompt of several words therefore keeps its first word only and can use up the place of
    // LOG=.
    for (const std::size_t end = std::min(next + 2, tokens.size()); next < end; ++next) {
        if (startsWithIgnoringCase(tokens[next], "PROMPT="))
            prompt = unquoted(tokens[next].substr(7));
        else if (startsWithIgnoringCase(tokens[next], "LOG="))
            log = unquoted(tokens[next].substr(4));
    }
    return checkBurnTime(prompt, log);
}

// An absent PROMPT or LOG is accepted, one given without a value is refused; the optionals keep
// the two cases apart.
bool THexCommentInfo::checkBurnTime(const std::optional<std::string> &prompt,
                                    const std::optional<std::string> &log)
{
    const auto refuse = [](const std::string &message) {
        tellUser(message);
        return false;
    };
    if (BurnSourceKind != kSourceNext) {
        // Resolved first, so that the existence test and the message both use the full path.
        BurnSource = besideHexFile(BurnSource);
        if (!fileExists(BurnSource))
            return refuse("The file specified does not exist " + BurnSource);
    } else if (!hexDigits(BurnSource)) {
        return refuse("The value specified is not valid " + BurnSource);
    }
    if (prompt) {
        if (prompt->empty())
            return refuse("The prompt text is not specified ");
        BurnPrompt = *prompt;
    }
    if (log) {
        if (log->empty())
            return refuse("The log file is not specified ");
        BurnLog = besideHexFile(*log);
    }
    // Set last, so it is true only when each check has passed.
    BurnValid = true;
    return true;
}

// A name from the file, relative to the HEX file's folder unless it is absolute.
std::string THexCommentInfo::besideHexFile(std::string_view name) const
{
    const std::string stored = fromStoredName(name);
    if (hasDrivePart(stored))
        return stored;
    const std::size_t slash = FileName.rfind('/');
    // The slash is kept: "/p/a.hex" gives "/p/", and a bare file name gives an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : FileName.substr(0, slash + 1);
    return joinPath(folder, stored);
}

} // namespace qvx
