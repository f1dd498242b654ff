/*
 * Checks how a record is written to a document and read back: the exact bytes and Mac codes of a
 * save, how a load treats malformed lines, its limits, and what happens if the file cannot be
 * opened or shrinks during the load. Most loads start from previousRecord(), two samples that must
 * either vanish or survive. They survive only if the file cannot be read at all; a load that fails
 * part way has already replaced them with the samples it got. Each test works in a temporary
 * folder of its own.
 */
#include "recorder/RecordDocument.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/TextStreams.h"
#include "recorder/FileTypes.h"
#include "support/FileCutter.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

// googletest looks this function up through the namespace of its argument, so it must stay outside
// the unnamed namespace below. The flags print as 0 or 1 without separators: a sample with only
// the button down reads like 512;384;10000;-1.
void PrintTo(const Sample& s, std::ostream* out)
{
    *out << s.x << ';' << s.y << ';' << s.buttonDown << s.shift << s.control << s.option
         << s.command << ';' << s.key;
}

namespace {

// The ends of the range serve twice: as values that must survive a save and a load, and as the
// results of numbers too large for 32 bits.
constexpr qint32 int32Max = std::numeric_limits<qint32>::max();
constexpr qint32 int32Min = std::numeric_limits<qint32>::min();

// flags holds the button, Shift, Control, Option and Command in this order, 'D' for down.
Sample sample(qint32 x, qint32 y, const char (&flags)[6], qint32 key)
{
    // The array reference takes exactly five characters and the terminator, so a literal of
    // another length does not compile. Any character but 'D' means up; the tests write '-'.
    const auto down = [&](int i) { return flags[i] == 'D'; };
    return {x, y, down(0), down(1), down(2), down(3), down(4), key};
}

// Appends in the order given, so index i of the record matches index i of the vector, which
// expectSamples relies on.
Record recordOf(const std::vector<Sample>& samples)
{
    Record record;
    for (const Sample& s : samples) {
        record.append(s);
    }
    return record;
}

void expectSamples(const Record& record, const std::vector<Sample>& expected, const char* name)
{
    // The lengths must agree before the loop may use the vector's indexes on the record. A failed
    // ASSERT returns from this helper only, and the calling test goes on, hence the name in the
    // messages.
    ASSERT_EQ(record.size(), qsizetype(expected.size())) << name;
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(record.at(qsizetype(i)), expected[i]) << name << ", sample " << i;
    }
}

// A record that a load must replace, not add to.
Record previousRecord()
{
    // The two differ in all fields, and one has every flag down, so samples left over from before
    // cannot pass for the plain ones most cases expect.
    return recordOf({sample(5, 5, "DDDDD", 9), sample(6, 6, "-----", 8)});
}

// Finds out by trying: the Mac codes can be checked only where the file system accepts user
// attributes, and that depends on where the temporary folder lies.
bool keepsUserAttributes(const QString& folder)
{
    const QString probe = folder + QStringLiteral("/probe");
    writeFile(probe, "x");
    const bool kept =
        ::setxattr(QFile::encodeName(probe).constData(), "user.probe", "1", 1, 0) == 0;
    // Removed again so that the folder holds nothing but the test's own files.
    QFile::remove(probe);
    return kept;
}

// "Invalid argument", what EINVAL says of itself, would tell nothing of what is wrong.
void expectNotARegularFile(const IOException& error, const QString& path)
{
    // Compared as a whole, not by its beginning as in other checks, because here the wording after
    // the path matters.
    EXPECT_EQ(error.Message(), path + QStringLiteral(": Not a regular file"));
}

// googletest builds a new fixture for each test, and QTemporaryDir deletes its folder when
// destroyed, so no file passes from one test to the next.
class RecordDocumentTest : public testing::Test {
protected:
    QString pathOf(const QString& name) const { return dir.filePath(name); }

    const DocumentType& mimorixDocument() const { return *FileTypes::MimorixDocument(); }

    QTemporaryDir dir;
};

