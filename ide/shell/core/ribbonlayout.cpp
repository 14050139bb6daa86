/*
 * Holds the ribbon's arrangement as constant tables and makes the hint texts for its actions.
 * Small builders make the items, arrays of items fill the tool bars, arrays of tool bars fill the
 * pages, and RibbonPages hands out the page table; two shorter lists serve the File pop-up and the
 * search directions. Each level refers to the arrays below it, so a table has to stand before the
 * one that uses it. Items name their actions by text, and some of these names are also the ones by
 * which TProjectState enables actions, so a rename has to be made in both places.
 */
#include "ide/shell/core/ribbonlayout.h"

#include "ui/core/actionlist.h"
#include "ui/core/shortcut.h"

namespace qvx {

namespace {

// Starts from a default item, so the menu, the drop-down and the control kind keep their defaults
// unless another builder sets them. As a constexpr function it can fill the constant tables below.
constexpr RibbonItem button(const char *action, const char *notes)
{
    RibbonItem item;
    item.Action = action;
    item.Notes = notes;
    return item;
}

// Takes the item by value and returns the changed copy, so builders can be nested around one
// another, as the "Toolbar" item does with withMore inside withMenu.
constexpr RibbonItem withMenu(RibbonItem item, const char *category)
{
    item.Menu = category;
    return item;
}

// For items that are not plain buttons. Action and notes may be left out, as they are for the
// ignore-case box and the direction list, which are told apart by their kind alone.
constexpr RibbonItem control(RibbonControl kind, const char *action = "", const char *notes = "")
{
    RibbonItem item;
    item.Action = action;
    item.Notes = notes;
    item.Control = kind;
    return item;
}

// The item keeps a span, not a copy, so the array must live as long as the item. That is why each
// drop-down is a named constant at namespace scope and not a list written inside the call.
constexpr RibbonItem withMore(RibbonItem item, std::span<const char *const> more)
{
    item.More = more;
    return item;
}

// Project
constexpr const char *kPrintMore[] = {"ActionFilePrinterSetup", "ActionProjectPrintAll"};
// New and Open carry a menu besides their own command. Their notes speak of the kind chosen below,
// so menu and notes have to change together.
constexpr RibbonItem kGeneral[] = {
    withMenu(button("ActionFileNew", "Create a new file of the kind chosen below."), "New"),
    withMenu(button("ActionFileOpen", "Open a file of the kind chosen below."), "Open"),
    button("ActionFileSave", "Save the active file."),
    button("ActionFileSaveAll", "Save every modified file."),
    button("ActionFileClose", "Close the active file."),
    button("ActionFileCloseAll", "Close every open file."),
    withMore(button("ActionFilePrint", "Print the active file."), kPrintMore),
};
// A drop-down entry is an action name alone, with no place for notes; only the button that carries
// the list has notes here.
constexpr const char *kWizardMore[] = {"wizardaction", "sxwizardaction", "ManualCreateAct"};
constexpr const char *kOptionsMore[] = {"ProjectManualAction", "SelectCompilerFromPart"};
// Closing the project, opening all its files and the include folders are actions that
// TProjectState enables, by the same names as here.
constexpr RibbonItem kProject[] = {
    button("ActionProjectOpen", "Open a project and its files."),
    button("ActionProjectClose", "Close the project."),
    withMore(button("ProjectWizardAction", "Create a new project step by step."), kWizardMore),
    withMore(button("OptionsInclude", "Change the options of the project."), kOptionsMore),
    button("ActionProjectIncludeDirs", "Change the folders searched for include files."),
    button("ActionProjectOpenAll", "Open every file of the project."),
    button("projecttree", "Show the project's files as a tree."),
};
// Edit
constexpr const char *kPasteMore[] = {"ActionEditPasteToFile", "CopyFromFileAct"};
// A single entry still needs an array, because withMore takes a span.
constexpr const char *kBraceMore[] = {"ActionEditMatchBraceExt"};
constexpr const char *kFormatMore[] = {"ActionFormatFile"};
// Pasting, brace matching and formatting each keep their less common form in a drop-down, so those
// actions have no button of their own on this page.
constexpr RibbonItem kEdit[] = {
    button("ActionEditUndo", "Undo the last change."),
    button("RedoAction", "Redo the last change undone."),
    button("ActionEditCut", "Move the selection to the clipboard."),
    button("ActionEditCopy", "Copy the selection to the clipboard."),
    withMore(button("ActionEditPaste", "Insert the clipboard's text."), kPasteMore),
    button("ActionEditSelectAll", "Select the whole text."),
    button("ActionEditGotoLine", "Move to a line by its number."),
    withMore(button("ActionEditMatchBrace", "Move to the matching brace."), kBraceMore),
    withMore(button("ActionEditformatSelection", "Lay out the source anew."), kFormatMore),
    button("ActionTabIndent", "Indent the selected lines."),
    button("ActionUnindentTab", "Unindent the selected lines."),
    button("ToggleCommentAct", "Comment or uncomment the selected lines."),
    button("OpenFileAtCursorAct", "Open the file named at the cursor."),
};
// Search
constexpr RibbonItem kSearch[] = {
    control(RibbonControl::FindCombo, "EnterFindText", "Type the text to find and press Enter."),
    control(RibbonControl::IgnoreCaseBox),
    control(RibbonControl::DirectionCombo),
    button("ActionEditFindNext", "Find the next place of the text."),
    button("ActionEditFind", "Find text with all the options."),
    button("ActionEditReplace", "Replace text."),
    button("FindNextAtCursorAct", "Find the next place of the word at the cursor."),
    button("FileInFileAct", "Find a keyword in the file."),
    button("ActionProjectFindText", "Find text in many files."),
};
// View
constexpr const char *kListMore[] = {"ActionViewCallTree", "ActionViewStatistics",
                                     "ActionViewMap"};
constexpr const char *kDebugFileMore[] = {"ViewCOFFAct", "ViewProjAsHex"};
constexpr const char *kDataSheetMore[] = {"DataSheetViewAction"};
// The list, call tree, statistics and map actions share one button, but TProjectState enables each
// by a file of its own. The list can therefore be disabled for want of a ".lst" file while the
// call tree below it is enabled by a ".tre" file. The COD file's action appears here as a button
// and again on the Compile page as a control of its own kind.
constexpr RibbonItem kView[] = {
    withMore(button("ActionViewList", "Show the C and assembler listing."), kListMore),
    withMore(button("ViewCODAct", "Show the COD debug file."), kDebugFileMore),
    button("erroraction", "Show or hide the Output window."),
    button("ViewProjectFiles", "Show or hide the project's files."),
    button("ViewProjectListAct", "Show or hide the project list."),
    button("ViewID", "Show or hide the identifier list."),
    withMore(button("ActionViewDataSheet", "Open the device's data sheet."), kDataSheetMore),
    button("ActionViewFuses", "Show the device's valid fuses."),
    button("ActionViewInterrupts", "Show the device's valid interrupts."),
};
constexpr const char *kEditWindowMore[] = {"DockEditorWindowAct", "TileEditorWindowsAct",
                                           "ProjectListAct"};
// Docking, tiling and the project list are reached from the drop-down of the new-window button.
constexpr RibbonItem kWindow[] = {
    button("ActionEditNextWindow", "Show the next file."),
    button("ActionEditPrevWindow", "Show the previous file."),
    withMore(button("NewEditWindowAct", "Show the file in a window of its own."), kEditWindowMore),
};
// Compile
constexpr const char *kProgramToolsMore[] = {"tool7", "tool8", "tool9", "tool10"};
// "buildall" and "BuildAllAct" are two different actions: by their notes the first compiles the
// changed units and the second every unit. The first is the one TProjectState knows as Build.
// "separatelink" is the action whose check mark SetProject sets from the project's link flag.
constexpr RibbonItem kCompile[] = {
    button("ActionCompile", "Compile the project's compile unit."),
    button("buildall", "Compile the units that changed and link them."),
    button("BuildAllAct", "Compile every unit and link them."),
    button("CleanAct", "Delete the files the compiler made."),
    button("separatelink", "Compile the units separately and link them."),
    button("MakeFilePrjAct", "Make a project from a make file."),
    withMore(button("tool6", ""), kProgramToolsMore),
    // Last: a layout keeps a control behind the buttons only when it is behind the last one.
    control(RibbonControl::DebugFileButton, "ViewCODAct", "Show the debug file of the compile."),
};
// Debug
constexpr const char *kDebugToolsMore[] = {"tool12", "tool13", "tool14", "tool15"};
// TProjectState does not set the start and stop actions itself; it asks them to update whenever
// the project actions are refreshed. The tool group follows the same pattern as on the Compile
// page, with tool 11 as the button and 12 to 15 below it.
constexpr RibbonItem kDebug[] = {
    button("ActionDbgEnable", "Start the debugger."),
    button("ActionDbgDisable", "Stop the debugger."),
    withMenu(button("ActionDebugShowAll", "Show the debug windows."), "Debug Windows"),
    button("AddBreakAct", "Add a breakpoint at the cursor."),
    button("RemoveBreakPointAct", "Remove the breakpoint at the cursor."),
    button("ICD", "The debugger unit's own settings."),
    button("ActionDbgHelp", "Help on the debugger."),
    withMore(button("tool11", ""), kDebugToolsMore),
};
// The commands for a running session form a second tool bar on the Debug page, apart from starting
// and stopping the debugger.
constexpr RibbonItem kDebuggerControl[] = {
    button("ActionDbgRun", "Run the program."),
    button("ActionDbgHalt", "Halt the program."),
    button("ActionDbgReset", "Reset the target."),
    button("ActionDbgStep", "Run one line, into calls."),
    button("ActionDbgStepOver", "Run one line, over calls."),
    button("ActionDbgRunTo", "Run to the line at the cursor."),
    button("ActionDbgSnapshot", "Save the target's state."),
};
// Tools; the user tools show only while a tool is set up for them. The Program and Debug tools
// are the Compile and Debug pages' own: each group's first tool is the button, the rest drop
// down from it (the tool table fills a group from its first slot).
constexpr const char *kDeviceMore[] = {"ErrataAction", "SpecialRegistersAct"};
// Tools 1 to 5 and 16 to 20 have buttons here. With 6 to 10 on the Compile page and 11 to 15 on
// the Debug page, each of the twenty tools has exactly one place; a tool added or moved should
// keep it so.
constexpr RibbonItem kTools[] = {
    withMore(button("ActionToolsDeviceEditor", "Edit the device database."), kDeviceMore),
    button("ActionToolsDeviceSelector", "Find a device by its features."),
    button("ActionToolsNumericConverter", "Convert numbers between bases."),
    button("ActionToolsSerialPortMonitor", "Watch and send on a serial port."),
    button("FlowChartAction", "Start the flow chart editor."),
    button("RTFEditorAction", "Start the RTF editor."),
    button("ActionToolsDisassembler", "Disassemble a hex file."),
    button("ActionToolsExtractCalData", "Read the calibration data of a part."),
    button("ActionToolsFileCompare", "Compare two files."),
    button("ActionToolsProgramChip", "Program the chip."),
    button("GenerateDocAct", "Make documentation from the source."),
    button("tool1", ""), button("tool2", ""), button("tool3", ""), button("tool4", ""),
    button("tool5", ""), button("tool16", ""), button("Tool17", ""), button("Tool18", ""),
    button("Tool19", ""), button("Tool20", ""),
};
constexpr RibbonItem kSpelling[] = {
    button("SpellCheckCommentsAct", "Check the spelling of the comments."),
    button("SpellCheckQuoteAct", "Check the spelling of the quoted texts."),
};
constexpr const char *kPlaybackMore[] = {"SaveMacAct", "LoadMacAct"};
// Saving and loading a macro have no button here; both are in the drop-down of the playback
// button.
constexpr RibbonItem kMacro[] = {
    button("RecordMacroAct", "Record keystrokes as a macro."),
    button("StopAct", "Stop recording."),
    withMore(button("PlaybackAction", "Play the macro back."), kPlaybackMore),
};
// Options
constexpr const char *kToolbarMore[] = {"CustomizeToolbarAct", "ResetToolbarsAct"};
// The tool bar item has both a drop-down and a menu. Either builder could be the outer one, since
// each sets a field the other leaves alone.
constexpr RibbonItem kOptions[] = {
    button("EditorProperties", "Fonts, colours and the editor's behaviour."),
    withMenu(withMore(button("ToolbarKeyboardAct", "Arrange the tool bars and the keys."),
                      kToolbarMore),
             "Toolbar"),
    button("OptionsDebug", "The debugger's options."),
    button("FileAssoAct", "Choose the files the IDE opens."),
    button("iniuser", "Keep the settings for this user only."),
    button("RecallOpenFilesAct", "Open the files of the last run at start."),
    button("ActionOrderOpenFiles", "Keep the file tabs in order."),
    button("MenuHide", "Fold the ribbon away when it loses the focus."),
    button("SetupDownLoadAct", "When to look for software updates."),
};
// The combo comes first because the buttons after it work on the arrangement chosen in it.
constexpr RibbonItem kDesktops[] = {
    control(RibbonControl::DesktopCombo, "", "The arrangement of the windows."),
    button("DesktopSaveAct", "Save the arrangement of the windows."),
    button("DesktopDeleteAct", "Delete the chosen arrangement."),
    button("DesktopSetDebugAct", "Use the chosen arrangement while debugging."),
};
// Help
constexpr const char *kKeywordMore[] = {"HelpOnkeywordAct"};
constexpr const char *kLanguageMore[] = {"HelpPreprocessor", "HelpData", "Helpopt",
                                         "HelpStatement"};
// The names serve to find the actions and are not shown, so their uneven spelling has to be left
// as it is. What the user reads in a hint's title is the action's caption.
constexpr RibbonItem kHelp[] = {
    button("ActionHelpContents", "The help's contents."),
    button("ActionHelpIndex", "The help's index."),
    withMore(button("HelpKeyword", "Help on the word at the cursor."), kKeywordMore),
    button("HelplastError", "Help on the last error."),
    button("HelpEditor", "Help on the editor."),
    withMore(button("HelpFunction", "Help on the built-in functions."), kLanguageMore),
    button("HelpTechSupport", "Ask for technical support."),
    button("AboutDemoAction", "Versions and registration."),
};
constexpr const char *kHomeMore[] = {"ProductPageAct", "InternetMat", "InternetWebRes",
                                     "InternetDataSheet"};
constexpr const char *kUpdatesMore[] = {"CheckUpdatesAct"};
// The further web pages hang below the home page button and the update check below the download
// button, which leaves three buttons on this tool bar.
constexpr RibbonItem kInternet[] = {
    withMore(button("HomePageAct", "The home page."), kHomeMore),
    button("InternetEmail", "Write to technical support."),
    withMore(button("DownloadSWUpdates", "Download software updates."), kUpdatesMore),
};

// Each entry pairs a tool bar's title with its items, and the order here is the order of the tool
// bars in the page's table.
constexpr RibbonToolBar kProjectPage[] = {{"General", kGeneral}, {"Project", kProject}};
constexpr RibbonToolBar kEditPage[] = {{"Edit", kEdit}};
// A page takes an array of tool bars even when it has just one.
constexpr RibbonToolBar kSearchPageBars[] = {{"Search", kSearch}};
constexpr RibbonToolBar kViewPage[] = {{"View", kView}, {"Window", kWindow}};
// The compiler combo's tool bar exists before the ribbon; it is moved here, not rebuilt.
constexpr RibbonToolBar kCompilePageBars[] = {{"Compiler Select", {}}, {"Compile", kCompile}};
constexpr RibbonToolBar kDebugPageBars[] = {{"Debug", kDebug},
                                            {"Debugger Control", kDebuggerControl}};
constexpr RibbonToolBar kToolsPageBars[] = {
    {"Tools", kTools}, {"Spelling", kSpelling}, {"Macro", kMacro}};
constexpr RibbonToolBar kOptionsPage[] = {{"Options", kOptions}, {"Desktops", kDesktops}};
constexpr RibbonToolBar kHelpPage[] = {{"Help", kHelp}, {"Internet", kInternet}};
// This tool bar has a place and a title but no items, like "Compiler Select" above; its buttons do
// not come from these tables.
constexpr RibbonToolBar kUserPage[] = {{"User Toolbar", {}}};

// The stored page number (default 4) opens on "Compile ".
constexpr RibbonPage kPages[] = {
    {"Project ", kProjectPage}, {"Edit ", kEditPage},   {"Search ", kSearchPageBars},
    {"View ", kViewPage},       {"Compile ", kCompilePageBars}, {"Debug ", kDebugPageBars},
    {"Tools ", kToolsPageBars}, {"Options ", kOptionsPage}, {"Help ", kHelpPage},
    {"User Toolbar", kUserPage},
};

// Saving under another name and "encryptaction" are found in this list and on none of the ribbon
// pages, so removing them here takes them out of this layout altogether.
constexpr const char *kFilePopUp[] = {
    "ActionFileNew",    "ActionFileOpen",    "ActionProjectOpenAll", "",
    "ActionFileClose",  "ActionFileCloseAll", "ActionFileSave",       "ActionFileSaveAs",
    "ActionFileSaveAll", "encryptaction",     "",                     "ActionFilePrint",
};
// Position 0 is backward, 1 the entire file and 2 forward. Another order, or an entry put in
// between, changes what a position means to code that works by number.
constexpr const char *kDirections[] = {"Backward", "Entire file", "Forward"};

} // namespace

// The place in the table is the page number, counted from 0: Project 0, Edit 1, Search 2, View 3,
// Compile 4. A page put in before Compile would make a stored 4 open a different page. The span
// looks into a constant table, so it stays valid for the whole run and the caller has nothing to
// free.
std::span<const RibbonPage> RibbonPages()
{
    return kPages;
}

// The caller gets the names in table order and has to look up the actions itself.
std::span<const char *const> FilePopUpCommands()
{
    return kFilePopUp;
}

std::span<const char *const> SearchDirections()
{
    return kDirections;
}

// Joins the caption and the key. With the caption "&Open" and a key that ShortCutToText gives as
// "Ctrl+O", the title is "Open  (Ctrl+O)".
std::string RibbonHintTitle(const TAction &action)
{
    std::string title;
    for (const char c : action.Caption()) {
        // In a caption this sign marks the letter used with the Alt key; in a hint it would show
        // as a stray character.
        if (c != '&')
            title += c;
    }
    // Without this test an action that has no key would still get a pair of parentheses after its
    // caption.
    if (action.ShortCut() != kNoShortCut)
        title += "  (" + ShortCutToText(action.ShortCut()) + ")";
    return title;
}

// The notes written in the tables win over the action's own hint, which is used only for an item
// without notes. The text is returned as a string of its own, so the caller's notes need not
// outlive the call.
std::string RibbonHintBody(std::string_view notes, const TAction &action)
{
    return notes.empty() ? action.Hint() : std::string(notes);
}

} // namespace qvx
