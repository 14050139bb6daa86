/*
 * Holds the decisions behind the project options: which values to open with, how the check boxes
 * depend on each other, and what applying them does to files. OpenProjectOptions fills a
 * ProjectOptionsState, the small rule functions change it, and ApplyProjectOptions works through
 * it, rewriting its source and project names on the way. Questions go out through ApplyPrompts.
 * Applying stops at the first file error and does not undo earlier steps, so the order of those
 * steps matters.
 */
#include "ide/build/core/projectoptions.h"

#include "common/zk_chipr.h"
#include "common/zk_dirs.h"
#include "ide/build/core/compilehost.h"
#include "platform/textkit.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/ioerror.h"
#include "platform/paths.h"

namespace qvx {
namespace {

std::string folderOf(const std::string &fileName)
{
    const auto slash = fileName.find_last_of('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string withoutExtension(const std::string &name)
{
    // Takes the last dot, so "a.b.pjt" becomes "a.b". Pass a bare file name: a dot in a folder
    // name would be taken for the extension.
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string fullName(const std::string &name, const std::string &folder)
{
    return lexicallyNormal(joinPath(folder.empty() ? currentFolder() : folder, name));
}

bool liesIn(const std::string &fileName, const std::string &folder)
{
    // The trailing slash keeps a sibling such as "/x/examples2/a.c" from counting as inside
    // "/x/examples". The file name must already be in normal form, since only the folder is
    // normalized here.
    return startsWithIgnoringCase(fileName, lexicallyNormal(withTrailingSlash(folder)));
}

// The example copied to `copy`. A file of that name already there is the user's: it is kept
// unless they agree to overwrite it.
Result<void> copyExample(const std::string &example, const std::string &copy,
                         ApplyPrompts &prompts)
{
    if (fileExists(copy)) {
        // When the chosen folder is the one the example is in, source and target are the same
        // file, so there is nothing to copy or to ask.
        if (lexicallyNormal(copy) == lexicallyNormal(example))
            return {};
        // A "No" is a success, not a cancel: the caller goes on and uses the file that is already
        // there as the project's source.
        if (!prompts.Confirm(copy + " already exists, Overwrite?"))
            return {};
    }
    Result<std::string> bytes = readFileBytes(example);
    if (!bytes)
        return bytes.error();
    return writeFileBytes(copy, *bytes);
}

void selectDeviceCompiler(const std::string &device, CompileHost &host)
{
    // An unknown device, or one whose compiler id has no name, leaves the host's present choice
    // alone.
    const auto record = FindDevice(device);
    if (!record)
        return;
    const std::string id = CompilerIdToName(record->compilerId());
    if (!id.empty())
        host.SelectCompiler(id);
}

} // namespace

ProjectOptionsPage FirstPageOfMode(int mode)
{
    return mode == 1 ? ProjectOptionsPage::IncludeFiles : ProjectOptionsPage::Files;
}

ProjectOptionsState OpenProjectOptions(const ProjectNames &names, const std::string &compileUnit,
                                       bool sxMode)
{
    const bool hasProject = !names.projectName.empty();
    const std::string projectFile = names.projectDir + names.projectName + ".pjt";
    // A project can have a name before its file was ever saved; then the values come from the
    // settings file while the state still carries the project's own file name.
    const bool fromProject = hasProject && fileExists(projectFile);

    ProjectOptionsState state;
    state.model = ReadProjectOptions(fromProject ? projectFile : GetIniFileName(),
                                     names.includePath, sxMode);
    // Set after the read, because the assignment of the whole model above would replace it.
    state.model.projectFile = hasProject ? projectFile : std::string();
    state.sourceFolder = names.projectDir.empty() ? currentFolder() : names.projectDir;

    if (hasProject)
        state.model.device = GetProjectProcessor(names.projectDir + names.projectName);
    // Reached with an empty device both when the project names none and when there is no project
    // and the settings name none.
    if (state.model.device.empty())
        state.model.device = fileExists(GetWizardPath()) ? kWizardDevice : kSxDevice;

    std::vector<std::string> &sources = state.model.sourceFiles;
    // The fallbacks apply only to an empty list; a source named by the caller is not added to
    // sources the project already lists.
    if (sources.empty() && !names.sourceFile.empty())
        sources.push_back(names.sourceFile);
    else if (sources.empty() && !compileUnit.empty())
        sources.push_back(compileUnit + ".c");
    state.multipleUnits = sources.size() > 1;
    return state;
}

void SelectErrorFormat(FileFormatOptions &options, ErrorFormat format)
{
    options.error = format;
    if (format != ErrorFormat::MultiLines) {
        options.allErrors = false;
        options.allWarnings = false;
    } else if (!options.allErrors && !options.allWarnings) {
        // A multi-line file that shows nothing is never what was meant.
        options.allErrors = true;
        options.allWarnings = true;
    }
}

bool ShowBoxesEnabled(const FileFormatOptions &options)
{
    return options.error == ErrorFormat::MultiLines;
}

bool MayAddSource(const ProjectOptionsState &state)
{
    return state.multipleUnits || state.model.sourceFiles.empty();
}

void SetMultipleUnits(ProjectOptionsState &state, bool multiple)
{
    // Clearing the box leaves the listed sources in place; it only blocks adding more and drops
    // the separate link step that needs several units.
    state.multipleUnits = multiple;
    if (!multiple)
        state.model.linkSeparately = false;
}

Result<ProjectNames> ApplyProjectOptions(ProjectOptionsState &state, const ProjectNames &names,
                                         const std::string &compileUnit, ApplyPrompts &prompts,
                                         CompileHost &host)
{
    ProjectOptionsModel &model = state.model;
    ProjectNames result = names;

    if (model.sourceFiles.empty())
        model.sourceFiles.push_back(SourceWhenNoneListed(compileUnit));
    // Full names from here on: the project file may be saved in another folder.
    for (std::string &source : model.sourceFiles)
        source = fullName(source, state.sourceFolder);
    // The names no longer depend on this folder, so the state is left without one.
    state.sourceFolder.clear();
    // A reference into the vector: the steps below write the new name through it, so nothing may
    // be added to or removed from sourceFiles after this point.
    std::string &first = model.sourceFiles.front();

    // Declining is allowed: Apply continues with the name of a file that does not exist.
    if (!fileExists(first) && prompts.Confirm(first + " does not exist, Create?")) {
        if (Result<void> created = writeFileBytes(first, NewSourceFileText(model.device));
            !created)
            return created.error();
    }

    if (liesIn(first, GetExamplesDir()) && prompts.Confirm(std::string(kCopyExampleQuestion))) {
        // Cancelling the folder dialog skips the copy, and the project then works on the example
        // where it lies.
        if (const auto folder = prompts.ChooseFolder(kCopyExampleCaption,
                                                     GetInstallDir() + "Projects/")) {
            const std::string target = withTrailingSlash(*folder);
            const std::string copy = target + ExtractNameOnly(first);
            if (Result<void> copied = copyExample(first, copy, prompts); !copied)
                return copied.error();
            // With target "/home/u/p/", "/x/examples/a.c" becomes "/home/u/p/a.c", and a project
            // file "/old/a.pjt" moves along to "/home/u/p/a.pjt". Only the first source is copied.
            first = copy;
            result.projectDir = target;
            if (!model.projectFile.empty())
                model.projectFile = target + ExtractNameOnly(model.projectFile);
        }
    }

    result.includePath = JoinIncludePath(model.includeFolders);
    if (!model.projectFile.empty()) {
        // Name and folder are derived from the project file last, so that they follow both a name
        // edited in the dialog and the move made by the copy above.
        result.projectName = withoutExtension(ExtractNameOnly(model.projectFile));
        result.projectDir = folderOf(model.projectFile);
        SetProjectDir(result.projectDir);
    }

    // Without a project file in the model, the name and folder that came in through names are
    // still in force here.
    const std::string projectFile = result.projectDir + result.projectName + ".pjt";
    try {
        if (!result.projectName.empty())
            SaveProjectFile(model, projectFile, true);
        // Comes after the project's own file; if that one cannot be written, the defaults stay as
        // they were.
        if (state.makeDefault)
            SaveProjectFile(model, GetIniFileName(), false);
    } catch (const IoError &error) {
        return Error(error.what());
    }

    // Has to follow the save, so that it reads the formats just written and not the previous ones.
    LoadFileFormatOptions(projectFile);
    selectDeviceCompiler(model.device, host);
    result.sourceFile = first;
    return result;
}

} // namespace qvx
