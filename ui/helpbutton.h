// The dialog help button. Window managers on X11 and Wayland show no extra title-bar
// buttons, so a dialog's help button is a "?" button inside the dialog plus F1; both call the
// process-wide help handler (ui/core/helphandler.h) with the dialog's help number.
//
// Of the Windows caption button only what a user sees of a click is kept, and QToolButton
// gives it: a press dragged off the button and released there does not click, dragged back
// while held and released it does, and a right click does nothing. Not built, on purpose, and
// not to be ported: window subclassing and hook chains, non-client painting and hit-testing,
// the system-menu entry, the bitmap faces, the shared tooltip window, and the ordering of
// several buttons in the title bar.
#pragma once

class QDialog;
class QToolButton;

namespace qvx {

// Adds the "?" button (tooltip "Help for this dialog") to the dialog's button box as its help
// button, or, when it has none, at the right end of a row the dialog's layout puts above
// everything else; and F1 on the dialog. The button shows only while a help handler is set.
// Returns the button (owned by the dialog).
QToolButton *attachHelpButton(QDialog *dialog, int helpContext);

} // namespace qvx
