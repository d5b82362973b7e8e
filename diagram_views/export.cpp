#include "diagram_views/export.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "app/output_target.h"
#include "app/workspace.h"
#include "diagram_views/emf_writer.h"
#include "diagram_views/viewport.h"
#include "platform/gui/resizing_windows.h"
#include "platform/xml/atomic_file.h"
#include "util/format.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"

namespace {

constexpr int kExportTitle = 16335;
constexpr int kUnknownFormat = 16336;
constexpr int kExportFilter = 16337;

// "Name (*.x)|*.x|Other (*.y)|*.y|" as the Qt filter "Name (*.x);;Other (*.y)".
QString QtFilterOf(const QString& table) {
  const QStringList parts = table.split(u'|', Qt::SkipEmptyParts);
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
  return filters.join(QStringLiteral(";;"));
}

constexpr int kFileNotWritten = 62575;   // "The file %s could not be written."
constexpr int kSheetsNotWritten = 62576;  // "Not every sheet was exported:\n\n%s"
constexpr int kNotWrittenLine = 62577;    // "%s: could not be written"
constexpr int kBadSheetName = 62578;      // "sheet <%s>: its name cannot be a file name"

// A sheet name from a stored diagram as a file name: no folder parts, no "." or "..", nothing a
// file name cannot hold.
bool IsPlainFileName(const QString& name) {
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  for (const QChar c : name)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}

// The raster formats without a Qt writer, written here: the picture's pixels uncompressed.
void PutLe16(QByteArray* out, quint32 v) {
  out->append(char(v & 0xFF));
  out->append(char((v >> 8) & 0xFF));
}
void PutLe32(QByteArray* out, quint32 v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

// Targa: true colour, 32 bits per pixel with 8 alpha bits, rows from the top.
QByteArray TargaBytes(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  QByteArray out;
  out.reserve(18 + image.width() * image.height() * 4);
  out.append(char(0)).append(char(0)).append(char(2));  // no id, no colour map, true colour
  out.append(5, char(0));                                 // colour map specification
  PutLe16(&out, 0);
  PutLe16(&out, 0);
  PutLe16(&out, quint32(image.width()));
  PutLe16(&out, quint32(image.height()));
  out.append(char(32)).append(char(0x28));  // depth; top-left origin, 8 alpha bits
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      out.append(char(qBlue(row[x]))).append(char(qGreen(row[x]))).append(char(qRed(row[x]))).append(char(qAlpha(row[x])));
    }
  }
  return out;
}

// TIFF (little-endian baseline): one strip of 8-bit RGB, uncompressed, at 96 pixels per inch.
QByteArray TiffBytes(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB888);
  const quint32 w = quint32(image.width()), h = quint32(image.height());
  constexpr quint32 kEntries = 13, kIfd = 8, kBits = kIfd + 2 + kEntries * 12 + 4, kXRes = kBits + 6,
                    kYRes = kXRes + 8, kData = kYRes + 8;
  enum : quint32 { kShort = 3, kLong = 4, kRational = 5 };
  QByteArray out("II*\0", 4);
  PutLe32(&out, kIfd);
  PutLe16(&out, kEntries);
  auto entry = [&](quint32 tag, quint32 type, quint32 count, quint32 value) {
    PutLe16(&out, tag);
    PutLe16(&out, type);
    PutLe32(&out, count);
    if (type == kShort && count == 1) {
      PutLe16(&out, value);
      PutLe16(&out, 0);
    } else {
      PutLe32(&out, value);
    }
  };
  entry(256, kLong, 1, w);              // width
  entry(257, kLong, 1, h);              // length
  entry(258, kShort, 3, kBits);         // bits per sample: 8, 8, 8
  entry(259, kShort, 1, 1);             // no compression
  entry(262, kShort, 1, 2);             // RGB
  entry(273, kLong, 1, kData);          // strip offset
  entry(277, kShort, 1, 3);             // samples per pixel
  entry(278, kLong, 1, h);              // rows per strip
  entry(279, kLong, 1, w * h * 3);      // strip bytes
  entry(282, kRational, 1, kXRes);      // x resolution
  entry(283, kRational, 1, kYRes);      // y resolution
  entry(284, kShort, 1, 1);             // one plane
  entry(296, kShort, 1, 2);             // per inch
  PutLe32(&out, 0);                     // no further directory
  for (int i = 0; i < 3; ++i) PutLe16(&out, 8);
  for (int i = 0; i < 2; ++i) {
    PutLe32(&out, 96);
    PutLe32(&out, 1);
  }
  for (int y = 0; y < image.height(); ++y)
    out.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(w) * 3);
  return out;
}

