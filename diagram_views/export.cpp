#include "diagram_views/export.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSvgGenerator>

#include "diagram_views/viewport.h"
#include "platform/gui/resizing_windows.h"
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

bool WriteVector(VGraphicViewport* view, const QString& path, bool pdf) {
  const QRect area = view->RenderArea();
  if (area.isEmpty()) return false;
  if (pdf) {
    QPdfWriter writer(path);
    writer.setTitle(ExportDescription());
    writer.setCreator(ExportDescription());
    writer.setResolution(96);
    writer.setPageSize(QPageSize(QSizeF(area.size()) * 25.4 / 96.0, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    if (!painter.isActive()) return false;
    view->RenderTo(&painter, QRectF(QPointF(0, 0), QSizeF(area.size())));
    return true;
  }
  QSvgGenerator svg;
  svg.setFileName(path);
  svg.setTitle(ExportDescription());
  svg.setDescription(ExportDescription());
  svg.setSize(area.size());
  svg.setViewBox(QRect(QPoint(0, 0), area.size()));
  QPainter painter(&svg);
  if (!painter.isActive()) return false;
  view->RenderTo(&painter, QRectF(QPointF(0, 0), QSizeF(area.size())));
  return true;
}

}  // namespace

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
  const QString ext = path.right(3).toLower();
  if (ext == u"svg" || ext == u"pdf") {
    WriteVector(view, path, ext == u"pdf");
    return true;
  }
  if (ext == u"jpg" || ext == u"png" || ext == u"bmp") {
    QImage image;
    if (view->RenderImage(&image)) {
      const char* format = ext == u"jpg" ? "JPG" : ext == u"png" ? "PNG" : "BMP";
      image.save(path, format, ext == u"jpg" ? 95 : -1);
    }
    return true;
  }
  ShowErrorMessage(kUnknownFormat);
  return false;
}

bool ExportGraphicToFile(VGraphicViewport* view) {
  VFileDialogRequest request;
  request.mode = VFileDialogRequest::Mode::Save;
  request.title = LoadResourceString(kExportTitle);
  request.filter = QtFilterOf(LoadResourceString(kExportFilter));
  request.overwritePrompt = true;
  VIMessageBoxRunner* runner = GetMessageBoxRunner();
  if (!runner) return false;
  const std::optional<QStringList> chosen = runner->FileDialog(request);
  if (!chosen || chosen->isEmpty()) return false;
  return ExportGraphic(view, chosen->front());
}

void CopyGraphicToClipboard(VGraphicViewport* view) {
  if (!view) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setPixmap(view->viewport()->grab());
}

bool PrintGraphic(VGraphicViewport* view) {
  if (!view) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(ExportDescription());
  QPrintDialog dialog(&printer, view);
  if (RunModalDialog(&dialog) != QDialog::Accepted) return false;
  QPainter painter(&printer);
  if (!painter.isActive()) return false;
  const QRect area = view->RenderArea();
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  const double scale = std::min(page.width() / std::max(1, area.width()), page.height() / std::max(1, area.height()));
  view->RenderTo(&painter, QRectF(QPointF(0, 0), QSizeF(area.size()) * scale));
  return true;
}
