#include "recorder/Pictures.h"

#include "platform/Bundle.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The cache lives for the whole process, so this program is the only one that loads pictures
// from its own resources folder; each test uses pictures no other test has touched.
class PicturesTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        original_ = *Bundle::resourcesFolder();
        folder_ = new QTemporaryDir;
        Bundle::setResourcesFolderForTesting(folder_->path());
    }
    static void TearDownTestSuite()
    {
        Bundle::setResourcesFolderForTesting(original_);
        delete folder_;
    }

    static QString pathOf(const char* name)
    {
        return QDir(folder_->path()).filePath(QLatin1String(name) + ".png");
    }
    static void provide(const char* name)
    {
        ASSERT_TRUE(
            QFile::copy(QDir(original_).filePath(QLatin1String(name) + ".png"), pathOf(name)));
    }

    static inline QString original_;
    static inline QTemporaryDir* folder_ = nullptr;
};

TEST_F(PicturesTest, LoadedPictureIsOneObjectForTheRestOfTheRun)
{
    provide("RecordPicture");
    const Picture first = RecordPicture();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(28, 30));
    EXPECT_EQ(RecordPicture(), first);

    QFile::remove(pathOf("RecordPicture"));
    EXPECT_EQ(RecordPicture(), first);
}

TEST_F(PicturesTest, MissingPictureIsNoneUntilItsFileAppears)
{
    EXPECT_FALSE(DimmedPlayPicture());
    Canvas button;
    button.setBackdrop(DimmedPlayPicture());

    provide("DimmedPlayPicture");
    const Picture loaded = DimmedPlayPicture();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(DimmedPlayPicture(), loaded);
    EXPECT_FALSE(button.backdrop()) << "a button keeps none until its picture is set again";
}

TEST_F(PicturesTest, FileThatIsNoPictureGivesNone)
{
    QFile broken(pathOf("DimmedSavePicture"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    EXPECT_FALSE(DimmedSavePicture());

    QFile::remove(pathOf("DimmedSavePicture"));
    provide("DimmedSavePicture");
    EXPECT_TRUE(DimmedSavePicture());
}

namespace {

// What a button shows: its window's background with the picture over it.
QImage shown(const Picture& picture, const QColor& background)
{
    QImage image(picture->size(), QImage::Format_RGB32);
    image.fill(background);
    QPainter(&image).drawPixmap(0, 0, *picture);
    return image;
}

// What the button draws, in the format that shown() gives.
QImage drawn(Canvas& button)
{
    return button.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Play shows its picture until it is given Stop, then shows Stop as Record does.
TEST_F(PicturesTest, StopPictureIsSharedByBothButtons)
{
    provide("PlayPicture");
    provide("StopPicture");
    ASSERT_TRUE(PlayPicture() && StopPicture());
    Canvas record;
    Canvas play;
    for (Canvas* button : {&record, &play}) {
        button->resize(StopPicture()->size());
    }
    const QColor background = play.palette().color(QPalette::Window);
    const QImage playing = shown(PlayPicture(), background);
    const QImage stopping = shown(StopPicture(), background);
    ASSERT_NE(playing, stopping);

    play.setBackdrop(PlayPicture());
    EXPECT_EQ(drawn(play), playing);
    play.setBackdrop(StopPicture());
    record.setBackdrop(StopPicture());
    EXPECT_EQ(drawn(play), stopping);
    EXPECT_EQ(drawn(record), stopping);
}

TEST_F(PicturesTest, NoResourcesFolderGivesNone)
{
    Bundle::setResourcesFolderForTesting(folder_->path() + "/missing");
    EXPECT_FALSE(DimmedLoadPicture());
    Bundle::setResourcesFolderForTesting(folder_->path());
    provide("DimmedLoadPicture");
    EXPECT_TRUE(DimmedLoadPicture());
}

TEST_F(PicturesTest, UnformableFileReferenceRaisesNilObject)
{
    // A resources folder so deep that no file name fits below it.
    QString deep = folder_->path();
    while (QFile::encodeName(deep).size() < 4096 - 16) {
        deep += u'/' +
                QString(std::min<qsizetype>(200, 4096 - 17 - QFile::encodeName(deep).size()), u'd');
    }
    ASSERT_TRUE(QDir().mkpath(deep));
    Bundle::setResourcesFolderForTesting(deep);
    EXPECT_THROW(AboutWindowMetalPicture(), NilObjectException);
    Bundle::setResourcesFolderForTesting(folder_->path());
}
