// How long a one-hour record (360,000 samples) takes to save and to load as a document, next to
// writing the same lines and reading the same file line by line through the text streams.
//
// Each figure is the median of several runs. Saving includes the stream's fsync and rename, so
// the folder's disk counts: TMPDIR chooses it.

#include "platform/TextStreams.h"
#include "recorder/FileTypes.h"
#include "recorder/Record.h"
#include "recorder/RecordDocument.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qsizetype oneHour = 360000;
constexpr int runs = 9;

// Pointer paths, button presses, modifiers and keys as a recording gives them.
Record oneHourRecord()
{
    Record record;
    for (qsizetype i = 0; i < oneHour; ++i) {
        const auto step = qint32(i);
        record.append({640 + (step * 7) % 1300 - 650, 400 + (step * 3) % 900 - 450,
                       (i / 40) % 3 == 0, (i / 500) % 7 == 0, (i / 700) % 11 == 0,
                       (i / 900) % 13 == 0, (i / 300) % 5 == 0, i % 50 < 5 ? qint32(i % 127) : -1});
    }
    return record;
}

double medianMs(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QStringList linesOf(const QString& path)
{
    QStringList lines;
    TextInputStream in(path);
    while (!in.atEnd()) {
        lines.append(in.readLine());
    }
    return lines;
}

void report(const char* what, double ms, double baselineMs, const char* baseline)
{
    std::printf("%-6s %8.1f ms   %-28s %8.1f ms   ratio %.2f\n", what, ms, baseline, baselineMs,
                ms / baselineMs);
}

} // namespace

int main()
{
    FileTypes::Initialize();
    const DocumentType& type = *FileTypes::MimorixDocument();
    QTemporaryDir folder;
    const QString document = folder.filePath(QStringLiteral("hour.mimxd"));
    const QString copy = folder.filePath(QStringLiteral("lines.txt"));
    const Record record = oneHourRecord();

    const double saveMs = medianMs([&] { RecordDocument::save(document, record, type); });
    const QStringList lines = linesOf(document);
    const double writeMs = medianMs([&] {
        TextOutputStream out(copy);
        out.setMacType(type.macType);
        out.setMacCreator(type.macCreator);
        for (const QString& line : lines) {
            out.writeLine(line);
        }
        out.close();
    });

    Record loaded;
    const double loadMs = medianMs([&] { RecordDocument::load(document, loaded); });
    qsizetype characters = 0;
    const double readMs = medianMs([&] {
        TextInputStream in(document);
        while (!in.atEnd()) {
            characters += in.readLine().size();
        }
    });

    std::printf("%lld samples, %lld bytes, in %s (median of %d runs)\n",
                static_cast<long long>(record.size()),
                static_cast<long long>(QFileInfo(document).size()), qPrintable(folder.path()),
                runs);
    report("save", saveMs, writeMs, "writing the same lines");
    report("load", loadMs, readMs, "reading it line by line");
    if (!(loaded == record) || characters == 0) {
        std::printf("the loaded record differs from the saved one\n");
        return 1;
    }
    return 0;
}
