#include "Desktop.h"

#include "Replaceable.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

Replaceable<Desktop, QtDesktop> theDesktop;

} // namespace

Desktop& Desktop::instance()
{
    return theDesktop.get();
}

void Desktop::install(std::unique_ptr<Desktop> desktop)
{
    theDesktop.install(std::move(desktop));
}

void QtDesktop::bringToFront()
{
    // Already in front: raising again would restack the windows under the pointer, and the
    // enter events that follow would ask for the front once more.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
        return;
    }
    QWidget* focus = QApplication::activeModalWidget();
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible()) {
            window->raise();
            if (!focus) {
                focus = window;
            }
        }
    }
    if (focus) {
        focus->activateWindow();
    }
}

void QtDesktop::beep()
{
    QApplication::beep();
}

void QtDesktop::showMessage(const QString& text)
{
    // Texts may end their lines with CR, as classic Mac systems did, which Qt would run together.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), shown, QMessageBox::Ok);
    // Shown as it is: a message that happened to look like markup must not be rendered as such.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void QtDesktop::openAddress(const QString& address)
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + address, QUrl::TolerantMode));
}

void QtDesktop::printMessage(const QString& text)
{
    std::fputs(text.toLocal8Bit().append('\n').constData(), stderr);
    std::fflush(stderr);
}
