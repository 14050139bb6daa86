/*
 * Runs a small program through gpasm and gpsim as shell commands and turns the text they print
 * into values a test can compare with the simulated core. assemble() leaves a .hex and a .cod file
 * in a folder. gpsimSteps() drives the .cod file with a generated script and parses the captured
 * output, while coreFromHex() loads the .hex file into a core. When a tool returns a nonzero
 * status, the result is empty and the error text carries that tool's output.
 */
#include "tests/driver/support/gpsimpeer.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/driver/support/hexfiles.h"

namespace qvx::test {

namespace {

std::string readText(const std::filesystem::path &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string quoted(const std::filesystem::path &path)
{
    return "'" + path.string() + "'";
}

} // namespace

bool toolOnPath(const std::string &name)
{
    const char *path = std::getenv("PATH");
    // A missing PATH becomes an empty string, so the loop finds no folder and the answer is false.
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::error_code ignored;
        // The error_code overload makes a folder that cannot be examined count as a miss instead
        // of raising.
        if (!folder.empty() && std::filesystem::exists(std::filesystem::path(folder) / name, ignored))
            return true;
    }
    return false;
}

std::optional<AssembledProgram> assemble(const std::filesystem::path &dir, const std::string &name,
                                         const std::string &processor, const std::string &source,
                                         std::string &error)
{
    const std::filesystem::path asmFile = dir / (name + ".asm");
    // The temporary stream is closed at the end of this statement, so the source is on disk before
    // gpasm opens it.
    std::ofstream(asmFile) << source;
    const std::filesystem::path log = dir / (name + ".gpasm.txt");
    // The shell changes into dir first because gpasm gets only the bare file name, and the results
    // are expected beside the source.
    const std::string command = "cd " + quoted(dir) + " && gpasm -q -p " + processor + " " +
                                quoted(asmFile.filename()) + " > " + quoted(log) + " 2>&1";
    if (std::system(command.c_str()) != 0) {
        error = "gpasm failed: " + readText(log);
        return std::nullopt;
    }
    return AssembledProgram{dir / (name + ".hex"), dir / (name + ".cod")};
}

std::vector<PeerState> gpsimSteps(const AssembledProgram &program, int steps,
                                  const std::filesystem::path &dir, std::string &error)
{
    // Script and output take their names from the .cod file: loop.cod gives loop.gpsim and
    // loop.out.txt.
    const std::filesystem::path script = dir / (program.cod.stem().string() + ".gpsim");
    const std::filesystem::path output = dir / (program.cod.stem().string() + ".out.txt");
    {
        // The enclosing block closes the script before gpsim reads it.
        std::ofstream out(script);
        // The counter and the cycles are printed ahead of each dump because the parser copies both
        // into a new state at the dump's first row.
        out << "pc\ncycles\ndump r\n";
        for (int i = 0; i < steps; ++i)
            out << "step\npc\ncycles\ndump r\n";
        out << "quit\n";
    }
    const std::string command = "gpsim -i -s " + quoted(program.cod) + " -c " + quoted(script) +
                                " < /dev/null > " + quoted(output) + " 2>&1";
    if (std::system(command.c_str()) != 0) {
        error = "gpsim failed: " + readText(output);
        return {};
    }

    // The cycle counter's value shows as "<decimal> = 0x<hex>".
    static const std::regex cycleCount(R"(^(\d+) = 0x[0-9A-Fa-f]+\s*$)");
    static const std::regex counter(R"(^pc = 0x([0-9A-Fa-f]+))");
    // An address, then sixteen cells of two hex digits or "--", each followed by a space.
    static const std::regex row(R"(^([0-9a-f]{4}):  ((?:(?:[0-9a-f]{2}|--) ){16}))");
    static const std::regex footerW(R"(\bW\s+=\s+([0-9a-f]{2}))");
    static const std::regex footerStatus(R"(\bstatus\s+=\s+([0-9a-f]{2}))");
    std::vector<PeerState> states;
    // Collects pc and cycles until a dump begins; W, STATUS and the registers go straight into the
    // new state.
    PeerState pending;
    bool inDump = false;
    std::stringstream lines(readText(output));
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, match, cycleCount)) {
            pending.cycles = std::stoull(match[1].str());
        } else if (std::regex_search(line, match, counter)) {
            pending.pc = static_cast<std::uint32_t>(std::stoul(match[1].str(), nullptr, 16));
        } else if (std::regex_search(line, match, row)) {
            if (!inDump) {
                inDump = true;
                states.push_back(pending);
            }
            const std::size_t base = std::stoul(match[1].str(), nullptr, 16);
            std::vector<int> &ram = states.back().ram;
            // Addresses not covered by a row stay -1: a first row at 0020 makes 48 entries, of
            // which 0 to 31 are -1.
            if (ram.size() < base + 16)
                ram.resize(base + 16, -1);
            const std::string cells = match[2].str();
            for (std::size_t i = 0; i < 16; ++i) {
                // Each cell takes three characters, so cell 2 starts at character 6.
                const std::string cell = cells.substr(3 * i, 2);
                ram[base + i] = cell == "--" ? -1 : std::stoi(cell, nullptr, 16);
            }
        } else if (inDump && std::regex_search(line, match, footerW)) {
            states.back().w = static_cast<std::uint8_t>(std::stoi(match[1].str(), nullptr, 16));
            if (std::regex_search(line, match, footerStatus))
                states.back().status =
                    static_cast<std::uint8_t>(std::stoi(match[1].str(), nullptr, 16));
            // The line with W ends the dump, so the next register row opens a new state.
            inDump = false;
        }
    }
    // The script dumps once before stepping and once after each step, so 10 steps must give 11
    // states.
    if (states.size() != static_cast<std::size_t>(steps) + 1) {
        error = "gpsim's output holds " + std::to_string(states.size()) + " states, not " +
                std::to_string(steps + 1) + ": see " + output.string();
        return {};
    }
    return states;
}

sim::SimCore coreFromHex(const sim::CoreShape &shape, const std::filesystem::path &hex)
{
    const bool words = shape.family == sim::CoreFamily::Mid14;
    // For Mid14 programSize counts words of two bytes: 8192 words need 16384 bytes of the file.
    const std::size_t bytes = words ? 2 * shape.programSize : shape.programSize;
    const auto image = hexBytes(hex.string());
    sim::SimCore core(shape);
    core.loadProgram(fileRange(image, 0, bytes));
    if (!words)
        core.setTableSpace(0x200000, fileRange(image, 0x200000, 8));
    return core;
}

} // namespace qvx::test
