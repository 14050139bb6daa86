// make-devdb <gputils folder> <gpasm -s listing> <coffnumbers.txt> <output file>: writes the run
// tree's device database. It writes a temporary file beside the output and renames it, so a
// failed run never leaves a half-written database.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "testing/devdb/devdbbuilder.h"
#include "tools/devdbgen/devdbgen.h"

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: make-devdb <gputils folder> <gpasm -s listing> "
                             "<coffnumbers.txt> <output file>\n");
        return 2;
    }
    const std::string gputils = argv[1];
    const std::string output = argv[4];
    const std::string temporary = output + ".part";
    try {
        const qvx::devdbgen::GeneratedDatabase database = qvx::devdbgen::generateDatabase(
            {gputils + "/header/", gputils + "/lkr/", argv[2], argv[3]});
        for (const std::string &note : database.notes)
            std::fprintf(stderr, "make-devdb: note: %s\n", note.c_str());
        qvx::devdb::writeDatabaseFile(temporary, database.bytes);
        std::filesystem::rename(temporary, output);
        std::printf("make-devdb: %zu parts\n", database.parts.size());
    } catch (const std::exception &error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        std::fprintf(stderr, "make-devdb: %s\n", error.what());
        return 1;
    }
    return 0;
}
