#pragma once
// Taking a diagram out of the program: a sheet written as an enhanced metafile or as a JPEG,
// TIFF or Targa picture, the visible part copied to the clipboard, and printing through the print
// dialog. The format follows the last three characters of the path, compared without regard to
// case.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QPrinter;
class VGraphicViewport;

// The export formats in the order of the save dialog's filter and of the export-all dialog.
const QStringList& ExportExtensions();
// The format's extension ("emf", "jpg", "tif", "tga"); empty for another index.
QString ExportExtensionOfFormat(int index);
// "<folder>/<prefix><sheet>.<ext>".
QString ExportSheetPath(const QString& folder, const QString& prefix, const QString& sheet, const QString& extension);
// The text written as the metafiles' description.
QString ExportDescription();

// Why the path may not receive a picture (a file of the open workspace or of another workspace
// in its folder, a folder, a pipe ...), as the output guard of every program says it; empty
// when it may (also when its folder is not there: then no file is there to protect, and the
// writer says it cannot write).
QString RefusedExportTarget(const QString& path);
// Writes the view's diagram to the path: 1 written, 0 an extension of no format, -1 the diagram
// could not be drawn or the file could not be written, -2 the path is refused
// (RefusedExportTarget, its reason into `refusal`); nothing is written then.
int WriteGraphic(VGraphicViewport* view, const QString& path, QString* refusal = nullptr);
// WriteGraphic with its failures shown: false after the error box "Unknown file format", after
// the box naming the file that could not be written, or after the one with the refusal.
bool ExportGraphic(VGraphicViewport* view, const QString& path);
// Each (sheet name, view) into "<folder>/<prefix><sheet>.<ext>": the number written. A name
// that is no plain file name (folder parts, "..") is refused and nothing written for it; it and
// every file that could not be written are added to the problems.
int ExportSheetFiles(const std::vector<std::pair<QString, VGraphicViewport*>>& sheets, const QString& folder,
                     const QString& prefix, const QString& extension, QStringList* problems);
// One error box listing the problems of an export of sheets (none: nothing shown).
void ReportSheetExportProblems(const QStringList& problems);
// Asks for the path with the save dialog, then ExportGraphic; false when cancelled.
bool ExportGraphicToFile(VGraphicViewport* view);
// The visible part of the view, as shown, onto the clipboard.
void CopyGraphicToClipboard(VGraphicViewport* view);
// Printing. Every form draws through one print path: the diagram fitted to the printer's page.
// The print dialog (through the program's modal runner), then the print on OK; false when
// cancelled or when the printer could not be drawn on (which an error box says).
bool PrintGraphic(VGraphicViewport* view);
// The print on the default printer, without a dialog; false (with the error box) when it could
// not be drawn on.
bool PrintGraphicDirect(VGraphicViewport* view);
// The print preview dialog (through the modal runner) showing that print; printing from it
// prints it. False when nothing was shown.
bool PreviewGraphicPrint(VGraphicViewport* view);
// The print path: the diagram fitted to the printer's page; false when the printer could not
// be drawn on.
bool PrintGraphicOn(VGraphicViewport* view, QPrinter* printer);
