#pragma once
// Pictures a test run keeps for a look by eye: set MR_SCREENSHOT_DIR to the folder that takes
// them. Without it nothing is written.
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>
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
