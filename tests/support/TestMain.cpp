#include "RecordingDesktop.h"
#include "platform/Bundle.h"
#include "recorder/FileTypes.h"
#include "shell/App.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

RecordingDesktop* desktop = nullptr;

class ClearDesktop : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { desktop->calls.clear(); }
};

} // namespace

RecordingDesktop& testDesktop()
{
    return *desktop;
}

// Every test program runs inside one application object, against the built bundle's resources
// and a recording desktop, so no test shows a real message box.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    testing::InitGoogleTest(&argc, argv);
    QLocale::setDefault(QLocale::c());
    Bundle::setResourcesFolderForTesting(QStringLiteral(MIMORIX_BUNDLE_RESOURCES));
    FileTypes::Initialize();
    App app(argc, argv);
    auto recording = std::make_unique<RecordingDesktop>();
    desktop = recording.get();
    Desktop::install(std::move(recording));
    testing::UnitTest::GetInstance()->listeners().Append(new ClearDesktop);
    const int result = RUN_ALL_TESTS();
    Desktop::install(nullptr);
    return result;
}
