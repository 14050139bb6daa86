// File compare: two text files compared line by line into the result file "compare.$$$",
// optionally ignoring the columns of compiler listings that move when code is relinked.
// Shows nothing itself: the caller turns the outcome into its messages, so a comparison can run
// in tests and off the GUI thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ide/documents/core/compare/filecomparenormalise.h"

namespace qvx {

enum class CompareOutcome {
    Done,
    File1Unreadable,
    File2Unreadable,
    ResultNotCreatable,
    NotListing, // the result file holds "Files are not list file"
};

struct CompareReport {
    CompareOutcome outcome = CompareOutcome::Done;
    std::string message; // the error box's text; empty when done
};

class CFileCompare {
public:
    CFileCompare(std::string file1, std::string file2, std::string resultFile, CompareSettings settings);

    CompareReport Run();
    ListingKind ListKind() const { return m_listKind; }

private:
    struct Line {
        std::string_view text; // the trimmed line (in its file's bytes) as the result shows it
        int id;                // equal exactly when the normalised forms are equal
    };

    CompareReport writeResult(const std::string &content) const;
    void normaliseLines();
    std::string resultText() const;

    std::string m_file1;
    std::string m_file2;
    std::string m_resultFile;
    CompareSettings m_settings;
    ListingKind m_listKind = ListingKind::None;
    std::string m_bytes1; // the files as read; the lines view them
    std::string m_bytes2;
    std::vector<Line> m_lines1;
    std::vector<Line> m_lines2;
};

// Compares file1 with file2 into resultFile (a new file with LF line ends).
CompareReport CompareFiles(const std::string &file1, const std::string &file2, const std::string &resultFile,
                           bool ignoreCase, bool ignoreMovlw, bool ignoreMovlb, bool ramAddresses,
                           bool romAddresses);

} // namespace qvx
