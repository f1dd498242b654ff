/*
 * Filters the shared call log by prefix.
 */
#include "RecordingDesktop.h"

QStringList RecordingDesktop::messages() const
{
    QStringList texts;
    for (const QString& call : calls) {
        if (call.startsWith(QLatin1String("message:"))) {
            // "message:" has 8 characters, so "message:Hi" gives "Hi".
            texts.append(call.mid(8));
        }
    }
    return texts;
}
