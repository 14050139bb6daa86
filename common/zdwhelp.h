// Help access: the compiler help and the IDE help, and which of them documents a message
// number. A help file named Name is the folder GetVircDir() + "help/" + Name + "/" holding HTML
// pages and a context map "context.map" (lines "number=page#anchor"). Pages open as file: URLs
// through the platform's shell-open launcher. Built into the IDE and the command-line front end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qvx {

// Whether help can be shown at all: the install's help folder exists.
bool LoadHtmlHelp();
// Nothing to release; kept for the callers that pair it with LoadHtmlHelp.
void FreeHtmlHelp();

// First file := Name; every message number goes to it (threshold 99999).
void SetHelpFile(const std::string &Name);
// Numbers below Threshold go to FirstName's help, the others to SecondName's.
void SetHelpFiles(const std::string &FirstName, int Threshold, const std::string &SecondName);

// Opens the page Topic + ".htm" ('#' written as '_') of the second file or the first.
void ShowHelpTopic(const std::string &Topic, bool Second);
// Opens the error or warning page of a message number, at the anchor the file's context map
// gives for it.
void ShowMessageHelp(std::uint16_t Number);
// Opens the first file's error or warning page at the anchor of the number itself: n = Number
// mod 1000, "Warnings/Warnings.htm#W" + n from 200 on, else "Error_Messages/Errors.htm#E" + n.
void ShowMessageHelpAnchor(std::uint16_t Number);
// Opens the chosen file's "index.htm".
void ShowHelpContents(bool Second);
// Opens the first file's "keywords.htm".
void ShowHelpIndex();

// The help folders as set (each ending in '/'; empty until set).
std::string HelpFileFolder(bool Second);

// Where "Help is not available: <page>" and the launcher's failures go. common/ has no screen,
// so the program installs its own; standard error until it does (an empty one restores that).
using HelpReporter = std::function<void(std::string_view text)>;
void SetHelpReporter(HelpReporter reporter);

} // namespace qvx
