// qvxc's setup: the registry and settings entries that tie an installation into its
// surroundings (the IDE's file associations and user tools, "qvxc.ini", MPLAB 6 through the
// registry and MPLAB 5 through its own files, the emulator's settings, the SX programmer), one
// log line per step. No screen here: the setup window is the SetupHost.
//
// Each step after the file associations catches its own failure and logs it, so a write the
// user may not make never stops the run half way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace qvx {

// HKEY_LOCAL_MACHINE keys: ours ("MPLAB" names the MPLAB program), and MPLAB 6's own.
inline constexpr std::string_view kZdwRegistryKey = "\\Software\\QVX, Inc\\ZDW";
inline constexpr std::string_view kMplabRegistryKey = "\\Software\\Microchip\\MPLAB IDE";

// What the setup asks of the window that shows it.
class SetupHost {
public:
    virtual ~SetupHost() = default;
    virtual void Log(const std::string &line) = 0;
    // A Yes/No confirmation whose default answer is Yes.
    virtual bool Confirm(const std::string &text) = 0;
    virtual void ShowMessage(const std::string &text) = 0;
    // The open dialog with the "EXE Files" filter and this title; none when cancelled.
    virtual std::optional<std::string> LocateFile(const std::string &title) = 0;
};

// Every double quote as "{": the settings file strips quotes, the IDE turns braces back.
std::string QuotesToBraces(std::string_view command);
// The ProgID an extension's separator in the extension text chooses; empty for another byte.
std::string_view AssociateExtensionKind(char separator);
// The three ProgIDs, then every extension of the extension text pointed at its ProgID.
void AssociateAllExtensions(Registry &registry);
bool SourceAssociationExists(const Registry &registry);
// MPLAB 6's install folder from the registry; empty when absent.
std::string ReadMplabInstallDir(const Registry &registry);
// The MPLAB 5 folder ("C:\MPLAB\", else "C:\PROGRA~1\MPLAB\") holding "MPLAB.INI"; else empty.
std::string FindMplab5Folder();
// The compiler id of an emulator family letter (B ZKA, H ZKI, M ZKE, D ZKO).
std::string_view CompilerIdOfLetter(char letter);

class TQvxcSetup {
public:
    // The unit state of an installation: its folder now, nothing found yet.
    explicit TQvxcSetup(SetupHost &host);

    // Every step from "Installation DIR: " to "Setup utility complete".
    void RunSteps();

    // The engine library of the compiler exists (the file a compile run loads).
    static bool CompilerInstalled(std::string_view id);
    // SxInstalled and IcepicLetter from the installed compilers; the last one found wins.
    void FindInstalledCompilers();
    // The associations, unless ours are there or the user declines; failures are logged.
    void AssociateFileTypes();

    void CreateQvxcIni();
    void InstallIntoIcepic();
    void RemoveOldDebuggerFiles();
    void RegisterMplab6(const std::string &mplabProgram);
    void RegisterMplab5();
    void WriteMplabToolFile();
    void WriteMplabSuiteFile();
    void InstallSxKeyTools();
    std::string LocateSxKeyFolder();

    const std::string &InstallDir() const { return m_installDir; }
    const std::string &Mplab5Dir() const { return m_mplab5Dir; }
    bool SxInstalled = false;
    char IcepicLetter = 'M';

private:
    std::string settingsFile() const;
    std::string qvxcProgram() const;
    void writeMplabUserTools(const std::string &firstCommand);
    void runMplabSteps();
    // Runs one step; a failure logs the step's text, " failed: " and the reason.
    template <class Body>
    bool guarded(std::string_view step, Body &&body);

    SetupHost &m_host;
    std::string m_installDir;
    std::string m_mplab5Dir;
    std::string m_sxKeyDir;
};

} // namespace qvx