// Samples that can be told apart by position: x rises by 7 each time, so no two are equal and a
// lost or doubled one shows up. Sample 0 is -30000, 1000 with every flag down and key -1; sample 1
// is -29993, 999 with no flag and key 1. The flags repeat only after 2 * 3 * 5 * 7 * 11 = 2310
// samples.
std::vector<Sample> manySamples(int count)
{
    std::vector<Sample> samples;
    for (int i = 0; i < count; ++i) {
        samples.push_back({i * 7 - 30000, 1000 - i, i % 2 == 0, i % 3 == 0, i % 5 == 0, i % 7 == 0,
                           i % 11 == 0, i % 4 == 0 ? -1 : i % 127});
    }
    return samples;
}

struct RoundTripCase {
    const char* name;
    std::vector<Sample> samples;
    // The whole document, where the case spells it out.
    std::optional<QByteArray> bytes;
};

TEST_F(RecordDocumentTest, SavedRecordsLoadBackEqual)
{
    const std::vector<RoundTripCase> cases = {
        {"empty record", {}, ""},
        {"one sample", {sample(512, 384, "D----", -1)}, "512;384;Down;Up;Up;Up;Up;-1\n"},
        {"negative coordinates",
         {sample(-1920, -5, "-D-D-", 0), sample(-1, 0, "--D-D", 53)},
         "-1920;-5;Up;Down;Up;Down;Up;0\n-1;0;Up;Up;Down;Up;Down;53\n"},
        {"every flag down, no key",
         {sample(0, 0, "DDDDD", -1)},
         "0;0;Down;Down;Down;Down;Down;-1\n"},
        {"32-bit extremes",
         {sample(int32Min, int32Max, "-----", int32Min),
          sample(int32Max, int32Min, "-----", int32Max)},
         "-2147483648;2147483647;Up;Up;Up;Up;Up;-2147483648\n"
         "2147483647;-2147483648;Up;Up;Up;Up;Up;2147483647\n"},
        {"10,000 samples", manySamples(10000), std::nullopt},
    };
    // Asked once before the loop. Without attributes only the two code checks are left out; bytes
    // and loading are still tested for all cases.
    const bool codesKept = keepsUserAttributes(dir.path());
    for (const RoundTripCase& c : cases) {
        const QString path = pathOf(QString::fromLatin1(c.name) + mimorixDocument().extension);
        RecordDocument::save(path, recordOf(c.samples), mimorixDocument());

        // Read back raw, before any load, so that a mistake made alike in writing and reading
        // cannot cancel itself out.
        const QByteArray bytes = readFile(path);
        if (c.bytes) {
            EXPECT_EQ(bytes, *c.bytes) << c.name;
        }
        // One line per sample, the last one ended too; an empty record therefore gives an empty
        // file and not a single line end.
        EXPECT_EQ(bytes.count('\n'), qsizetype(c.samples.size())) << c.name;
        EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith('\n')) << c.name;
        EXPECT_FALSE(bytes.contains('\r') || bytes.contains(' ')) << c.name;
        if (codesKept) {
            EXPECT_EQ(Files::macType(path), QStringLiteral("MIMX")) << c.name;
            EXPECT_EQ(Files::macCreator(path), QStringLiteral("MIMX")) << c.name;
        }

        // Starts filled, so the empty record also proves that loading an empty file clears what
        // was there.
        Record loaded = previousRecord();
        RecordDocument::load(path, loaded);
        expectSamples(loaded, c.samples, c.name);
    }
    // Comes after the loop because GTEST_SKIP leaves the test at once; earlier it would drop the
    // checks that need no attributes.
    if (!codesKept) {
        GTEST_SKIP() << "the temporary folder's file system keeps no Mac codes; the rest passed";
    }
}

TEST_F(RecordDocumentTest, SaveTakesTheCodesFromTheType)
{
    // Here the codes are all there is to test, so the skip comes first.
    if (!keepsUserAttributes(dir.path())) {
        GTEST_SKIP() << "the temporary folder's file system keeps no Mac codes";
    }
    const QString path = pathOf(QStringLiteral("codes.mimxd"));
    // A type with codes unlike MIMX shows that the save takes them from its argument. The path is
    // used as given: its ending stays .mimxd although the type names another.
    RecordDocument::save(path, recordOf({sample(1, 2, "-----", 3)}),
                         {QStringLiteral("Other"), QStringLiteral(".o"), QStringLiteral("TYPE"),
                          QStringLiteral("CRTR")});
    EXPECT_EQ(Files::macType(path), QStringLiteral("TYPE"));
    EXPECT_EQ(Files::macCreator(path), QStringLiteral("CRTR"));
}

