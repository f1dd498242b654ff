#pragma once

#include <QString>
#include <memory>

// What the program asks of the desktop around it. Tests put a recording double in its place.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Raises and activates the application's visible windows.
    virtual void bringToFront() = 0;
    virtual void beep() = 0;
    // A modal message box; returns when the user has dismissed it.
    virtual void showMessage(const QString& text) = 0;
    // An address without a scheme, opened in the default browser as http.
    virtual void openAddress(const QString& address) = 0;
    // The message on standard error, for when nobody is there to dismiss a box.
    virtual void printMessage(const QString& text) = 0;

    static Desktop& instance();
    // Takes over the desktop for the rest of the run; none puts the real one back.
    static void install(std::unique_ptr<Desktop> desktop);
};

class QtDesktop : public Desktop {
public:
    void bringToFront() override;
    void beep() override;
    void showMessage(const QString& text) override;
    void openAddress(const QString& address) override;
    void printMessage(const QString& text) override;
};
