// shell_screens: pictures of the shell for a person to look at, taken on a real X server
// (ctest runs it under xvfb-run). It starts the main window with the ribbon and recent lists,
// clicks the File button and saves the screen to <build>/screens/file-popup.png; and it opens
// the navigator's fixture project and saves <build>/screens/navigator.png.
#include <filesystem>

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/shell/filepopup.h"
#include "ide/shell/programblock.h"
#include "tests/ide/shell/navigator/core/navigatorfixture.h"
#include "tests/ide/support/shellworld.h"
#include "tests/support/buildpaths.h"
#include "ui/aniicon.h"

namespace qvx {
namespace {

QApplication &screenApplication()
{
    static int argc = 1;
    static char name[] = "shell_screens";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

TEST(ShellScreens, FilePopUp)
{
    QApplication &app = screenApplication();
    ASSERT_NE(app.platformName(), QStringLiteral("offscreen")) << "run it under xvfb-run";
    test::ShellWorld world;
    world.writeSettings("file-popup-screen.ini");
    ProgramOptions options;
    options.StartFolder = world.folderA;
    options.HeadlessRule = false;
    options.Parts = [&world] { return world.parts(); };
    ZdwProgram program({}, std::move(options));
    ASSERT_TRUE(program.Start());
    Tfzdwmain &main = *program.MainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    QTest::mouseClick(&main.FileButton(), Qt::LeftButton, {}, QPoint(20, 20));
    auto *panel = main.findChild<TFrmQVXPopUp *>(QStringLiteral("FilePopUp"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    QTest::qWait(300); // let both windows paint
    EXPECT_TRUE(panel->FileLines()[2]->Elided());

    const std::filesystem::path folder = std::filesystem::path(QVX_BUILD_DIR) / "screens";
    std::filesystem::create_directories(folder);
    const QPixmap shot = app.primaryScreen()->grabWindow(0);
    ASSERT_FALSE(shot.isNull());
    const QString file = QString::fromStdString((folder / "file-popup.png").string());
    ASSERT_TRUE(shot.save(file, "PNG")) << file.toStdString();
    // The panel's part of the picture is not one flat colour.
    const QImage panelPart = shot.toImage().copy(QRect(panel->pos(), panel->size()));
    EXPECT_NE(panelPart.pixelColor(panel->width() / 2, 20),
              panelPart.pixelColor(panel->width() / 4, panel->height() / 2));
    panel->hide();
    main.close();
}

TEST(ShellScreens, Navigator)
{
    QApplication &app = screenApplication();
    ASSERT_NE(app.platformName(), QStringLiteral("offscreen")) << "run it under xvfb-run";
    test::ShellWorld world;
    world.writeSettings("first-run.ini");
    test::ScratchDir scratch;
    const std::string project = test::copyNavigatorProject(scratch, "project");
    ProgramOptions options;
    options.StartFolder = world.folderA;
    options.HeadlessRule = false;
    options.Parts = [&world] { return world.parts(); };
    ZdwProgram program({}, std::move(options));
    ASSERT_TRUE(program.Start());
    Tfzdwmain &main = *program.MainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.SetProject(project + "main.pjt");
    QTest::qWait(300);

    const std::filesystem::path folder = std::filesystem::path(QVX_BUILD_DIR) / "screens";
    std::filesystem::create_directories(folder);
    const QPixmap shot = app.primaryScreen()->grabWindow(0);
    ASSERT_FALSE(shot.isNull());
    const QString file = QString::fromStdString((folder / "navigator.png").string());
    ASSERT_TRUE(shot.save(file, "PNG")) << file.toStdString();
    main.close();
}

} // namespace
} // namespace qvx
