/*
 * Loads the button pictures from PNG files in the bundle's resources, at first use, and keeps them
 * for the rest of the run. Later calls return the same shared pixmap, which lets the window
 * recognise a button's state by comparing its backdrop.
 */
#include "Pictures.h"

#include "platform/Bundle.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"

namespace {

const Picture& bundlePicture(Picture& pic, const char* name)
{
    if (pic) {
        return pic;
    }
    const auto resources = Bundle::resourcesFolder();
    // No folder gives an empty picture rather than an error; as nothing is cached, the next call
    // tries again.
    if (!resources) {
        return pic;
    }
    const auto file = Files::child(*resources, QLatin1String(name) + QLatin1String(".png"));
    if (!file) {
        throw NilObjectException(
            QStringLiteral("No file reference for %1.png").arg(QLatin1String(name)));
    }
    QPixmap loaded;
    // The cache is filled only after a successful load, so a failed one is also retried.
    if (loaded.load(*file, "PNG")) {
        pic = std::make_shared<const QPixmap>(std::move(loaded));
    }
    return pic;
}

} // namespace

// The function name doubles as the file name: LoadPicture reads LoadPicture.png. Renaming one
// means renaming the other. Each expansion has its own static cache.
#define BUNDLE_PICTURE(name)                                                                       \
    Picture name()                                                                                 \
    {                                                                                              \
        static Picture pic;                                                                        \
        return bundlePicture(pic, #name);                                                          \
    }

BUNDLE_PICTURE(LoadPicture)
BUNDLE_PICTURE(SavePicture)
BUNDLE_PICTURE(RecordPicture)
BUNDLE_PICTURE(PlayPicture)
BUNDLE_PICTURE(PreferencesPicture)
BUNDLE_PICTURE(DimmedLoadPicture)
BUNDLE_PICTURE(DimmedSavePicture)
BUNDLE_PICTURE(DimmedRecordPicture)
BUNDLE_PICTURE(DimmedPlayPicture)
BUNDLE_PICTURE(DimmedPreferencesPicture)
BUNDLE_PICTURE(StopPicture)
BUNDLE_PICTURE(AboutWindowMetalPicture)
