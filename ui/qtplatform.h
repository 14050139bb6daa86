// Which Qt platform a program runs on, and what "headless" means for it. Every program calls
// chooseQtPlatform() before it creates its application object: without a display it runs on
// the offscreen platform, and then nobody can answer a box or close a window.
#pragma once

#include <string>
#include <string_view>

class QWidget;

namespace qvx {

// The environment values the choice depends on; an empty text is the same as an unset
// variable (Qt and the display servers treat them alike).
struct PlatformEnvironment {
    std::string qtQpaPlatform;  // QT_QPA_PLATFORM
    std::string display;        // DISPLAY
    std::string waylandDisplay; // WAYLAND_DISPLAY
};

struct PlatformChoice {
    std::string setQtQpaPlatform; // the value to put into QT_QPA_PLATFORM; empty: leave it
    bool headless = false;
};

// QT_QPA_PLATFORM given: it stands. Else without DISPLAY and WAYLAND_DISPLAY: "offscreen".
PlatformChoice choosePlatform(const PlatformEnvironment &environment);
// A platform specification ("offscreen", "offscreen:option=value", "xcb", ...) that shows
// nothing to a person.
bool isHeadlessPlatform(std::string_view platform);

// What the offscreen platform says about window features it lacks (raise, masks, ...) and
// about a missing runtime folder: notes nobody can act on.
bool isOffscreenPlatformNote(std::string_view text);

// Reads the environment, applies choosePlatform and remembers whether the program is headless.
// When it picks the offscreen platform itself, the platform's notes are no longer printed.
void chooseQtPlatform();
// True when the program runs on a platform nobody sees: the running application's platform
// when there is one, else what chooseQtPlatform decided.
bool isHeadless();
// Closes a window that only a person could close, as soon as the event loop runs, when the
// program is headless; does nothing otherwise.
void closeWhenHeadless(QWidget *window);

} // namespace qvx
