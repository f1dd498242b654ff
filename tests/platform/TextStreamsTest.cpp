/*
 * Runs TextInputStream and TextOutputStream against real files, links, FIFOs and devices, and
 * checks what they read, what they leave on disk and which errno they report. The reading tests
 * write raw bytes with QFile and compare the lines that come back; the writing tests look at the
 * target, its permissions and the folder listing around close, the call that puts the new content
 * in place. The fixture gives the tests a temporary folder and the helpers for this. The error
 * tests share a table type whose rows prepare a path, which one helper then opens while it watches
 * the count of open descriptors. Cases that depend on permissions run as an ordinary user or are
 * noted as not run.
 */
#include "platform/TextStreams.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "support/DeviceLinks.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// The boundary cases put a CR or half a character at this offset. They meet a chunk boundary as
// long as the stream reads in chunks of this size; with another size they would still pass, but
// test nothing special.
constexpr qsizetype readChunk = 64 * 1024;

// GoogleTest builds a new fixture for each test, so files of the same name in different tests do
// not meet, and the helpers may create files without cleaning up.
class TextStreamsTest : public testing::Test {
protected:
    QString pathOf(const QString& name) const { return dir.filePath(name); }

    // Returns the path even when a check fails, since the checks are non-fatal. The local QFile
    // closes as the function returns, so the bytes are in the file by the time the caller opens
    // it.
    QString writeBytes(const QString& name, const QByteArray& bytes) const
    {
        const QString path = pathOf(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
        // cannot be used in a function that returns one. On a failed open the caller gets empty
        // bytes.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        return file.readAll();
    }

    static QStringList readLines(const QString& path)
    {
        TextInputStream in(path);
        QStringList lines;
        // The end is asked for before each read. At the end readLine gives an empty text, which
        // looks the same as an empty line, so the returned text cannot serve as the stop signal.
        while (!in.atEnd()) {
            lines.append(in.readLine());
        }
        return lines;
    }

    // The same through one text that every line is read into, as long lines and short ones,
    // ASCII and not, take turns in it.
    static QStringList readLinesIntoOneText(const QString& path)
    {
        TextInputStream in(path);
        QStringList lines;
        // Starts with text in it, so a readLine that appends to its argument instead of replacing
        // it fails on the first line.
        QString line = QStringLiteral("left over");
        while (!in.atEnd()) {
            in.readLine(line);
            // Builds a separate copy of the characters. Appending the line itself would share its
            // buffer with the list, and the next read would have to detach to a fresh one, so the
            // reuse of one buffer would no longer be tested.
            lines.append(QString(line.constData(), line.size()));
        }
        return lines;
    }

    // Sizes first: printing a megabyte line on failure helps nobody.
    static void expectLines(const QStringList& lines, const QStringList& expected)
    {
        // Stops before the loop could index past the shorter list. A fatal failure returns from
        // this helper but not from the test, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(lines.size(), expected.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].size(), expected[i].size()) << "line " << i;
            EXPECT_TRUE(lines[i] == expected[i]) << "line " << i;
        }
    }

    QStringList listing() const
    {
        // Hidden entries are included so that a leftover temporary file whose name starts with a
        // dot shows up too.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Removes the folder and what is in it when the fixture goes away.
    QTemporaryDir dir;
};

// Sets the umask for one test and puts the old one back.
class UmaskGuard {
public:
    // umask sets the new mask and returns the old one in the same call, as there is no call that
    // just reads it. The mask belongs to the whole process, so a guard must not outlive its test.
    explicit UmaskGuard(mode_t mask) : previous_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(previous_); }
    // A copy would put the old mask back a second time, perhaps after another guard has set its
    // own.
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t previous_;
};

struct LinesCase {
    const char* name;
    QByteArray bytes;
    QStringList expected;
};

