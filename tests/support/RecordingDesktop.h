#pragma once

#include "platform/Desktop.h"

#include <QStringList>
#include <functional>

// Stands in for the desktop and writes down what it was asked, one entry per call:
// "front", "beep", "message:<text>", "open:<address>", "print:<text>".
class RecordingDesktop : public Desktop {
public:
    void bringToFront() override { calls.append(QStringLiteral("front")); }
    void beep() override { calls.append(QStringLiteral("beep")); }
    void showMessage(const QString& text) override
    {
        calls.append(QStringLiteral("message:") + text);
        if (whileShown) {
            whileShown();
        }
    }
    void openAddress(const QString& address) override
    {
        calls.append(QStringLiteral("open:") + address);
    }
    void printMessage(const QString& text) override
    {
        calls.append(QStringLiteral("print:") + text);
    }

    // The texts of the messages shown, in order.
    QStringList messages() const;

    QStringList calls;
    // Runs while a message is up, as the event loop of a real modal box would run events.
    std::function<void()> whileShown;
};

// The desktop that every test runs against; cleared before each test.
RecordingDesktop& testDesktop();
