#pragma once
// The fonts and image lists that the program's lists, tree lists and tabs share: built once per
// process on first use and kept until the end.
#include <QFont>
#include <QIcon>
#include <QList>

// The screen's scale against 96 pixels per inch, never below 1, and its whole-number parts.
struct VDisplayScale {
  double x = 1.0;
  double y = 1.0;
  int wholeX = 1;
  int wholeY = 1;
};
// Built once from the primary screen.
const VDisplayScale& GetDisplayScale();
VDisplayScale MakeDisplayScale(double dotsPerInchX, double dotsPerInchY);

struct VSharedFonts {
  QFont bold;       // active tabs
  QFont regular;    // other tabs
  QFont iconTitle;  // tree-list headers and items: the system's font, unscaled
  QFont segoeUi;    // the menu bar's base font
};
// The heights follow the vertical scale: 8 pixels for the bold and regular fonts and 12 for the
// menu font at 96 pixels per inch, cut towards zero when scaled.
VSharedFonts MakeSharedFonts(double verticalScale);
const VSharedFonts& GetSharedFonts();

// Image lists of 16 by 16 images (Qt scales them for high-resolution screens itself).
struct VSharedImageLists {
  QList<QIcon> main;   // 151 images, indexed as the element functions give them
  QList<QIcon> state;  // 3 images
  // Image 5 of the main list is the overlay 1 drawn over other images.
  static constexpr int kOverlayImage = 5;
  static constexpr int kImageSize = 16;
};
const VSharedImageLists& GetSharedImageLists();
// The image of the main list with, drawn over it, the overlay (1: the overlay image, 0: none) and
// the image of the state list (index into it; -1: none). Images outside their lists are left out.
QIcon ComposedImage(int image, int overlay, int stateImage);
// The main and the state list, ready to be attached to a control.
const QList<QIcon>& SetImageListTransparent(const VSharedImageLists& lists);
const QList<QIcon>& SetImageListTransparentEx(const VSharedImageLists& lists);

// The resource number of an image of the main list (0 outside it); the images are ":/icons/<n>.svg".
int MainImageResourceNumber(int index);
constexpr int kMainImageCount = 151;