TEST_F(TextStreamsTest, ReadsEveryKindOfLineEnd)
{
    const QString longLine(readChunk - 1, u'x');
    const QString megabyteLine(1 << 20, u'y');
    // "a\n\n\r\n\rb\n" shows how the ends are counted: LF closes "a", then LF, CR LF and a lone CR
    // close one empty line apiece, and the last LF closes "b", which makes five lines. A final
    // line end does not start another line, so "\n" is one empty line and an empty file has none.
    // The lone byte \xff is not valid UTF-8 and reads as the replacement character.
    const std::vector<LinesCase> cases = {
        {"lf", "a\nb\n", QStringList({"a", "b"})},
        {"cr lf", "a\r\nb\r\n", QStringList({"a", "b"})},
        {"lone cr", "a\rb\r", QStringList({"a", "b"})},
        {"mixed", "a\nb\r\nc\rd", QStringList({"a", "b", "c", "d"})},
        {"empty file", "", {}},
        {"no final line end", "a\nlast", QStringList({"a", "last"})},
        {"single line without end", "only", QStringList({"only"})},
        {"empty lines kept", "a\n\n\r\n\rb\n", QStringList({"a", "", "", "", "b"})},
        {"just a line end", "\n", QStringList({""})},
        {"two empty cr lf lines", "\r\n\r\n", QStringList({"", ""})},
        {"cr then cr lf", "a\r\r\nb", QStringList({"a", "", "b"})},
        // LF CR is two line ends, not one.
        {"lf then cr", "a\n\rb", QStringList({"a", "", "b"})},
        {"utf-8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\n",
         QStringList({QStringLiteral("café € 😀")})},
        {"long and short, ASCII and not, in turn",
         "a longer line\nab\n\xc3\xa9t\xc3\xa9\nx\n\n\xff",
         QStringList(
             {"a longer line", "ab", QStringLiteral("été"), "x", "", QStringLiteral("\ufffd")})},
        // The CR is the last byte of the first read, its LF the first of the next.
        {"cr lf across the chunk boundary", QByteArray(readChunk - 1, 'x') + "\r\nnext\n",
         QStringList({longLine, "next"})},
        {"cr ending the file at the chunk boundary", QByteArray(readChunk - 1, 'x') + "\r",
         QStringList({longLine})},
        {"cr lf just after the chunk boundary", QByteArray(readChunk, 'x') + "\r\nnext",
         QStringList({QString(readChunk, u'x'), "next"})},
        {"utf-8 character split by the chunk boundary",
         QByteArray(readChunk - 1, 'x') + "\xc3\xa9\n", QStringList({longLine + u'é'})},
        {"one megabyte line", QByteArray(1 << 20, 'y') + "\nz", QStringList({megabyteLine, "z"})},
    };
    int index = 0;
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The number keeps the file names apart; the case names, with their spaces and commas, go
        // into the trace alone.
        const QString path = writeBytes(QStringLiteral("lines%1.txt").arg(index++), c.bytes);
        // Each file is read by both forms of readLine, which must agree.
        for (const bool intoOneText : {false, true}) {
            SCOPED_TRACE(intoOneText ? "into one text" : "line by line");
            ASSERT_NO_FATAL_FAILURE(expectLines(
                intoOneText ? readLinesIntoOneText(path) : readLines(path), c.expected));
        }
    }
}

TEST_F(TextStreamsTest, ReadLineAtTheEndGivesAnEmptyLine)
{
    TextInputStream in(writeBytes(QStringLiteral("one.txt"), "one\n"));
    EXPECT_EQ(in.readLine(), QStringLiteral("one"));
    EXPECT_TRUE(in.atEnd());
    // Reading past the end is allowed: it gives an empty text, throws nothing and leaves the
    // stream at its end.
    EXPECT_EQ(in.readLine(), QString());
    EXPECT_TRUE(in.atEnd());
}

// Another process may go on writing the file: what it adds after the open is not read.
TEST_F(TextStreamsTest, ReadsNoFurtherThanTheSizeAtOpen)
{
    struct Case {
        const char* name;
        QByteArray atOpen;
        // Lines read before the file grows.
        int readFirst;
        QByteArray added;
        QStringList expected;
    };
    QByteArray manyLines;
    QStringList manyExpected;
    // The size is tested after each added line, so the text ends just past three chunks, 196608
    // bytes. One line read first therefore leaves most of the file still to come when it grows.
    for (int i = 0; manyLines.size() < 3 * readChunk; ++i) {
        manyLines += QByteArray::number(i) + '\n';
        manyExpected.append(QString::number(i));
    }
    // In the CR row the added text starts with LF. Joined to the old CR it would make one CR LF,
    // and "b" would follow; neither may be seen, so "a" stays the one line. In the row without a
    // final line end, "b" must not grow into "bc".
    const std::vector<Case> cases = {
        {"grown before the first read", "a\nb\n", 0, "c\nd\n", QStringList({"a", "b"})},
        {"last line without its end", "a\nb", 0, "c\n", QStringList({"a", "b"})},
        {"ending in a CR", "a\r", 0, "\nb\n", QStringList({"a"})},
        {"empty at open", "", 0, "x\n", {}},
        {"grown after several reads", manyLines, 1, "more\n", manyExpected},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeBytes(QStringLiteral("growing%1.txt").arg(index++), c.atOpen);
        // The stream has to be opened before the bytes are added, since the size at this moment is
        // the limit under test.
        TextInputStream in(path);
        QStringList lines;
        for (int i = 0; i < c.readFirst; ++i) {
            lines.append(in.readLine());
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write(c.added), c.added.size());
        // Closing flushes QFile's buffer, so the added bytes are really in the file before reading
        // goes on.
        file.close();
        while (!in.atEnd()) {
            lines.append(in.readLine());
        }
        ASSERT_EQ(lines.size(), c.expected.size());
        EXPECT_EQ(lines, c.expected);
    }
}

