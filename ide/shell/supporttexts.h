// The support wizard's constants: the two mail addresses and the guidance sections (titles with
// their three leading blanks, texts as rich text; section 6 holds the "statusreport" link).
#pragma once

#include <array>
#include <string_view>

namespace qvx {

inline constexpr std::string_view kTechSupportAddress = "support@qvx.example.com";
inline constexpr std::string_view kSupportStatusAddress = "support-status@qvx.example.com";

// This is the href of the link in the sixth section's text below; the two are separate literals,
// so a change to one has to be made in the other as well.
inline constexpr std::string_view kStatusReportLink = "statusreport";
inline constexpr std::string_view kStatusRequestSubject = "{*}";
inline constexpr std::string_view kStatusRequestBody = "Request for trouble report status";
// The trailing blank separates this from whatever text is appended.
inline constexpr std::string_view kSupportSubjectStart = "ZDW Support for ";
inline constexpr std::string_view kTrackingMark = "{?}";
inline constexpr int kSupportHelpContext = 20801;

// Both fields only view their text. The literals below last as long as the program, but an entry
// built from a temporary string would be left dangling.
struct SupportSectionText {
    std::string_view title;
    std::string_view text;
};

// The size is fixed at 8: a ninth entry does not compile, while removing one without lowering the
// number still compiles and leaves a section with empty title and text at the end. Neighbouring
// literals are joined with nothing between them, so each piece that continues a sentence or starts
// a new one on the next line needs its own blank at the end. The texts are rich text, so a literal
// "<" or "&" has to be written as an entity.
inline constexpr std::array<SupportSectionText, 8> kSupportSections = {{
    {"   QVX e-mail support policy",
     "E-mail support is free for the maintenance period of your compiler. Each report gets a "
     "tracking record; please keep to one problem per report and quote your compiler version, "
     "which the subject of the message already carries."},
    {"   Reporting syntax problems",
     "Give the smallest source that shows the problem, the exact error text and its number, "
     "and the line it points to. Tick \"Attach project files\" so that we compile what you "
     "compiled."},
    {"   Reporting code generation problems",
     "Say which function goes wrong, what you expected and what the chip did instead. The list "
     "file (.lst) and the symbol file (.sym) let us see the generated code; attach the HEX or "
     "COF file when the problem shows only on the chip."},
    {"   Other support issues",
     "For installation, licence and debugger questions describe your system, the unit you "
     "use and the steps that lead to the problem. Quote any message box word for word."},
    {"   Multiple problems",
     "Send one e-mail per problem, each with its own title. Problems reported together are "
     "easily tracked as one and the second one may be missed."},
    {"   How to know we got your report",
     "Every report is answered with a tracking number within one working day. When none "
     "arrives, <a href=\"statusreport\">ask for the status of your reports</a>."},
    {"   When to expect a response",
     "Most reports are answered within two working days. Problems that need a compiler "
     "change are answered when the fixed version is ready for you."},
    {"   Other technical support options",
     "The help pages, the examples and the readme of your compiler version answer many "
     "questions at once. Paid support by telephone is offered with the professional "
     "maintenance plan."},
}};

} // namespace qvx
