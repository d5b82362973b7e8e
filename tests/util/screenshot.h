#pragma once
// Pictures a test run keeps for a look by eye: set MR_SCREENSHOT_DIR to the folder that takes
// them. Without it KeepScreenshot writes nothing, and the pictures some tests always take go to a
// folder of the test program's own.
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

inline QString ScreenshotFolder() { return qEnvironmentVariable("MR_SCREENSHOT_DIR"); }
inline bool ScreenshotsWanted() { return !ScreenshotFolder().isEmpty(); }

// Saves the picture as "<name>.png" in the folder; false when none is wanted or it fails.
inline bool KeepScreenshot(const QImage& picture, const QString& name) {
  return ScreenshotsWanted() && picture.save(QDir(ScreenshotFolder()).filePath(name + QStringLiteral(".png")));
}
inline bool KeepScreenshot(const QPixmap& picture, const QString& name) {
  return KeepScreenshot(picture.toImage(), name);
}
inline bool KeepScreenshot(QWidget* widget, const QString& name) {
  return ScreenshotsWanted() && widget && KeepScreenshot(widget->grab(), name);
}

// The file for a picture a test always takes: "<name>.png" in MR_SCREENSHOT_DIR, else in a
// temporary folder of this test program, removed when it ends. Test programs running at once
// never write to one file.
inline QString ScreenshotFile(const QString& name) {
  if (ScreenshotsWanted()) return QDir(ScreenshotFolder()).filePath(name + QStringLiteral(".png"));
  static const QTemporaryDir own;
  return QDir(own.path()).filePath(name + QStringLiteral(".png"));
}