// A line longer than the bound ends the read with EFBIG, whether a line end follows or not,
// after the lines before it were read; one just at the bound is read whole.
TEST_F(TextStreamsTest, ALineLongerThanTheBoundEndsTheRead)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        // The size of the file, holes past the bytes when larger.
        qint64 size;
        // The lines read before the error, or all the lines of the file when the case does not
        // fail.
        QStringList before;
        bool fails;
    };
    // The bound counts bytes. The filler is ASCII, so a line of this many bytes also has this many
    // characters and the two can be compared directly.
    const qsizetype bound = TextInputStream::maximumLineBytes;
    const QByteArray atBound(bound, 'x');
    // The rows at the bound show that the line end does not count towards it, be it LF or CR LF.
    // The failing rows put "first" ahead of the long line, to show that earlier lines are still
    // delivered.
    const std::vector<Case> cases = {
        {"at the bound", atBound + "\nnext\n", 0,
         QStringList({QString(bound, u'x'), QStringLiteral("next")}), false},
        {"at the bound before a CR LF", atBound + "\r\n", 0, QStringList({QString(bound, u'x')}),
         false},
        {"one byte over with its line end", "first\n" + atBound + "x\nnext\n", 0,
         QStringList({"first"}), true},
        {"one byte over without a line end", "first\r\n" + atBound + "x", 0, QStringList({"first"}),
         true},
        {"64 MiB of holes without a line end", "first\n", 64 << 20, QStringList({"first"}), true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeBytes(QStringLiteral("long%1.txt").arg(index++), c.bytes);
        if (c.size > 0) {
            // Makes the file longer without writing the data: the added range reads as zero bytes,
            // in which no line end can turn up. A size of 0 leaves the file as written.
            ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), c.size), 0);
        }
        TextInputStream in(path);
        QStringList lines;
        // The stream is opened outside the try, so a failure to open cannot pass for the expected
        // one. Both atEnd and readLine are inside it, because either may be the call that reads on
        // and meets the long line.
        try {
            while (!in.atEnd()) {
                lines.append(in.readLine());
            }
            EXPECT_FALSE(c.fails) << "no exception";
        } catch (const IOException& error) {
            EXPECT_TRUE(c.fails) << qPrintable(error.Message());
            EXPECT_EQ(error.ErrorNumber(), EFBIG);
            EXPECT_TRUE(error.Message().startsWith(path + u':')) << qPrintable(error.Message());
        }
        // The list lives outside the try, so it still holds what was read before the exception.
        ASSERT_NO_FATAL_FAILURE(expectLines(lines, c.before));
    }
}

TEST_F(TextStreamsTest, WrittenLinesEndWithLfAndReadBack)
{
    const QString path = pathOf(QStringLiteral("out.txt"));
    TextOutputStream out(path);
    out.writeLine(u"first");
    out.writeLine(u"");
    // write adds no line end, so this and the next call make one line, "café €".
    out.write(u"caf");
    out.writeLine(u"é €");
    out.close();
    EXPECT_EQ(bytesOf(path), QByteArray("first\n\ncaf\xc3\xa9 \xe2\x82\xac\n"));
    EXPECT_EQ(readLines(path), QStringList({"first", "", QStringLiteral("café €")}));
}

