#include "QueuedFileDialogs.h"
#include "RecordingDesktop.h"
#include "platform/Bundle.h"
#include "recorder/FileTypes.h"
#include "shell/App.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

RecordingDesktop* desktop = nullptr;
QueuedFileDialogs* fileDialogs = nullptr;

class ClearDoubles : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        desktop->calls.clear();
        desktop->whileShown = nullptr;
        fileDialogs->clear();
    }
};

} // namespace

RecordingDesktop& testDesktop()
{
    return *desktop;
}

QueuedFileDialogs& testFileDialogs()
{
    return *fileDialogs;
}

// Every test program runs inside one application object, against the built bundle's resources
// with a recording desktop and queued file dialogs, so no test shows a real message box or dialog.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Nothing of the user's is read or written: a home of the run's own.
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("runtime"))));
    testing::InitGoogleTest(&argc, argv);
    QLocale::setDefault(QLocale::c());
    Bundle::setResourcesFolderForTesting(QStringLiteral(MIMORIX_BUNDLE_RESOURCES));
    FileTypes::Initialize();
    App app(argc, argv);
    auto recording = std::make_unique<RecordingDesktop>();
    desktop = recording.get();
    Desktop::install(std::move(recording));
    auto queued = std::make_unique<QueuedFileDialogs>();
    fileDialogs = queued.get();
    FileDialogs::install(std::move(queued));
    testing::UnitTest::GetInstance()->listeners().Append(new ClearDoubles);
    const int result = RUN_ALL_TESTS();
    FileDialogs::install(nullptr);
    Desktop::install(nullptr);
    return result;
}
