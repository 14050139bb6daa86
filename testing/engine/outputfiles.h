// The files the test compiler engine writes: a small Intel HEX file ending in a comment line
// that names the device, the symbol file with the sections the IDE reads, and plain stand-ins
// for the listing, statistics, call-tree and object files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvx::testengine {

struct OutputFile {
    std::string label; // the kind, as the symbol file's "Output Files:" names it
    std::string path;
    std::uint8_t code; // the progress code that reports it
    std::string content;
};

// The files of one compile in the order they are written; the error file is listed first in
// the symbol file but written by the compile itself.
class OutputSet {
public:
    explicit OutputSet(std::string errorFile) : m_errorFile(std::move(errorFile)) {}
    // Adds a file; one of the same path is replaced where it stands.
    void add(const std::string &label, const std::string &path, std::uint8_t code,
             std::string content);
    void setContent(const std::string &path, std::string content);
    const std::vector<OutputFile> &files() const { return m_files; }
    const std::string &errorFile() const { return m_errorFile; }

private:
    std::string m_errorFile;
    std::vector<OutputFile> m_files;
};

// The progress code of an output file by its extension (90-99 by kind, 80 for "hex", else 81).
std::uint8_t progressCodeOf(const std::string &extension);

struct SymbolFile {
    std::vector<std::string> projectFiles;
    std::string device;
    bool debuggerProvisions = false;
    std::uint16_t debugFormat = 0;
};
std::string symbolFile(const SymbolFile &sym, const OutputSet &outputs);

std::string intelHexFile(const std::string &device);
std::string listFile(const std::string &engineId, const std::string &version,
                     const std::string &device, const std::string &source);
std::string statisticsFile(unsigned romPercent, unsigned ramPercent);
std::string callTreeFile();
std::string objectFile(const std::string &base);

} // namespace qvx::testengine