// Through a staged file renamed over the file the path leads to, as every output: the path is
// never opened for writing, so a kill or a full disk leaves the picture before, never half of one.
bool WriteRawPicture(const QByteArray& bytes, const QString& path) { return mr::xml::WriteFileAtomically(path, bytes); }

QByteArray JpegBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  return image.save(&buffer, "JPG", 95) ? bytes : QByteArray();
}

}  // namespace

QString RefusedExportTarget(const QString& path) {
  // A folder that is not there holds no file to protect: the writer then says it cannot write.
  if (!QFileInfo(path).absoluteDir().exists()) return {};
  const VWorkspace* ws = VWorkspace::Current();
  return RefusedWorkspaceTarget(path, ws && ws->IsOpen() ? ws->Path() : QString());
}

int WriteGraphic(VGraphicViewport* view, const QString& path, QString* refusal) {
  if (!view) return 0;
  const QString ext = path.right(3).toLower();
  if (!ExportExtensions().contains(ext)) return 0;
  if (const QString why = RefusedExportTarget(path); !why.isEmpty()) {
    if (refusal) *refusal = why;
    return -2;
  }
  // Every format is drawn by the viewport first: a diagram it cannot draw writes nothing and
  // says so.
  QImage image;
  if (!view->RenderImage(&image)) return -1;
  if (ext == u"emf") return WriteRawPicture(EnhancedMetafileBytes(image, ExportDescription()), path) ? 1 : -1;
  if (ext == u"jpg") {
    const QByteArray jpeg = JpegBytes(image);
    return !jpeg.isEmpty() && WriteRawPicture(jpeg, path) ? 1 : -1;
  }
  // A Targa picture holds at most 65535 pixels each way.
  if (ext == u"tga" && (image.width() > 0xFFFF || image.height() > 0xFFFF)) return -1;
  return WriteRawPicture(ext == u"tif" ? TiffBytes(image) : TargaBytes(image), path) ? 1 : -1;
}

int ExportSheetFiles(const std::vector<std::pair<QString, VGraphicViewport*>>& sheets, const QString& folder,
                     const QString& prefix, const QString& extension, QStringList* problems) {
  int written = 0;
  for (const auto& [sheet, view] : sheets) {
    if (!view) continue;
    // The names come from the stored diagram: one that is no plain file name would write
    // elsewhere than into the chosen folder.
    if (!IsPlainFileName(prefix + sheet)) {
      if (problems) *problems << FormatText(LoadResourceString(kBadSheetName), {sheet});
      continue;
    }
    const QString path = ExportSheetPath(folder, prefix, sheet, extension);
    QString refusal;
    const int r = WriteGraphic(view, path, &refusal);
    if (r == 1) ++written;
    else if (r == -2 && problems) *problems << refusal;
    else if (problems) *problems << FormatText(LoadResourceString(kNotWrittenLine), {QDir::toNativeSeparators(path)});
  }
  return written;
}

void ReportSheetExportProblems(const QStringList& problems) {
  if (problems.isEmpty()) return;
  ShowErrorMessage(kSheetsNotWritten, {QStringLiteral("- ") + problems.join(QStringLiteral("\n- ")) + u'\n'});
}

const QStringList& ExportExtensions() {
  // The patterns of the save dialog's filter: "*.svg" gives "svg".
  static const QStringList kExtensions = [] {
    QStringList out;
    const QStringList parts = LoadResourceString(kExportFilter).split(u'|', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < parts.size(); i += 2) out << parts[i].section(u'.', -1).toLower();
    return out;
  }();
  return kExtensions;
}

QString ExportExtensionOfFormat(int index) {
  return index >= 0 && index < ExportExtensions().size() ? ExportExtensions()[index] : QString();
}

QString ExportSheetPath(const QString& folder, const QString& prefix, const QString& sheet, const QString& extension) {
  return folder + u'/' + prefix + sheet + u'.' + extension;
}

QString ExportDescription() { return QStringLiteral("exported Merovan graphic"); }