struct ReadCase {
    const char* name;
    QByteArray bytes;
    std::vector<Sample> expected;
};

// Three lines: a NUL ends no field, and bytes that are not UTF-8 are no digits.
const char garbage[] = "5\0;\xff"
                       "7;Down\0;\x80\x81;\xc3(\n\x01\x02\x03\r\xfe\xff";

// Malformed input is no error: a line always yields a sample, with 0 for a number that is missing
// or unreadable and up for a flag that is not exactly Down, letter case aside.
TEST_F(RecordDocumentTest, EveryLineGivesOneSample)
{
    const QByteArray prefix = "7;8;Down;";
    // Fills the line up to the limit exactly, its line end not counted: 9 bytes of prefix and the
    // rest x. The long field stands where Shift is read, so it means up, and the missing key gives
    // 0.
    const QByteArray longestField(TextInputStream::maximumLineBytes - prefix.size(), 'x');
    // Numbers may have leading blanks, fractions, exponents and trailing text: 3.5 gives 4, -2.5
    // gives -3, 1e2 gives 100, 7px gives 7. The garbage goes in with its length because it
    // contains NULs. Its literal is split after \xff since the 7 that follows would otherwise
    // count as a further hex digit. Its first line gives x 5, while y starts with a byte that is
    // no digit and becomes 0.
    const std::vector<ReadCase> cases = {
        {"empty file", "", {}},
        {"two fields", "10;20\n", {sample(10, 20, "-----", 0)}},
        {"a line end alone", "\n", {sample(0, 0, "-----", 0)}},
        {"empty line between samples",
         "1;2;Up;Up;Up;Up;Up;3\n\n4;5;Down;Up;Up;Up;Up;6\n",
         {sample(1, 2, "-----", 3), sample(0, 0, "-----", 0), sample(4, 5, "D----", 6)}},
        {"only Down is down, blanks count",
         "0;0; Down;Down ;Up;Downs;;1\n",
         {sample(0, 0, "-----", 1)}},
        {"Down in any letter case", "0;0;down;DOWN;dOwN;Down;up;1\n", {sample(0, 0, "DDDD-", 1)}},
        {"fields after the eighth ignored",
         "1;2;Down;Up;Up;Up;Up;5;9;Down;x\n",
         {sample(1, 2, "D----", 5)}},
        {"a ninth empty field", "1;2;Up;Up;Up;Up;Up;5;\n", {sample(1, 2, "-----", 5)}},
        {"no key field gives key 0, not -1",
         "1;2;Up;Up;Up;Up;Up\n1;2;Up;Up;Up;Up;Up;\n",
         {sample(1, 2, "-----", 0), sample(1, 2, "-----", 0)}},
        {"numbers by the conversion rule",
         " 12;3.5;Up;Up;Up;Up;Up;1e2\n-2.5;7px;Up;Up;Up;Up;Up;x\n",
         {sample(12, 4, "-----", 100), sample(-3, 7, "-----", 0)}},
        {"numbers beyond 32 bits saturate",
         "99999999999;-99999999999;Up;Up;Up;Up;Up;2147483648\n",
         {sample(int32Max, int32Min, "-----", int32Max)}},
        {"last line without its line end",
         "1;2;Up;Up;Up;Up;Up;3\n4;5;Up;Up;Up;Up;Up;6",
         {sample(1, 2, "-----", 3), sample(4, 5, "-----", 6)}},
        {"CR line ends",
         "1;2;Up;Up;Up;Up;Up;3\r4;5;Up;Up;Up;Up;Up;6\r",
         {sample(1, 2, "-----", 3), sample(4, 5, "-----", 6)}},
        {"CR LF line ends",
         "1;2;Up;Up;Up;Up;Up;3\r\n4;5;Up;Up;Up;Up;Up;6\r\n",
         {sample(1, 2, "-----", 3), sample(4, 5, "-----", 6)}},
        {"binary garbage",
         QByteArray(garbage, sizeof garbage - 1),
         {sample(5, 0, "-----", 0), sample(0, 0, "-----", 0), sample(0, 0, "-----", 0)}},
        {"a field that fills the longest line",
         prefix + longestField + "\n1;1;Up;Up;Up;Up;Up;1\n",
         {sample(7, 8, "D----", 0), sample(1, 1, "-----", 1)}},
        {"a 1 MB line of separators", QByteArray(1 << 20, ';') + "\n", {sample(0, 0, "-----", 0)}},
    };
    int index = 0;
    for (const ReadCase& c : cases) {
        const QString path = pathOf(QStringLiteral("read%1.mimxd").arg(index++));
        writeFile(path, c.bytes);
        // Every case but the empty file also has to replace these two samples, not append to them.
        Record loaded = previousRecord();
        RecordDocument::load(path, loaded);
        expectSamples(loaded, c.expected, c.name);
    }
}

