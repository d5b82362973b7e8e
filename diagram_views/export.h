#pragma once
// Taking a diagram out of the program: a sheet written as a picture (PNG, JPEG, BMP) or as a
// vector file (SVG, PDF, which stand in for the metafile of other platforms), the visible part
// copied to the clipboard, and printing through the print dialog. The format follows the last
// three characters of the path, compared without regard to case.
#include <QString>
#include <QStringList>

class VGraphicViewport;

// The export formats in the order of the save dialog's filter and of the export-all dialog.
const QStringList& ExportExtensions();
// The format's extension ("svg", "jpg", "png", "bmp", "pdf"); empty for another index.
QString ExportExtensionOfFormat(int index);
// "<folder>/<prefix><sheet>.<ext>".
QString ExportSheetPath(const QString& folder, const QString& prefix, const QString& sheet, const QString& extension);
// The text written as the vector files' description.
QString ExportDescription();

// Writes the view's diagram to the path. False, after the error box "Unknown file format", for
// any other extension; true when a writer was found (a picture that cannot be drawn writes
// nothing).
bool ExportGraphic(VGraphicViewport* view, const QString& path);
// Asks for the path with the save dialog, then ExportGraphic; false when cancelled.
bool ExportGraphicToFile(VGraphicViewport* view);
// The visible part of the view, as shown, onto the clipboard.
void CopyGraphicToClipboard(VGraphicViewport* view);
// The print dialog (through the program's modal runner); on OK the diagram is printed fitted to
// the page. False when cancelled.
bool PrintGraphic(VGraphicViewport* view);