bool ExportGraphic(VGraphicViewport* view, const QString& path) {
  if (!view) return false;
  QString refusal;
  switch (WriteGraphic(view, path, &refusal)) {
    case 1: return true;
    case 0: ShowErrorMessage(kUnknownFormat); return false;
    case -2: ShowErrorText(refusal); return false;
    default: ShowErrorMessage(kFileNotWritten, {QDir::toNativeSeparators(path)}); return false;
  }
}

bool ExportGraphicToFile(VGraphicViewport* view) {
  VFileDialogRequest request;
  request.mode = VFileDialogRequest::Mode::Save;
  request.title = LoadResourceString(kExportTitle);
  request.filter = QtFilterOf(LoadResourceString(kExportFilter));
  request.overwritePrompt = true;
  const std::optional<QStringList> chosen = RunFileDialog(request);
  if (!chosen || chosen->isEmpty()) return false;
  return ExportGraphic(view, chosen->front());
}

void CopyGraphicToClipboard(VGraphicViewport* view) {
  if (!view) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setPixmap(view->viewport()->grab());
}

bool PrintGraphicOn(VGraphicViewport* view, QPrinter* printer) {
  if (!view || !printer) return false;
  QPainter painter(printer);
  if (!painter.isActive()) return false;
  const QRect area = view->RenderArea();
  const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
  const double scale = std::min(page.width() / std::max(1, area.width()), page.height() / std::max(1, area.height()));
  view->RenderTo(&painter, QRectF(QPointF(0, 0), QSizeF(area.size()) * scale));
  return painter.end();
}

namespace {
void NameDocument(QPrinter& printer) { printer.setDocName(ExportDescription()); }

// The file a printer prints into (the print dialog's "Print to File"), empty for a printer.
QString PrintFile(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
}

// A print into a file is an output like any other: asked of the guard, printed into a staged
// file beside it, flushed and renamed over the file the name leads to.
bool PrintToFileOrSay(VGraphicViewport* view, QPrinter* printer, const QString& file) {
  if (const QString why = RefusedExportTarget(file); !why.isEmpty()) {
    ShowErrorText(why);
    return false;
  }
  mr::xml::StagedFile staged;
  QString error;
  bool printed = mr::xml::StageFile(file, "", 0, &staged, &error);
  if (printed) {
    printer->setOutputFileName(staged.temporary);
    printed = PrintGraphicOn(view, printer);
    printer->setOutputFileName(file);
    const int fd = ::open(QFile::encodeName(staged.temporary).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    printed = printed && fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (printed && mr::xml::CommitStaged(staged, &error)) return true;
    mr::xml::DiscardStaged(staged);
  }
  ShowErrorText(QStringLiteral("The diagram could not be printed into %1%2").arg(QDir::toNativeSeparators(file),
                                                                             error.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + error));
  return false;
}

// The print on a printer the user chose or the default one; a printer that cannot be drawn on
// (none installed, a file that cannot be written) is said, not taken for a print.
bool PrintOrSay(VGraphicViewport* view, QPrinter* printer) {
  if (const QString file = PrintFile(*printer); !file.isEmpty()) return PrintToFileOrSay(view, printer, file);
  if (PrintGraphicOn(view, printer)) return true;
  ShowErrorText(QStringLiteral("The diagram could not be printed: the printer cannot be used."));
  return false;
}
}  // namespace

bool PrintGraphic(VGraphicViewport* view) {
  if (!view) return false;
  QPrinter printer(QPrinter::HighResolution);
  NameDocument(printer);
  QPrintDialog dialog(&printer, view);
  if (RunModalDialog(&dialog) != QDialog::Accepted) return false;
  return PrintOrSay(view, &printer);
}

bool PrintGraphicDirect(VGraphicViewport* view) {
  if (!view) return false;
  QPrinter printer(QPrinter::HighResolution);
  NameDocument(printer);
  return PrintOrSay(view, &printer);
}

bool PreviewGraphicPrint(VGraphicViewport* view) {
  if (!view) return false;
  QPrinter printer(QPrinter::HighResolution);
  NameDocument(printer);
  QPrintPreviewDialog dialog(&printer, view);
  // The preview draws on a printer of its own; its print button hands over the printer chosen,
  // which may print into a file.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [view](QPrinter* p) {
    if (const QString file = PrintFile(*p); !file.isEmpty()) PrintToFileOrSay(view, p, file);
    else PrintGraphicOn(view, p);
  });
  RunModalDialog(&dialog);
  return true;
}
