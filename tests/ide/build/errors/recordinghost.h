// A main window stand-in that records what the lists ask of it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "ide/build/core/errorjump.h"

namespace qvx::test {

// Nothing is opened or selected here. Tests compare the recorded vectors whole, so an extra,
// missing or reordered call of one kind fails, but the order between kinds is not kept.
class RecordingHost final : public SourceJumpHost {
public:
    struct Opened {
        std::string fileName;
        int option = 0;
        friend bool operator==(const Opened &, const Opened &) = default;
    };
    struct Selected {
        int editor = 0;
        EditorPoint from;
        EditorPoint to;
        friend bool operator==(const Selected &, const Selected &) = default;
    };

    // The request is recorded before the answer is given, so a file that fails to open still
    // appears in `opened`.
    int OpenFileByName(const std::string &fileName, int option) override
    {
        opened.push_back({fileName, option});
        return editorIndex;
    }
    void SelectText(int editor, EditorPoint from, EditorPoint to) override
    {
        selected.push_back({editor, from, to});
    }
    void ProcessPendingEvents() override { ++pumped; }

    int editorIndex = 3; // what opening answers; -1: the file did not open
    std::vector<Opened> opened;
    std::vector<Selected> selected;
    int pumped = 0;
};

// It must be in the namespace of RecordingHost for GoogleTest to find it, and inline because
// several sources may include this header.
inline std::ostream &operator<<(std::ostream &out, const RecordingHost::Opened &o)
{
    return out << "open(" << o.fileName << ", " << o.option << ")";
}
inline std::ostream &operator<<(std::ostream &out, const RecordingHost::Selected &s)
{
    return out << "select(" << s.editor << ", (" << s.from.line << "," << s.from.column << ")-("
               << s.to.line << "," << s.to.column << "))";
}

} // namespace qvx::test
