/*
 * Checks that QtDesktop::showMessage turns \r, \r\n and \n into one line break each and shows
 * markup as plain text. The call blocks while the box is up, so a zero timer set beforehand reads
 * the box and dismisses it.
 */
#include "platform/Desktop.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

TEST(DesktopTest, MessageBoxBreaksLinesAtEveryLineEnd)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"one\rtwo\r\rfour", "one\ntwo\n\nfour"},
        {"one\r\ntwo\nthree", "one\ntwo\nthree"},
        {"<b>plain</b>", "<b>plain</b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString shown;
        // Starts as a value the test does not expect, so the last check fails if the timer never
        // reached the box.
        Qt::TextFormat format = Qt::AutoText;
        // The box is up by the time its own event loop runs this.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->text();
            format = box->textFormat();
            box->accept();
        });
        QtDesktop().showMessage(QString::fromLatin1(c.text));
        EXPECT_EQ(shown, QLatin1String(c.shown));
        EXPECT_EQ(format, Qt::PlainText);
    }
}
