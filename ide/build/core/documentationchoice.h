// The two files of a documentation run as the project file keeps them in [documentation], so
// that the next run offers the same choice.
#pragma once

#include <string>

namespace qvx {

struct DocumentationChoice {
    std::string templateFile; // "template"
    std::string outputFile;   // "output"
    friend bool operator==(const DocumentationChoice &, const DocumentationChoice &) = default;
};

// The stored names, or for a missing key the template in the product folder and the project's
// name with ".rtf", relative to the project folder.
DocumentationChoice ReadDocumentationChoice(const std::string &ProjectFile);
// Writes both names as given, template first; IoError when the file cannot be written. A
// project file that does not exist is not created.
void WriteDocumentationChoice(const std::string &ProjectFile, const DocumentationChoice &choice);

} // namespace qvx