TEST_F(TextStreamsTest, ManyLinesSurviveTheBufferFlushes)
{
    // Well past the write buffer, so lines straddle flushes.
    const int count = 100000;
    const QString path = pathOf(QStringLiteral("many.txt"));
    TextOutputStream out(path);
    // The numbers 0 to 99999 take 488890 digits, and with an LF after each the file has 588890
    // bytes, almost nine times 64 KiB.
    for (int i = 0; i < count; ++i) {
        out.writeLine(QString::number(i));
    }
    out.close();
    const QStringList lines = readLines(path);
    ASSERT_EQ(lines.size(), count);
    for (int i = 0; i < count; ++i) {
        // Fatal on purpose: one lost line shifts all that follow, and a non-fatal check would
        // report each of them.
        ASSERT_EQ(lines[i], QString::number(i)) << "line " << i;
    }
}

TEST_F(TextStreamsTest, CloseRenamesIntoPlace)
{
    const QString path = writeBytes(QStringLiteral("doc.txt"), "old\n");
    TextOutputStream out(path);
    out.writeLine(u"new");
    // Until close the previous file stays whole.
    EXPECT_EQ(bytesOf(path), QByteArray("old\n"));
    out.close();
    EXPECT_EQ(bytesOf(path), QByteArray("new\n"));
    // The document is the sole entry left, so the temporary file became the target and was not
    // copied beside it.
    EXPECT_EQ(listing(), QStringList{QStringLiteral("doc.txt")});
}

// The temporary file beside the target needs a legal name too, also beside the longest one.
TEST_F(TextStreamsTest, FileOfTheLongestNameIsReplacedAndCreated)
{
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "replaced" : "created");
        // 255 bytes is the usual limit for one name on Linux file systems, and an ASCII letter
        // takes one byte. A temporary name made by adding a suffix to this one would be refused.
        const QString name = QString(255, exists ? u'r' : u'c');
        const QString path = exists ? writeBytes(name, "old\n") : pathOf(name);
        TextOutputStream out(path);
        out.writeLine(u"new");
        out.close();
        EXPECT_EQ(bytesOf(path), QByteArray("new\n"));
    }
    // One replaced and one created file, with no temporary file left by either.
    EXPECT_EQ(listing().size(), 2);
}