// A document holds at most 24 hours of samples and lines no longer than the stream takes:
// beyond either the load ends with EFBIG, the record holding the samples read until then.
TEST_F(RecordDocumentTest, DocumentBeyondTheBoundsEndsTheLoadWithWhatWasRead)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<Sample> leading; // the first samples the record holds afterwards
        // The total afterwards, including those not listed in leading.
        qsizetype samples;
        bool fails;
    };
    const qsizetype bound = RecordDocument::maximumSamples;
    // One byte over the limit, where the longest field of the read test just reaches it.
    const QByteArray overlong(TextInputStream::maximumLineBytes + 1, ';');
    // A bare line end counts as a sample, so "1;2" and bound - 1 line ends make exactly bound
    // samples, the most that loads. One more line end fails, yet the record keeps all bound
    // samples. In the third case 5;6 is never reached, and in the last the record ends up empty:
    // the previous samples are gone although nothing was read.
    const std::vector<Case> cases = {
        {"the longest document",
         "1;2\n" + QByteArray(bound - 1, '\n'),
         {sample(1, 2, "-----", 0), sample(0, 0, "-----", 0)},
         bound,
         false},
        {"one sample more",
         "1;2\n" + QByteArray(bound, '\n'),
         {sample(1, 2, "-----", 0)},
         bound,
         true},
        {"a line too long after two samples",
         "1;2\n3;4\n" + overlong + "\n5;6\n",
         {sample(1, 2, "-----", 0), sample(3, 4, "-----", 0)},
         2,
         true},
        {"a line too long first", overlong, {}, 0, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf(QStringLiteral("bounds%1.mimxd").arg(index++));
        writeFile(path, c.bytes);
        Record record = previousRecord();
        try {
            RecordDocument::load(path, record);
            // Reached only if the load returned normally, just as the catch block is reached only
            // if it threw; together they check fails both ways.
            EXPECT_FALSE(c.fails) << "no exception";
        } catch (const IOException& error) {
            EXPECT_TRUE(c.fails) << qPrintable(error.Message());
            EXPECT_EQ(error.ErrorNumber(), EFBIG);
            EXPECT_TRUE(error.Message().startsWith(path + u':')) << qPrintable(error.Message());
        }
        // Holds after a failed load too: a sample is stored whole or not at all.
        EXPECT_TRUE(record.hasEqualLengths());
        // Must stop the test on a mismatch, as the loop below reads the record by index.
        ASSERT_EQ(record.size(), c.samples);
        for (size_t i = 0; i < c.leading.size(); ++i) {
            EXPECT_EQ(record.at(qsizetype(i)), c.leading[i]) << "sample " << i;
        }
    }
}

// Unlike a load that breaks off part way, one that cannot start must leave the record alone.
TEST_F(RecordDocumentTest, WhatCannotBeReadKeepsTheRecord)
{
    struct FaultCase {
        const char* name;
        QString path;
        int expectedErrno;
    };
    // Named like a document, so that only its being a folder can be the reason for the error.
    QDir(dir.path()).mkdir(QStringLiteral("folder.mimxd"));
    // FIFOs have a test of their own that cannot hang.
    const std::vector<FaultCase> cases = {
        {"missing file", pathOf(QStringLiteral("missing.mimxd")), ENOENT},
        {"folder", pathOf(QStringLiteral("folder.mimxd")), EISDIR},
        {"device", QStringLiteral("/dev/null"), EINVAL},
    };
    for (const FaultCase& c : cases) {
        Record record = previousRecord();
        try {
            RecordDocument::load(c.path, record);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const IOException& error) {
            EXPECT_EQ(error.ErrorNumber(), c.expectedErrno) << c.name;
            EXPECT_TRUE(error.Message().startsWith(c.path + u':')) << qPrintable(error.Message());
            // ENOENT and EISDIR are checked by number and path only; for EINVAL the text has to
            // say what is wrong.
            if (c.expectedErrno == EINVAL) {
                expectNotARegularFile(error, c.path);
            }
        }
        // Both samples of before must still be there, in order and unchanged.
        EXPECT_EQ(record, previousRecord()) << c.name;
    }
}

