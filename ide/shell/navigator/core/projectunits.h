// What the navigator's commands change in a project: units added to and removed from [Units],
// and the output files that "Delete output files" may delete.
#pragma once

#include <string>
#include <vector>

#include "ide/shell/navigator/core/filetree.h"

namespace qvx {

// Adds unitFile (a full path) as the next unit of the project. The first unit added to a
// project without [Units] makes the project linked: "Link" is written (as 1), the project's own
// unit becomes unit 1 with ".o" and the new file unit 2. True when it made the project linked.
bool AddProjectUnit(const std::string &projectBase, const std::string &unitFile);

// Removes every [Units] entry that names unitName: compared without marker, case and extension,
// relative to the project folder. The kept entries are written back as they were read.
void RemoveProjectUnit(const std::string &projectFile, const std::string &unitName);

// The files under the "Output" node to delete: output-file nodes at any depth, made absolute
// against the project folder, whose extension is one a compile writes. Anything else is
// skipped (and named there) so that a stale or foreign symbol file cannot delete sources.
struct OutputDeletion {
    std::vector<std::string> Delete;
    std::vector<std::string> Skipped;
};
OutputDeletion PlanOutputDeletion(const NavNode &outputGroup, const std::string &projectFolder);

} // namespace qvx
