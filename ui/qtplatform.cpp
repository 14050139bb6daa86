#include "ui/qtplatform.h"

#include <atomic>
#include <cstdlib>

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace qvx {

namespace {

constexpr std::string_view kOffscreen = "offscreen";

std::atomic<bool> g_chosenHeadless{false};

QtMessageHandler g_previousHandler = nullptr;

// Without a display the offscreen platform reports every window feature it lacks; a program
// run from a script is not to print that on every run.
void quietOffscreenNotes(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && isOffscreenPlatformNote(text.toStdString()))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

std::string environmentValue(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

bool isOffscreenPlatformNote(std::string_view text)
{
    return text.starts_with("This plugin does not support") ||
           text.starts_with("QStandardPaths: XDG_RUNTIME_DIR not set");
}

bool isHeadlessPlatform(std::string_view platform)
{
    // "a;b" lists fall-backs (the first is meant); "name:options" passes options to it.
    platform = platform.substr(0, platform.find(';'));
    platform = platform.substr(0, platform.find(':'));
    return platform == kOffscreen || platform == "minimal";
}

PlatformChoice choosePlatform(const PlatformEnvironment &environment)
{
    PlatformChoice choice;
    if (!environment.qtQpaPlatform.empty()) {
        choice.headless = isHeadlessPlatform(environment.qtQpaPlatform);
        return choice;
    }
    if (!environment.display.empty() || !environment.waylandDisplay.empty())
        return choice;
    choice.setQtQpaPlatform = std::string(kOffscreen);
    choice.headless = true;
    return choice;
}

void chooseQtPlatform()
{
    const PlatformChoice choice = choosePlatform({environmentValue("QT_QPA_PLATFORM"),
                                                  environmentValue("DISPLAY"),
                                                  environmentValue("WAYLAND_DISPLAY")});
    if (!choice.setQtQpaPlatform.empty()) {
        ::setenv("QT_QPA_PLATFORM", choice.setQtQpaPlatform.c_str(), 1);
        g_previousHandler = qInstallMessageHandler(quietOffscreenNotes);
    }
    g_chosenHeadless.store(choice.headless);
}

bool isHeadless()
{
    // The application's own answer also covers a platform given on the command line.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return isHeadlessPlatform(QGuiApplication::platformName().toStdString());
    return g_chosenHeadless.load();
}

void closeWhenHeadless(QWidget *window)
{
    if (!window || !isHeadless())
        return;
    QTimer::singleShot(0, window, &QWidget::close);
}

} // namespace qvx
