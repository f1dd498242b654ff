#pragma once

#include "FakeInputState.h"
#include "QtPrinters.h"
#include "recorder/Record.h"

#include <QString>
#include <gtest/gtest.h>
#include <vector>

class MainWindow;
class PreferencesWindow;

// A new main window and a new Preferences sheet with its design values for each test, over a
// fake input state. The buttons are clicked through their release steps.
class RecorderFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the window with a new one; the sheet and its settings stay.
    void freshWindow();

    // A single shot that fires is off by the time its action runs.
    void endRecordWait();
    void endPlayWait();

    void clickRecord();
    void clickPlay();
    void clickPreferences();

    // "idle", "recording" or "playing" after the five pictures shown, "mixed" for anything else.
    QString display() const;

    // The beeps and other desktop calls since the last call, taken out of the test desktop.
    static QStringList takeDesktopCalls();

    static Record recordOf(const std::vector<Sample>& samples);

    MainWindow* window = nullptr;
    PreferencesWindow* settings = nullptr;
    FakeInputState* input = nullptr;
};