TEST_F(RecordDocumentTest, SavingOverAFifoOrADeviceIsRefusedAndLeavesIt)
{
    const QString fifo = pathOf(QStringLiteral("fifo.mimxd"));
    // Without the FIFO the first save would simply create a regular file, so the test cannot go
    // on.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/null")}) {
        try {
            // Opening a FIFO for writing normally waits until someone reads from it; the save has
            // to refuse before it comes to that.
            RecordDocument::save(path, previousRecord(), mimorixDocument());
            ADD_FAILURE() << qPrintable(path) << ": no exception";
        } catch (const IOException& error) {
            EXPECT_EQ(error.ErrorNumber(), EINVAL) << qPrintable(path);
            expectNotARegularFile(error, path);
        }
    }
    // The file type is checked again because a save that puts a new file in the old one's place
    // would leave a regular file under the same name.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    // The refused save must not leave a helper file behind either.
    EXPECT_EQ(folderListing(dir.path()), QStringList{QStringLiteral("fifo.mimxd")});
}

// Another process cuts the document short while it is read: the load ends, without waiting for
// more, with the document's first samples (the last one maybe cut in two) in equal sequences.
TEST_F(RecordDocumentTest, DocumentCutShortWhileItIsReadGivesWhatWasRead)
{
    struct Case {
        const char* name;
        // Which read of the file the cut comes before, counted from 1.
        int atRead; // 0: never cut
        off_t length;
        bool empty;
    };
    const std::vector<Sample> samples = manySamples(30000);
    const QString path = pathOf(QStringLiteral("cut.mimxd"));
    RecordDocument::save(path, recordOf(samples), mimorixDocument());
    // The cuts at the second and third read make sense only if much of the file is still unread by
    // then, hence the lower bound of 524,288 bytes.
    const qint64 size = QFileInfo(path).size();
    ASSERT_GT(size, 8 * 64 * 1024) << "the document must take many reads";
    // The cut to half the size, plus 5, leaves more to read after the first read and then ends
    // early. The cut to 10 bytes puts the end of the file before the place the load has reached,
    // and what it has already read must still count.
    const std::vector<Case> cases = {
        {"not cut", 0, 0, false},
        {"to nothing before the first read", 1, 0, true},
        {"in a line past what the first read took", 2, off_t(size / 2 + 5), false},
        {"below what was read already", 3, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, since the cutter of the case before has shortened the file.
        RecordDocument::save(path, recordOf(samples), mimorixDocument());
        FileCutter cutter(path, c.atRead, c.length);
        // Where the cutter cannot work the whole test is skipped, including the case without a
        // cut.
        if (!cutter.active()) {
            GTEST_SKIP() << qPrintable(cutter.reason());
        }
        Record record = previousRecord();
        RecordDocument::load(path, record);
        // Shows that the cut really fell into the load; otherwise the case would pass without
        // testing anything.
        EXPECT_GE(cutter.finish(), c.atRead) << "the file was cut after the load";
        EXPECT_TRUE(record.hasEqualLengths());
        if (c.atRead == 0) {
            expectSamples(record, samples, c.name);
            continue;
        }
        // Only a cut before the first read leaves nothing. The two previous samples must be gone
        // then as well, though the load reports no error.
        EXPECT_EQ(record.isEmpty(), c.empty);
        EXPECT_LT(record.size(), qsizetype(samples.size()));
        // Leaves out the last sample, whose line may have been cut in the middle: a key of 126
        // could have been read as 12. With a single sample nothing is compared.
        for (qsizetype i = 0; i + 1 < record.size(); ++i) {
            ASSERT_EQ(record.at(i), samples[size_t(i)]) << "sample " << i;
        }
    }
}

} // namespace
