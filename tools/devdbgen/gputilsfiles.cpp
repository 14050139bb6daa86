/*
 * Turns three kinds of gputils text into plain structures. Each parser walks its text once with
 * Lines, cuts fields off string views with the small helpers above it, and keeps a little state
 * between lines: the current section, the open conditionals, or the latest part, word and
 * directive. The views point into the caller's text, so whatever goes into a result is copied into
 * a std::string first. Unknown lines are mostly skipped, while a recognised line with an
 * unreadable value throws GputilsError with the line Lines last handed out.
 */
#include "tools/devdbgen/gputilsfiles.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace qvx::devdbgen {

namespace {

// Lines of a text, numbered from 1, CR LF or LF.
class Lines {
public:
    // Keeps a view and no copy, so the text has to outlive this object and the lines it hands out.
    explicit Lines(std::string_view text) : m_rest(text) {}
    bool next(std::string_view &line)
    {
        // Text that ends in a newline gives no extra empty line after it, and a last line without
        // a newline is still returned.
        if (m_rest.empty())
            return false;
        const std::size_t end = m_rest.find('\n');
        line = m_rest.substr(0, end);
        // The npos test is needed because npos + 1 wraps to 0, which would hand out the last line
        // again without end.
        m_rest = end == std::string_view::npos ? std::string_view{} : m_rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++m_number;
        return true;
    }
    // The number of the line last returned by next(), 0 before the first call; after the loop it
    // is the last line of the text.
    std::size_t number() const { return m_number; }

private:
    std::string_view m_rest;
    std::size_t m_number = 0;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (isBlank(text.front()) || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool isWordChar(char c)
{
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // above 0x7F may have.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The next blank-separated word, taken off the front of text.
std::string_view takeWord(std::string_view &text)
{
    // Trimming first means an empty result can only mean that no word is left, which callers use
    // as their end condition.
    text = trim(text);
    std::size_t end = 0;
    while (end < text.size() && !isBlank(text[end]))
        ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

std::optional<std::uint32_t> hexNumber(std::string_view digits)
{
    // Eight hex digits are exactly 32 bits, so longer input is refused before it is converted,
    // leading zeros included.
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // The whole text must be digits: "1G" stops at the G and is refused instead of being read as
    // 1.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// H'1F' as the headers write numbers, or a plain decimal one; the rest of text follows.
std::optional<std::uint32_t> takeHeaderNumber(std::string_view &text)
{
    text = trim(text);
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text.front()))) {
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // A number running into a letter or underscore, such as "12h", is refused. The comparison
        // with the end of text comes first because *end may only be read inside it.
        if (error != std::errc() || (end != text.data() + text.size() && isWordChar(*end)))
            return std::nullopt;
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        return value;
    }
    if (text.size() < 3 || (text[0] != 'H' && text[0] != 'h') || text[1] != '\'')
        return std::nullopt;
    // For "H'1F'" the search from index 2 finds the closing quote at 4, the digits are the two
    // characters between, and five characters are taken off, giving 31.
    const std::size_t close = text.find('\'', 2);
    if (close == std::string_view::npos)
        return std::nullopt;
    const auto value = hexNumber(text.substr(2, close - 2));
    text.remove_prefix(close + 1);
    return value;
}

// 0x1F as the linker scripts and gpasm write numbers.
std::optional<std::uint32_t> cNumber(std::string_view text)
{
    text = trim(text);
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return std::nullopt;
    return hexNumber(text.substr(2));
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps to the length of text, so a text shorter than the prefix compares unequal and
    // needs no length check.
    return text.substr(0, prefix.size()) == prefix;
}

// "NAME EQU H'xx'" with its name and value; none for any other line.
struct Equate {
    std::string_view name;
    std::string_view rest;
};
std::optional<Equate> equate(std::string_view line)
{
    std::string_view rest = line;
    const std::string_view name = takeWord(rest);
    if (name.empty() || !isWordChar(name.front()) ||
        !std::all_of(name.begin(), name.end(), isWordChar))
        return std::nullopt;
    const std::string_view keyword = takeWord(rest);
    if (keyword != "EQU" && keyword != "equ")
        return std::nullopt;
    // rest still holds the value and any trailing comment; the caller reads the number from it.
    return Equate{name, rest};
}

// ";----- PORTA Bits ----": the title of a section, or empty.
std::string_view sectionTitle(std::string_view line)
{
    if (!startsWith(line, ";----- "))
        return {};
    std::string_view rest = line.substr(7);
    // For "PORTA Bits ----" this finds 10 and leaves "PORTA Bits". Without closing dashes find
    // gives npos and the whole remainder becomes the title.
    const std::size_t end = rest.find(" ---");
    return trim(rest.substr(0, end));
}

} // namespace

GputilsError::GputilsError(const std::string &fileName, std::size_t line, const std::string &what)
    : std::runtime_error(fileName + ":" + std::to_string(line) + ": " + what)
{
}

// A state machine over section headings: the latest heading decides what an EQU line means, while
// RAM directives and _CONFIG addresses are taken in whatever section they stand. Lines that are
// neither a heading, a RAM directive nor an EQU are passed over.
DeviceHeader parseDeviceHeader(std::string_view text, const std::string &fileName)
{
    enum class Section { None, Registers, Port, Config };
    DeviceHeader header;
    Section section = Section::None;
    char port = 0;
    bool settingOpen = false;
    Lines lines(text);
    std::string_view line;
    while (lines.next(line)) {
        // Always throws. The code after each check relies on that, since it dereferences the
        // optional just tested.
        const auto fail = [&](const std::string &what) {
            throw GputilsError(fileName, lines.number(), what);
        };
        const std::string_view title = sectionTitle(line);
        if (!title.empty()) {
            settingOpen = false;
            if (title == "Register Files") {
                section = Section::Registers;
            } else if (title.size() == 10 && startsWith(title, "PORT") && title.substr(5) == " Bits") {
                section = Section::Port;
                port = title[4];
            } else if (title == "GPIO Bits") {
                section = Section::Port;
                port = 'A';
            } else if (title.size() > 8 && title.substr(title.size() - 8) == " Options") {
                section = Section::Config;
                // "CONFIG1H Options" gives the word "CONFIG1H". The setting starts empty but open,
                // so blank lines between the heading and its first option do not close it.
                header.configSettings.push_back({std::string(title.substr(0, title.size() - 8)), {}});
                settingOpen = true;
            } else {
                // An unknown heading ends the previous section, so its equates are not mistaken
                // for registers, pins or options.
                section = Section::None;
            }
            continue;
        }
        const std::string_view content = trim(line);
        if (content.empty()) {
            // A blank line closes a setting; the next option opens another.
            if (section == Section::Config && settingOpen && !header.configSettings.back().options.empty())
                settingOpen = false;
            continue;
        }
        if (startsWith(content, "__MAXRAM") || startsWith(content, "__BADRAM")) {
            const bool maxRam = startsWith(content, "__MAXRAM");
            // Both directive names are eight characters long, so one offset serves either.
            std::string_view rest = content.substr(8);
            const auto first = takeHeaderNumber(rest);
            if (!first)
                fail("a RAM directive without a H'..' address");
            if (maxRam) {
                header.maxRam = *first;
                continue;
            }
            // Each round takes one entry, a single address or a range. "H'8F'-H'90', H'95'" gives
            // 8F to 90 and then 95 to 95. The list ends at the end of the line or a ';', and a
            // trailing comma fails because an address has to follow it.
            std::optional<std::uint32_t> from = first;
            for (;;) {
                AddressRange range{*from, *from};
                rest = trim(rest);
                if (!rest.empty() && rest.front() == '-') {
                    rest.remove_prefix(1);
                    const auto last = takeHeaderNumber(rest);
                    if (!last || *last < *from)
                        fail("a __BADRAM range without a valid end");
                    range.last = *last;
                }
                header.badRam.push_back(range);
                rest = trim(rest);
                if (rest.empty() || rest.front() == ';')
                    break;
                if (rest.front() != ',')
                    fail("unexpected text in __BADRAM: " + std::string(rest));
                rest.remove_prefix(1);
                from = takeHeaderNumber(rest);
                if (!from)
                    fail("a __BADRAM entry without a H'..' address");
            }
            continue;
        }
        const auto eq = equate(content);
        if (!eq)
            continue;
        std::string_view rest = eq->rest;
        const auto value = takeHeaderNumber(rest);
        if (!value)
            fail("the value of " + std::string(eq->name) + " is no number");
        const std::string name(eq->name);
        // Recorded before the switch, so the address is found in whichever section the line
        // stands; a repeated name keeps its last value.
        if (startsWith(name, "_CONFIG"))
            header.configAddresses[name] = *value;
        switch (section) {
        case Section::Registers: header.registers.emplace_back(name, *value); break;
        case Section::Port:
            // The bit comes from the value, not from the digit in the name: RA3 with value 3 sets
            // 0x08. Values of 8 and up would not fit the byte. A port gets an entry in portPins
            // only once a pin matches, so a heading alone adds none.
            if (*value < 8 && name.size() == 3 &&
                ((name[0] == 'R' && name[1] == port) || (port == 'A' && startsWith(name, "GP"))) &&
                std::isdigit(static_cast<unsigned char>(name[2])))
                header.portPins[port] |= static_cast<std::uint8_t>(1u << *value);
            break;
        case Section::Config:
            if (name.front() != '_')
                break;
            if (!settingOpen) {
                // The previous setting was closed by a blank line, so this option starts another
                // one for the same word. back() exists here because the Config section is only
                // entered by adding a setting.
                header.configSettings.push_back({header.configSettings.back().word, {}});
                settingOpen = true;
            }
            header.configSettings.back().options.push_back({name.substr(1), *value});
            break;
        case Section::None: break;
        }
    }
    return header;
}

std::vector<LinkerRegion> parseLinkerScript(std::string_view text, const std::string &fileName)
{
    std::vector<LinkerRegion> regions;
    // For each open #IFDEF: whether its branch now read is the one taken.
    std::vector<bool> taken;
    // Nested conditionals count only when every enclosing branch is taken; with none open, all_of
    // over the empty list is true.
    const auto active = [&] {
        return std::all_of(taken.begin(), taken.end(), [](bool branch) { return branch; });
    };
    Lines lines(text);
    std::string_view line;
    while (lines.next(line)) {
        const auto fail = [&](const std::string &what) {
            throw GputilsError(fileName, lines.number(), what);
        };
        std::string_view content = trim(line.substr(0, line.find("//")));
        if (content.empty())
            continue;
        std::string_view rest = content;
        const std::string_view keyword = takeWord(rest);
        // Conditionals are followed even inside a skipped branch, before active() is asked, so
        // that each #FI closes its own #IFDEF.
        if (keyword == "#IFDEF" || keyword == "#IFNDEF") {
            taken.push_back(keyword == "#IFNDEF"); // no symbol is ever defined
            continue;
        }
        if (keyword == "#ELSE" || keyword == "#FI") {
            if (taken.empty())
                fail(std::string(keyword) + " without #IFDEF");
            if (keyword == "#ELSE")
                taken.back() = !taken.back();
            else
                taken.pop_back();
            continue;
        }
        if (!active() || (keyword != "CODEPAGE" && keyword != "DATABANK" && keyword != "SHAREBANK" &&
                          keyword != "ACCESSBANK" && keyword != "LINEARMEM"))
            continue;
        LinkerRegion region;
        region.kind = keyword;
        std::optional<std::uint32_t> start;
        std::optional<std::uint32_t> end;
        for (std::string_view field = takeWord(rest); !field.empty(); field = takeWord(rest)) {
            const std::size_t equals = field.find('=');
            // A field without '=', such as PROTECTED, is all key with an empty value. Keys not
            // tested below are ignored.
            const std::string_view key = field.substr(0, equals);
            const std::string_view value =
                equals == std::string_view::npos ? std::string_view{} : field.substr(equals + 1);
            if (key == "NAME")
                region.name = value;
            else if (key == "START")
                start = cNumber(value);
            else if (key == "END")
                end = cNumber(value);
            else if (key == "PROTECTED")
                region.isProtected = true;
            // Checked per field so that the message can quote the bad value; a field that is
            // absent altogether is caught after the loop.
            if ((key == "START" && !start) || (key == "END" && !end))
                fail(std::string(keyword) + " " + region.name + ": " + std::string(key) +
                     " is no 0x.. number: " + std::string(value));
        }
        // END is inclusive, so START equal to END is a valid region of one address.
        if (!start || !end || *end < *start)
            fail(std::string(keyword) + " " + region.name + " without a valid START and END");
        region.range = {*start, *end};
        regions.push_back(std::move(region));
    }
    if (!taken.empty())
        throw GputilsError(fileName, lines.number(), "#IFDEF without #FI");
    return regions;
}

// The listing is flat, and order alone gives its nesting: Names opens a part, Config Word a word
// in it, Directive a setting in that word and Option a value in that setting. Each line attaches
// to the last element of the level above, so a line without its parent is refused.
std::vector<ProcessorProperties> parseProcessorListing(std::string_view text,
                                                       const std::string &fileName)
{
    std::vector<ProcessorProperties> parts;
    Lines lines(text);
    std::string_view line;
    while (lines.next(line)) {
        const auto fail = [&](const std::string &what) {
            throw GputilsError(fileName, lines.number(), what);
        };
        const std::size_t colon = line.find(':');
        if (trim(line).empty() || colon == std::string_view::npos)
            continue;
        const std::string_view key = trim(line.substr(0, colon));
        std::string_view value = trim(line.substr(colon + 1));
        if (key == "Names") {
            parts.emplace_back();
            while (!value.empty()) {
                const std::size_t comma = value.find(',');
                parts.back().names.emplace_back(trim(value.substr(0, comma)));
                value = comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
            }
            continue;
        }
        // Applies to any line with a colon, even one whose key would be ignored later, because
        // part below needs an element to refer to.
        if (parts.empty())
            fail("a property before the first Names line");
        ProcessorProperties &part = parts.back();
        if (key == "Class") {
            part.coreClass = value;
        } else if (key == "Header File") {
            part.headerFile = value;
        } else if (key == "Linker Script") {
            part.linkerScript = value;
        } else if (key == "Config Range") {
            // Only the start is kept: the text up to the first blank, or all of it if there is
            // none.
            const auto start = cNumber(value.substr(0, value.find(' ')));
            if (!start)
                fail("Config Range without a start address");
            part.configRangeStart = *start;
            part.hasConfigRange = true;
        } else if (key == "Config Word") {
            // address = 0x2007, mask = 0x3FFF, default = 0xFFFF
            ConfigWord word;
            bool haveAddress = false;
            bool haveMask = false;
            while (!value.empty()) {
                // Items are matched by name, so their order is free and others, such as default,
                // are dropped.
                const std::size_t comma = value.find(',');
                const std::string_view item = value.substr(0, comma);
                value = comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
                const std::size_t equals = item.find('=');
                if (equals == std::string_view::npos)
                    continue;
                const std::string_view name = trim(item.substr(0, equals));
                const auto number = cNumber(item.substr(equals + 1));
                if (name == "address")
                    haveAddress = static_cast<bool>(number), word.address = number.value_or(0);
                else if (name == "mask")
                    haveMask = static_cast<bool>(number), word.mask = number.value_or(0);
            }
            if (!haveAddress || !haveMask)
                fail("a Config Word without its address and mask");
            part.configWords.push_back(std::move(word));
        } else if (key == "Directive") {
            if (part.configWords.empty())
                fail("a Directive outside a Config Word");
            part.configWords.back().directives.push_back({std::string(value), {}});
        } else if (key == "Option") {
            if (part.configWords.empty() || part.configWords.back().directives.empty())
                fail("an Option outside a Directive");
            const std::size_t equals = value.find('=');
            std::optional<std::uint32_t> number;
            if (equals != std::string_view::npos) {
                std::string_view digits = trim(value.substr(equals + 1));
                // Cutting at the first blank drops any text after the number, which cNumber would
                // otherwise refuse. Without an '=' number stays empty and the check below fails.
                number = cNumber(digits.substr(0, digits.find(' ')));
            }
            const std::string_view name = trim(value.substr(0, equals));
            if (!number || name.empty())
                fail("an Option without a name and a 0x.. value");
            part.configWords.back().directives.back().options.push_back({std::string(name), *number});
        }
    }
    return parts;
}

} // namespace qvx::devdbgen
