// The widgets need one QApplication for the whole program, made before any
// test runs; without a display the tests use Qt's offscreen platform. The
// user's settings (the remembered income year) go to a folder of this run,
// never to the settings of whoever runs the tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QTemporaryDir settings_folder;
    if (!settings_folder.isValid()) return 1;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_folder.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
