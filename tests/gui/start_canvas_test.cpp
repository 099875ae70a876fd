#include "app/gui/start_canvas.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImageReader>
#include <QSet>
#include <algorithm>

#include "app/gui/artwork.h"

namespace fiche::test {
namespace {

TEST(ArtworkTest, LogoIsTheGifOfItsSize) {
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("gif")) << "Qt has no GIF reader";
    const QImage logo = start_logo();
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(258, 106));
}

TEST(ArtworkTest, IconHoldsFourSizesOfThirtyTwoBits) {
    (void)window_icon();  // makes the resources known
    QImageReader reader(QString::fromLatin1(icon_resource));
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();

    QSet<int> sizes;
    do {
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.width(), image.height());
        EXPECT_TRUE(image.hasAlphaChannel()) << image.width() << " px";
        EXPECT_EQ(image.depth(), 32) << image.width() << " px";
        sizes.insert(image.width());
    } while (reader.jumpToNextImage());
    EXPECT_EQ(sizes, (QSet<int>{64, 32, 24, 16}));

    QList<int> icon_sizes;
    for (const QSize& s : window_icon().availableSizes()) icon_sizes.append(s.width());
    std::sort(icon_sizes.begin(), icon_sizes.end());
    EXPECT_EQ(icon_sizes, (QList<int>{16, 24, 32, 64}));
}

TEST(StartCanvasTest, LinesEndAndNameTheHelpDeskAsTheyShould) {
    const auto lines = start_canvas_lines();
    ASSERT_EQ(lines.size(), 6u);
    // The step 3 and step 4 lines keep their trailing blank; the others have none.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool trailing_blank = lines[i].text.endsWith(QLatin1Char(' '));
        EXPECT_EQ(trailing_blank, i == 3 || i == 4) << "line " << i + 1;
    }
    EXPECT_TRUE(lines[5].text.startsWith(QStringLiteral("Bij vragen contacteer ")));
    EXPECT_GT(lines[5].text.size(), QStringLiteral("Bij vragen contacteer ").size() + 2);
    // Line 6 stands 40 pixels below line 5, the others 30 apart.
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].centre.y() - lines[i - 1].centre.y(), i == 5 ? 40 : 30) << "line " << i + 1;
}

// The rendered canvas: the logo in its corner, and every line's dark blue ink
// centred on its point.
class RenderedCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        logo_ = start_logo();
        ASSERT_FALSE(logo_.isNull());
        StartCanvas canvas(logo_);
        ASSERT_EQ(canvas.size(), QSize(660, 350));
        image_ = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image_.size(), QSize(660, 350));
    }

    QImage logo_;
    QImage image_;
};

TEST_F(RenderedCanvasTest, LogoSitsWithItsCornerAtTenTen) {
    const QImage drawn = image_.copy(QRect(logo_corner, logo_.size()));
    EXPECT_EQ(drawn, logo_.convertToFormat(QImage::Format_RGB32));
}

TEST_F(RenderedCanvasTest, EachLineIsCentredOnItsPointInDarkBlue) {
    // Dark blue ink covering at least half a pixel: the glyph edges are
    // blended with the grey background, which keeps red and green equal.
    const auto is_ink = [](QRgb p) {
        return qRed(p) <= 120 && std::abs(qRed(p) - qGreen(p)) <= 8 && qBlue(p) - qRed(p) >= 60;
    };
    const QFontMetrics metrics(QFont(QStringLiteral("Times"), 11, QFont::Bold));
    const auto lines = start_canvas_lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const CanvasLine& line = lines[i];
        SCOPED_TRACE(line.text.toStdString());
        // The lines are 30 pixels apart, so a band of 12 either side holds one line's ink.
        int left = image_.width(), right = -1, top = image_.height(), bottom = -1;
        int solid_pixels = 0;
        for (int y = line.centre.y() - 12; y <= line.centre.y() + 12; ++y)
            for (int x = 0; x < image_.width(); ++x)
                if (is_ink(image_.pixel(x, y))) {
                    solid_pixels += image_.pixel(x, y) == qRgb(0x00, 0x00, 0x8B);
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "no dark blue ink";
        EXPECT_GT(solid_pixels, 50) << "the strokes are not #00008B";

        // Where the line's advance box lies when centred on its point; a
        // trailing blank takes room in the box but leaves no ink.
        const int advance = metrics.horizontalAdvance(line.text);
        const int box_left = line.centre.x() - advance / 2;
        const int blank = line.text.endsWith(QLatin1Char(' ')) ? metrics.horizontalAdvance(QLatin1Char(' ')) : 0;
        EXPECT_NEAR(right, box_left + advance - blank, 3);
        EXPECT_NEAR((top + bottom) / 2, line.centre.y(), 5);
        if (i < 5) {
            // The fixed texts fit the canvas in a Times face; a wider stand-in
            // font would cut them at the canvas edge.
            EXPECT_GE(box_left, 0);
            EXPECT_LE(box_left + advance, image_.width());
        }
        // The help desk line's length depends on the configured name and
        // number; only a line that fits shows its left edge.
        if (box_left >= 0) {
            EXPECT_NEAR(left, box_left, 3);
        }
    }
}

}  // namespace
}  // namespace fiche::test