TEST_F(TextStreamsTest, WritingThroughALinkReplacesWhatItPointsTo)
{
    const QString target = writeBytes(QStringLiteral("target.txt"), "old\n");
    const QString link = pathOf(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    TextOutputStream out(link);
    out.writeLine(u"new");
    out.close();
    // A rename onto the link's own name would put a plain file where the link was. The content
    // read through that name would look right, so the link itself is checked as well.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOf(target), QByteArray("new\n"));
}

TEST_F(TextStreamsTest, DroppingWithoutCloseLeavesTheTargetAndNoTemporaryFile)
{
    const QString existing = writeBytes(QStringLiteral("kept.txt"), "old\n");
    {
        // The inner block matters: the stream is destroyed at its end, before the checks below
        // look at the folder.
        TextOutputStream out(existing);
        // More than one buffer, so part of it has reached the temporary file.
        out.writeLine(QString(3 * readChunk, u'n'));
    }
    {
        // Here the target did not exist before, and dropping the stream must not create it, not
        // even empty.
        TextOutputStream out(pathOf(QStringLiteral("never.txt")));
        out.writeLine(u"lost");
    }
    EXPECT_EQ(bytesOf(existing), QByteArray("old\n"));
    EXPECT_EQ(listing(), QStringList{QStringLiteral("kept.txt")});
}

TEST_F(TextStreamsTest, ReplacingAFileKeepsItsPermissions)
{
    const std::vector<mode_t> modes = {0640, 0604, 0600, 0755};
    // A strict umask must not narrow the bits the file already had.
    const UmaskGuard mask(077);
    // With mask 077 a newly created file gets nothing for group and others, so 0640 would come out
    // as 0600 and 0755 as 0700. The modes themselves are set with chmod, which the mask does not
    // affect.
    for (const mode_t mode : modes) {
        const QString path = writeBytes(QStringLiteral("mode%1.txt").arg(mode, 0, 8), "old\n");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        TextOutputStream out(path);
        out.writeLine(u"new");
        out.close();
        EXPECT_EQ(permissionsOf(path), mode) << std::oct << mode;
    }
}

TEST_F(TextStreamsTest, NewFileGetsWhatTheUmaskAllows)
{
    const std::vector<mode_t> masks = {022, 027, 077, 0};
    for (const mode_t umaskValue : masks) {
        // Made anew in each round, so the previous mask is back before the next one is set.
        const UmaskGuard mask(umaskValue);
        const QString path = pathOf(QStringLiteral("new%1.txt").arg(umaskValue, 0, 8));
        TextOutputStream out(path);
        out.writeLine(u"x");
        out.close();
        // A new file starts from 0666, with no execute bits, and loses what the mask names: 027
        // leaves 0640, 022 leaves 0644, and 0 leaves 0666.
        EXPECT_EQ(permissionsOf(path), 0666 & ~umaskValue) << "umask " << std::oct << umaskValue;
    }
}

struct OpenErrorCase {
    const char* name;
    // Prepares the path to open inside the folder.
    std::function<QString(const QString& folder)> prepare;
    int expectedErrno;
    // Opened as an ordinary user, for whom permissions bite.
    bool needsUnprivileged;
};

// The content is written and closed first, and the permissions are taken away last, as an ordinary
// owner could no longer open a file of mode 0.
QString unreadableFile(const QString& folder)
{
    const QString path = folder + QStringLiteral("/secret.txt");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x\n");
    file.close();
    ::chmod(QFile::encodeName(path).constData(), 0);
    return path;
}

// Mode 0555 lets the folder be entered and listed but takes no new entries, so creating either the
// target or a temporary file in it is refused.
QString fileInReadOnlyFolder(const QString& folder)
{
    const QString locked = folder + QStringLiteral("/locked");
    QDir().mkpath(locked);
    ::chmod(QFile::encodeName(locked).constData(), 0555);
    return locked + QStringLiteral("/new.txt");
}

QString subfolder(const QString& folder)
{
    const QString path = folder + QStringLiteral("/sub");
    QDir().mkpath(path);
    return path;
}

// Nothing opens the other end, so a plain blocking open of this path would wait for good.
QString fifo(const QString& folder)
{
    const QString path = folder + QStringLiteral("/fifo");
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

// Listing the folder takes a descriptor of its own, which is counted too. It adds the same to each
// call, so the result is good for comparing two counts and not as an exact number.
std::ptrdiff_t openDescriptors()
{
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
}

// Passes when the call throws an IOException with this errno and a message that names the path.
// The name tells in the output which case failed.
void expectIOException(const std::function<void()>& open, const QString& path, int expectedErrno,
                       const char* name)
{
    try {
        open();
        ADD_FAILURE() << name << ": no exception";
    } catch (const IOException& error) {
        EXPECT_EQ(error.ErrorNumber(), expectedErrno) << name;
        EXPECT_TRUE(error.Message().contains(path)) << name << ": " << qPrintable(error.Message());
    }
}

// Opens each case's path inside the folder and expects the case's errno, and no descriptor left
// open: a stream that refuses what it opened (a folder, a FIFO) closes it. Skips the test when
// root cannot act as nobody for the cases that need it.
void expectEachToFail(const QString& folder, const std::vector<OpenErrorCase>& cases,
                      const std::function<void(const QString&)>& open)
{
    // So that nobody can reach the cases' files.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    QList<CaseNotRun> notRun;
    for (const OpenErrorCase& c : cases) {
        // The path is prepared outside the part that may run unprivileged, so creating files and
        // changing their modes does not depend on that user's rights.
        const QString path = c.prepare(folder);
        if (!runUnprivilegedIf(c.needsUnprivileged, [&] {
                // Counted inside the callback, directly around the open, so descriptors that
                // runUnprivilegedIf may hold are in both counts and cancel out.
                const std::ptrdiff_t before = openDescriptors();
                expectIOException([&] { open(path); }, path, c.expectedErrno, c.name);
                EXPECT_EQ(openDescriptors(), before) << c.name << ": a descriptor was left open";
            })) {
            // A case that could not run is noted and the loop goes on, so the remaining cases are
            // still tested.
            notRun.append({QLatin1String(c.name), Unprivileged::inactiveReason()});
        }
    }
    // Comes after the loop, so that a skip does not cut off cases that can run.
    skipForCasesNotRun(notRun);
}

TEST_F(TextStreamsTest, OpeningForReadingFailsWithTheSystemError)
{
    const std::vector<OpenErrorCase> cases = {
        {"missing file", [](const QString& f) { return f + QStringLiteral("/missing.txt"); },
         ENOENT, false},
        {"missing folder", [](const QString& f) { return f + QStringLiteral("/none/x.txt"); },
         ENOENT, false},
        {"folder", subfolder, EISDIR, false},
        {"no read permission", unreadableFile, EACCES, true},
        // Neither may block the open nor feed it endlessly.
        {"fifo without a writer", fifo, EINVAL, false},
        {"character device", [](const QString&) { return QStringLiteral("/dev/zero"); }, EINVAL,
         false},
    };
    // The stream is constructed and dropped without a read, so the error has to come from the
    // constructor.
    expectEachToFail(dir.path(), cases, [](const QString& path) { TextInputStream in(path); });
}

TEST_F(TextStreamsTest, CreatingForWritingFailsWithTheSystemError)
{
    // A missing file is no error here, as it would be created; a missing folder is. These errors
    // too must come when the stream is constructed, before a line is written or close is called.
    const std::vector<OpenErrorCase> cases = {
        {"missing folder", [](const QString& f) { return f + QStringLiteral("/none/x.txt"); },
         ENOENT, false},
        {"folder", subfolder, EISDIR, false},
        {"read-only folder", fileInReadOnlyFolder, EACCES, true},
        {"fifo", fifo, EINVAL, false},
    };
    expectEachToFail(dir.path(), cases, [](const QString& path) { TextOutputStream out(path); });
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("fifo"))).exists());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(pathOf(QStringLiteral("fifo"))).constData(), &info), 0);
    // A rename onto a FIFO would succeed and leave an ordinary file of the same name, so finding
    // that the name exists is not enough and its type is tested.
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the fifo was replaced";
}

