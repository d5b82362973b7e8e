/*
 * Supplies the display scale, fonts and icons that the controls share, each built on the first
 * call of its getter and then kept. The fonts take their heights from the display scale, and
 * ComposedImage paints its combinations from the image lists. The first calls belong after the
 * QGuiApplication is created: without one, the scale is fixed at 1 for the whole process.
 */
#include "util/gui/shared_fonts_images.h"

#include <cmath>

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {

// The position in this table is the image index used by callers, so entries must not be reordered.
// Position 5, number 24011, is the one kOverlayImage refers to.
constexpr int kMainImages[kMainImageCount] = {
    24000, 24002, 24004, 24005, 24006, 24011, 24013, 24030, 24061, 24062, 24265, 24014, 24018,
    24019, 24361, 24362, 24024, 24025, 24048, 24052, 24053, 24057, 24059, 24060, 24063, 24064,
    24267, 24268, 24214, 24215, 24225, 24226, 24020, 24223, 3319,  3317,  24229, 24235, 24236,
    24238, 24242, 24243, 24241, 24240, 24266, 24244, 24251, 24256, 24259, 24279, 24280, 24281,
    24377, 24282, 24283, 24284, 24285, 24286, 24287, 24288, 24290, 24289, 24293, 24294, 24295,
    24296, 24292, 24291, 24297, 24298, 24302, 24301, 24305, 24303, 24306, 24308, 24307, 24311,
    24312, 24313, 24318, 24315, 24314, 24317, 24316, 24319, 24320, 24321, 24322, 24323, 16419,
    16420, 16423, 16413, 16424, 16425, 24324, 24337, 24271, 24273, 24274, 24272, 24269, 24270,
    24338, 24339, 24340, 24341, 24342, 24343, 24344, 24345, 24346, 24347, 24348, 24349, 24350,
    24351, 24352, 45002, 45003, 45004, 45005, 45006, 45007, 24353, 24355, 24366, 24367, 24356,
    24360, 24359, 24358, 24357, 24363, 24364, 24368, 24369, 24370, 24371, 24365, 24372, 24374,
    45008, 45009, 45010, 45011, 45012, 45016, 24376, 24375};
constexpr int kStateImages[] = {24200, 24325, 24326};

QFont MakeFont(const QStringList& families, double scale, int baseHeight, QFont::Weight weight) {
  QFont f;
  f.setFamilies(families);
  // The cast cuts towards zero: scale 1.4 with height 8 gives 11.2 and so 11 pixels. The lower
  // bound of 1 is there because Qt refuses a pixel size of 0 or less.
  f.setPixelSize(std::max(1, static_cast<int>(scale * baseHeight)));
  f.setWeight(weight);
  f.setStyleHint(QFont::SansSerif);
  return f;
}

// An image that cannot be loaded adds nothing, so the later images of that list move down.
void AddImages(QList<QIcon>& list, const int* numbers, int count) {
  for (int i = 0; i < count; ++i) {
    const QString path = QStringLiteral(":/icons/%1.svg").arg(numbers[i]);
    if (!QFile::exists(path)) continue;
    QIcon icon(path);
    // A QIcon made from a path is not null even when the file cannot be read as an image, so a
    // trial rendering decides.
    if (!icon.pixmap(VSharedImageLists::kImageSize).isNull()) list.append(icon);
  }
}

}  // namespace

// Registers the icon resources by hand, which is needed when they are linked from a static
// library. The macro must be used outside a namespace, hence a plain static function.
static void InitSharedIconResources() { Q_INIT_RESOURCE(shared_icons); }

// 120 dots per inch give 1.25 with whole part 1, 192 give 2.0 with whole part 2, and 72 would give
// 0.75 but is raised to 1.
VDisplayScale MakeDisplayScale(double dpiX, double dpiY) {
  VDisplayScale s;
  s.x = std::max(1.0, dpiX / 96.0);
  s.y = std::max(1.0, dpiY / 96.0);
  s.wholeX = std::max(1, static_cast<int>(std::floor(s.x)));
  s.wholeY = std::max(1, static_cast<int>(std::floor(s.y)));
  return s;
}

const VDisplayScale& GetDisplayScale() {
  static const VDisplayScale scale = [] {
    QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? MakeDisplayScale(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY())
                  : VDisplayScale{};
  }();
  return scale;
}

VSharedFonts MakeSharedFonts(double verticalScale) {
  const double scale = std::max(1.0, verticalScale);
  const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  VSharedFonts fonts;
  fonts.bold = MakeFont({system}, scale, 8, QFont::Bold);
  fonts.regular = MakeFont({system}, scale, 8, QFont::Normal);
  fonts.iconTitle = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  fonts.segoeUi = MakeFont({QStringLiteral("Segoe UI"), system}, scale, 12, QFont::Normal);
  return fonts;
}

const VSharedFonts& GetSharedFonts() {
  static const VSharedFonts fonts = MakeSharedFonts(GetDisplayScale().y);
  return fonts;
}

const VSharedImageLists& GetSharedImageLists() {
  static const VSharedImageLists lists = [] {
    InitSharedIconResources();
    VSharedImageLists l;
    AddImages(l.main, kMainImages, kMainImageCount);
    AddImages(l.state, kStateImages, 3);
    return l;
  }();
  return lists;
}

QIcon ComposedImage(int image, int overlay, int stateImage) {
  const VSharedImageLists& lists = GetSharedImageLists();
  const auto at = [](const QList<QIcon>& list, int i) { return i >= 0 && i < list.size() ? list[i] : QIcon(); };
  const QIcon element = at(lists.main, image);
  const QIcon over = overlay == 1 ? at(lists.main, VSharedImageLists::kOverlayImage) : QIcon();
  const QIcon state = at(lists.state, stateImage);
  // With nothing to draw over it the element's own icon is returned, which can still render at
  // other sizes, unlike the fixed 16 by 16 pixmap painted below.
  if (over.isNull() && state.isNull()) return element;
  // Lists show many rows with the same few images: each combination is painted once.
  static QHash<quint64, QIcon> made;
  // The image number fills the upper 32 bits, the overlay bits 16 to 23 and the state image the
  // lowest 16. Image 7 with overlay 1 and state 2 gives 0x700010002; a state of -1 is stored as
  // 0xFFFF and so stays distinct from state 0.
  const quint64 key = (quint64(quint32(image)) << 32) | (quint64(overlay & 0xFF) << 16) | quint64(stateImage & 0xFFFF);
  if (const auto it = made.constFind(key); it != made.cend()) return *it;
  const int size = VSharedImageLists::kImageSize;
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  {
    // The enclosing block ends the painter before the pixmap goes into an icon. The list order is
    // the drawing order: element at the bottom, then the overlay, the state image on top.
    QPainter painter(&pixmap);
    for (const QIcon* icon : {&element, &over, &state})
      if (!icon->isNull()) icon->paint(&painter, 0, 0, size, size);
  }
  return *made.insert(key, QIcon(pixmap));
}

const QList<QIcon>& SetImageListTransparent(const VSharedImageLists& lists) { return lists.main; }
const QList<QIcon>& SetImageListTransparentEx(const VSharedImageLists& lists) {
  return lists.state;
}

// Answers from the number table, not from the loaded list, so the two agree on an index only while
// no earlier image failed to load.
int MainImageResourceNumber(int index) {
  return index >= 0 && index < kMainImageCount ? kMainImages[index] : 0;
}