TEST_F(TextStreamsTest, ACharacterDeviceIsWrittenInPlace)
{
    const DeviceLink null = linkToMemoryDevice(dir.path(), "null", 3);
    TextOutputStream out(null.path);
    // Setting a creator on a stream to a device must not make the write fail. The check at the end
    // shows that no creator can be read back.
    out.setMacCreator(QStringLiteral("MIMX"));
    out.writeLine(u"discarded");
    out.close();
    expectDeviceUntouched(null);
    EXPECT_EQ(Files::macCreator(null.path), QString());
}

TEST_F(TextStreamsTest, AFullDeviceFailsTheWriteAndStaysAsItWas)
{
    const DeviceLink full = linkToMemoryDevice(dir.path(), "full", 7);
    TextOutputStream out(full.path);
    out.writeLine(u"nowhere to go");
    // The line is written outside the expected failure: it is short enough to stay in the buffer,
    // and the device refuses it when close sends it out. An exception from writeLine would fail
    // the test.
    expectIOException([&] { out.close(); }, full.path, ENOSPC, "full device");
    expectDeviceUntouched(full);
}

// Finds out by trying, since support for attributes in the "user." namespace depends on the file
// system. The probe lies in the folder the test will use, as another folder may be on another file
// system, and it is removed again.
bool takesUserAttributes(const QString& folder)
{
    const QString probe = folder + QStringLiteral("/probe");
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.close();
    const bool supported =
        ::setxattr(QFile::encodeName(probe).constData(), "user.probe", "1", 1, 0) == 0;
    QFile::remove(probe);
    return supported;
}

TEST_F(TextStreamsTest, MacTypeAndCreatorTravelWithTheFile)
{
    if (!takesUserAttributes(dir.path())) {
        GTEST_SKIP() << "the temporary folder's file system keeps no user attributes";
    }
    const QString document = pathOf(QStringLiteral("record.mimxd"));
    {
        TextOutputStream out(document);
        out.setMacType(QStringLiteral("TEXT"));
        out.setMacCreator(QStringLiteral("MIMX"));
        out.writeLine(u"x");
        out.close();
    }
    EXPECT_EQ(Files::macType(document), QStringLiteral("TEXT"));
    EXPECT_EQ(Files::macCreator(document), QStringLiteral("MIMX"));

    // A creator without a type: the type must read as empty and not take a default. No line is
    // written either, so close alone has to create the file with its attribute.
    const QString preferences = pathOf(QStringLiteral("prefs.txt"));
    {
        TextOutputStream out(preferences);
        out.setMacCreator(QStringLiteral("MIMX"));
        out.close();
    }
    EXPECT_EQ(Files::macType(preferences), QString());
    EXPECT_EQ(Files::macCreator(preferences), QStringLiteral("MIMX"));
}

TEST_F(TextStreamsTest, FileWithoutCodesReadsAsNone)
{
    const QString path = writeBytes(QStringLiteral("plain.txt"), "x\n");
    EXPECT_EQ(Files::macType(path), QString());
    EXPECT_EQ(Files::macCreator(path), QString());
    // Asking for the code of a missing file gives an empty text, the same as for a file without
    // one, and throws nothing.
    EXPECT_EQ(Files::macCreator(pathOf(QStringLiteral("missing.txt"))), QString());
}

} // namespace
