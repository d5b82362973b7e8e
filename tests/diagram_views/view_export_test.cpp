// Taking a structure sheet out of the program: pictures checked by their ink box and chosen
// pixels, the metafile read back by its records, the extension rule, and printing through the
// print dialog.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "diagram_views/export.h"
#include "platform/gui/resizing_windows.h"
#include "tests/emf_records.h"
#include "tests/file_bytes.h"
#include "tests/diagram_views/view_fixture.h"
#include "tests/util/scripted_runner.h"
#include "tests/util/screenshot.h"

namespace {

// The bounding box of every pixel that is not white.
QRect InkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (QColor(image.pixel(x, y)).lightness() < 200) box |= QRect(x, y, 1, 1);
  return box;
}

class ViewExport : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    SetMessageBoxRunner(&boxes);
  }
  void TearDown() override {
    SetMessageBoxRunner(nullptr);
    ViewFixture::TearDown();
  }
  ScriptedBoxes boxes;
};

TEST_F(ViewExport, PicturesCoverTheSymbolsWithTheirMargin) {
  const QRect area = view->RenderArea();
  QRect symbols;
  for (mr::canvas::Component* c : model.Children()) symbols |= c->Bounds();
  EXPECT_EQ(area, symbols.adjusted(-15, -15, 15, 15));
  for (const char* ext : {"jpg", "JPG", "Jpg"}) {
    SCOPED_TRACE(ext);
    const QString path = dir.filePath(QStringLiteral("sheet.") + QString::fromLatin1(ext));
    ASSERT_TRUE(ExportGraphic(view.get(), path));
    QImage image(path, "JPG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), area.size());  // magnification 100
    // Ink starts about the margin inside the picture and ends at least the margin before its end
    // (a label's box is wider than its letters).
    const QRect ink = InkBox(image);
    EXPECT_NEAR(ink.left(), 15, 3);
    EXPECT_NEAR(ink.top(), 15, 3);
    EXPECT_GE(image.width() - 1 - ink.right(), 13);
    EXPECT_LE(image.width() - 1 - ink.right(), 40);
    EXPECT_NEAR(image.height() - 1 - ink.bottom(), 15, 3);
    if (QString::fromLatin1(ext) == u"jpg") image.save(ScreenshotFile(QStringLiteral("ctl41_export")));
    // The body sensor's frame is there, the inside of its body is white.
    const QRect body = Block("BodySensor")->BodyRect().translated(-area.topLeft());
    EXPECT_LT(QColor(image.pixel(body.left(), body.center().y())).lightness(), 200);
    EXPECT_GT(QColor(image.pixel(body.center().x(), body.center().y() + 20)).lightness(), 240);
  }
  EXPECT_TRUE(boxes.texts.isEmpty());
}

// The metafile, read back record by record: its header (signature, version, size, record count,
// the frame of the drawing and the description), the drawing as one bitmap of the drawn size
// whose pixels are the drawing's, and the end record.
TEST_F(ViewExport, TheMetafileHoldsTheDrawingAndTheExtensionRuleHolds) {
  QImage drawn;
  ASSERT_TRUE(view->RenderImage(&drawn));
  const QString emf = dir.filePath(QStringLiteral("sheet.EMF"));
  ASSERT_TRUE(ExportGraphic(view.get(), emf));
  QFile f(emf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray b = f.readAll();
  auto le = [&](qsizetype at) { return mr::test::EmfWord(b, at); };
  ASSERT_NO_FATAL_FAILURE(mr::test::ExpectEmfHeader(b));
  const mr::test::EmfHeader header = mr::test::ReadEmfHeader(b);
  EXPECT_EQ(header.version, 0x00010000u);
  EXPECT_EQ(header.bounds[0], 0u);
  EXPECT_EQ(header.bounds[2], quint32(drawn.width() - 1));
  EXPECT_EQ(header.bounds[3], quint32(drawn.height() - 1));
  EXPECT_EQ(header.frame[2], quint32(drawn.width() * 2540 / 96 - 1));
  EXPECT_EQ(header.description, QStringLiteral("exported Merovan graphic") + QChar(0) + QChar(0));
  // The records, each by its type and size, up to the end record.
  QList<quint32> types;
  qsizetype bitmap = -1;
  for (qsizetype r = 0; r < b.size();) {
    const quint32 type = le(r), size = le(r + 4);
    ASSERT_GT(size, 0u);
    ASSERT_EQ(size % 4, 0u);
    types << type;
    if (type == 81) bitmap = r;
    r += size;
    ASSERT_LE(r, b.size());
  }
  EXPECT_EQ(types, (QList<quint32>{1, 81, 14}));
  EXPECT_EQ(header.records, quint32(types.size()));
  ASSERT_GE(bitmap, 0);
  const qsizetype info = bitmap + qsizetype(le(bitmap + 48)), bits = bitmap + qsizetype(le(bitmap + 56));
  const int width = int(le(info + 4)), height = int(le(info + 8));
  ASSERT_EQ(QSize(width, height), drawn.size());
  EXPECT_EQ(le(info + 12) >> 16, 32u);  // bits per pixel
  // Bottom-up rows of blue, green, red and a spare byte.
  auto pixel = [&](int x, int y) {
    const qsizetype p = bits + (qsizetype(height - 1 - y) * width + x) * 4;
    return QColor(quint8(b[p + 2]), quint8(b[p + 1]), quint8(b[p]));
  };
  const QRect body = Block("BodySensor")->BodyRect().translated(-view->RenderArea().topLeft());
  EXPECT_EQ(pixel(body.left(), body.center().y()).rgb(), QColor(drawn.pixel(body.left(), body.center().y())).rgb());
  EXPECT_LT(pixel(body.left(), body.center().y()).lightness(), 200);
  EXPECT_GT(pixel(body.center().x(), body.center().y() + 20).lightness(), 240);
  // The last three characters decide: "jpeg" is no format, a name ending in "tif" is one.
  EXPECT_FALSE(ExportGraphic(view.get(), dir.filePath(QStringLiteral("sheet.jpeg"))));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("sheet.jpeg"))));
  EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Unknown file format")});
  EXPECT_TRUE(ExportGraphic(view.get(), dir.filePath(QStringLiteral("motif"))));
  QFile motif(dir.filePath(QStringLiteral("motif")));
  ASSERT_TRUE(motif.open(QIODevice::ReadOnly));
  EXPECT_EQ(motif.read(4), QByteArray("II*\0", 4));
  EXPECT_EQ(ExportSheetPath(QStringLiteral("/D"), QStringLiteral("P"), QStringLiteral("Sheet1"), ExportExtensionOfFormat(1)),
            "/D/PSheet1.jpg");
  EXPECT_EQ(ExportExtensions(), (QStringList{"emf", "jpg", "tif", "tga"}));
}

// A viewport that cannot draw (no diagram in it) writes no file in any format and says so.
TEST_F(ViewExport, AViewportThatCannotDrawWritesNothingAndSaysSo) {
  VGraphicViewport empty;
  for (const QString& ext : ExportExtensions()) {
    SCOPED_TRACE(ext.toStdString());
    boxes.texts.clear();
    const QString path = dir.filePath(QStringLiteral("nothing.") + ext);
    EXPECT_EQ(WriteGraphic(&empty, path), -1);
    EXPECT_FALSE(ExportGraphic(&empty, path));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("The file ") + path + QStringLiteral(" could not be written.")});
    EXPECT_FALSE(QFile::exists(path));
  }
}

// TIFF and Targa pictures hold the diagram's pixels as the viewport draws them: read back by
// their headers, of the drawn size, the frame of a block dark and its inside white.
TEST_F(ViewExport, TiffAndTargaPicturesHoldTheDrawing) {
  QImage drawn;
  ASSERT_TRUE(view->RenderImage(&drawn));
  auto le = [](const QByteArray& b, int at, int size) {
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
    return v;
  };
  for (const char* name : {"sheet.tif", "sheet.TGA"}) {
    SCOPED_TRACE(name);
    const QString path = dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(ExportGraphic(view.get(), path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    int width = 0, height = 0, data = 0, pixelBytes = 0;
    bool bgr = false;
    if (QByteArray(name).endsWith("tif")) {
      ASSERT_EQ(b.left(4), QByteArray("II*\0", 4));
      const int ifd = int(le(b, 4, 4));
      const int entries = int(le(b, ifd, 2));
      for (int i = 0; i < entries; ++i) {
        const int e = ifd + 2 + i * 12;
        const quint32 tag = le(b, e, 2), value = le(b, e + 8, le(b, e + 2, 2) == 3 ? 2 : 4);
        if (tag == 256) width = int(value);
        if (tag == 257) height = int(value);
        if (tag == 273) data = int(value);
        if (tag == 259) {
          EXPECT_EQ(value, 1u);
        }
        if (tag == 277) {
          EXPECT_EQ(value, 3u);
        }
      }
      pixelBytes = 3;
    } else {
      EXPECT_EQ(int(b[2]), 2);
      EXPECT_EQ(quint8(b[16]), 32);
      width = int(le(b, 12, 2));
      height = int(le(b, 14, 2));
      data = 18;
      pixelBytes = 4;
      bgr = true;
    }
    ASSERT_EQ(QSize(width, height), drawn.size());
    ASSERT_EQ(b.size(), data + width * height * pixelBytes);
    auto pixel = [&](int x, int y) {
      const int at = data + (y * width + x) * pixelBytes;
      const int first = quint8(b[at]), third = quint8(b[at + 2]);
      return QColor(bgr ? third : first, quint8(b[at + 1]), bgr ? first : third);
    };
    const QRect area = view->RenderArea();
    const QRect body = Block("BodySensor")->BodyRect().translated(-area.topLeft());
    EXPECT_EQ(pixel(body.left(), body.center().y()).rgb(), QColor(drawn.pixel(body.left(), body.center().y())).rgb());
    EXPECT_LT(pixel(body.left(), body.center().y()).lightness(), 200);
    EXPECT_GT(pixel(body.center().x(), body.center().y() + 20).lightness(), 240);
  }
  EXPECT_TRUE(boxes.texts.isEmpty());
}

// A file that cannot be written is reported, whatever the format; nothing says success.
TEST_F(ViewExport, AFileThatCannotBeWrittenIsReported) {
  for (const char* ext : {"emf", "jpg", "tif", "tga"}) {
    SCOPED_TRACE(ext);
    boxes.texts.clear();
    const QString path = dir.filePath(QStringLiteral("missing/sheet.") + QLatin1String(ext));
    EXPECT_FALSE(ExportGraphic(view.get(), path));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("The file ") + path + QStringLiteral(" could not be written.")});
    EXPECT_EQ(WriteGraphic(view.get(), path), -1);
  }
}

// Every format replaces the file the path leads to by a staged file renamed over it, as every
// output: an earlier export's second name (a hard link) keeps what it held, and a link named as
// the output stays a link, its file replaced.
TEST_F(ViewExport, AnExportReplacesTheFileItsPathLeadsToAndNeverWritesThroughIt) {
  for (const char* ext : {"emf", "jpg", "tif", "tga"}) {
    SCOPED_TRACE(ext);
    const QString path = dir.filePath(QStringLiteral("earlier.") + QLatin1String(ext));
    const QString second = dir.filePath(QStringLiteral("second.") + QLatin1String(ext));
    const QString link = dir.filePath(QStringLiteral("link.") + QLatin1String(ext));
    mr::test::PutFileBytes(path, "earlier export");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
    ASSERT_TRUE(QFile::link(QFileInfo(path).fileName(), link));
    ASSERT_TRUE(ExportGraphic(view.get(), link));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(path).absoluteFilePath());
    EXPECT_NE(mr::test::FileBytes(path), "earlier export");
    EXPECT_EQ(mr::test::FileBytes(second), "earlier export");
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.mrtmp-*")}, QDir::Files | QDir::Hidden), QStringList());
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
}

// Sheet names read from a stored diagram go into the file names only when they are plain file
// names: nothing is written outside the chosen folder, and each refusal is named.
TEST_F(ViewExport, SheetNamesThatAreNoFileNamesAreRefused) {
  QTemporaryDir outer;
  const QString folder = outer.filePath(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const std::vector<std::pair<QString, VGraphicViewport*>> sheets = {
      {QStringLiteral("Sheet1"), view.get()},     {QStringLiteral("../../x"), view.get()},
      {QStringLiteral("a/b"), view.get()},        {QStringLiteral("back\\slash"), view.get()},
      {QStringLiteral("tab\there"), view.get()}};
  QStringList problems;
  EXPECT_EQ(ExportSheetFiles(sheets, folder, QStringLiteral("P"), QStringLiteral("emf"), &problems), 1);
  EXPECT_EQ(problems.join(u'|').toStdString(),
            "sheet <../../x>: its name cannot be a file name|sheet <a/b>: its name cannot be a file name|"
            "sheet <back\\slash>: its name cannot be a file name|sheet <tab\there>: its name cannot be a file name");
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"PSheet1.emf"});
  EXPECT_EQ(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"out"});
  // Without a prefix ".." is the folder above: refused.
  problems.clear();
  EXPECT_EQ(ExportSheetFiles({{QStringLiteral(".."), view.get()}}, folder, QString(), QStringLiteral("emf"), &problems), 0);
  EXPECT_EQ(problems, QStringList{"sheet <..>: its name cannot be a file name"});
  EXPECT_EQ(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"out"});
  // A folder that is not there: each file named.
  problems.clear();
  EXPECT_EQ(ExportSheetFiles({{QStringLiteral("Sheet1"), view.get()}}, folder + QStringLiteral("/none"), QString(),
                             QStringLiteral("tif"), &problems),
            0);
  EXPECT_EQ(problems, QStringList{folder + QStringLiteral("/none/Sheet1.tif: could not be written")});
  ReportSheetExportProblems(problems);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_EQ(boxes.texts[0], QStringLiteral("Not every sheet was exported:\n\n- ") + problems[0] + u'\n');
}

TEST_F(ViewExport, TheSaveDialogChoosesThePathAndCancelWritesNothing) {
  boxes.files.push_back({dir.filePath(QStringLiteral("chosen.emf"))});
  EXPECT_TRUE(ExportGraphicToFile(view.get()));
  ASSERT_EQ(boxes.dialogs.size(), 1u);
  EXPECT_EQ(boxes.dialogs[0].title, "Export graphic to file...");
  EXPECT_EQ(boxes.dialogs[0].filter,
            "Enhanced Metafile (*.emf);;JPEG Fileformat(*.jpg);;Tag Image File(*.tif);;Targa Image File(*.tga)");
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("chosen.emf"))));
  EXPECT_FALSE(ExportGraphicToFile(view.get()));  // cancelled
}

TEST_F(ViewExport, PrintingGoesThroughThePrintDialog) {
  QStringList seen;
  VModalDialogRunner previous = SetModalDialogRunner([&](QDialog* d) {
    seen << QString::fromLatin1(d->metaObject()->className());
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(PrintGraphic(view.get()));
  SetModalDialogRunner(std::move(previous));
  EXPECT_EQ(seen, QStringList{QStringLiteral("QPrintDialog")});
}

// A print into a file (the print dialog's "Print to File") is an output like any other: never a
// file that a workspace lists (the print is refused in a box and the file stays), written through
// a link onto the file it leads to (the link stays), and a new file is a whole PDF.
TEST_F(ViewExport, APrintIntoAFileIsAnOutputLikeAnyOther) {
  mr::test::PutFileBytes(dir.filePath(QStringLiteral("W.mcf")),
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MCF ARSCHEMA=\"431\"><NAME>W</NAME>"
                         "<FILEREF><ARXML ROOTITEM=\"PACKAGE\">Types.arxml</ARXML></FILEREF></MCF>\n");
  const QString types = dir.filePath(QStringLiteral("Types.arxml")), earlier = dir.filePath(QStringLiteral("earlier.pdf"));
  mr::test::PutFileBytes(types, "<AUTOSAR/>\n");
  mr::test::PutFileBytes(earlier, "earlier print");
  ASSERT_TRUE(QFile::link(QStringLiteral("earlier.pdf"), dir.filePath(QStringLiteral("link.pdf"))));
  struct Case {
    const char* file;
    bool printed;
  };
  for (const Case& c : {Case{"Types.arxml", false}, Case{"new.pdf", true}, Case{"link.pdf", true}}) {
    SCOPED_TRACE(c.file);
    const QString path = dir.filePath(QLatin1String(c.file));
    boxes.texts.clear();
    VModalDialogRunner previous = SetModalDialogRunner([&](QDialog* d) {
      auto* print = qobject_cast<QPrintDialog*>(d);
      if (!print) return int(QDialog::Rejected);
      print->printer()->setOutputFormat(QPrinter::PdfFormat);
      print->printer()->setOutputFileName(path);
      return int(QDialog::Accepted);
    });
    EXPECT_EQ(PrintGraphic(view.get()), c.printed);
    SetModalDialogRunner(std::move(previous));
    if (!c.printed) {
      ASSERT_EQ(boxes.texts.size(), 1);
      EXPECT_TRUE(boxes.texts.front().contains(QStringLiteral("it is a file of the workspace ") + dir.filePath(QStringLiteral("W.mcf"))))
          << boxes.texts.front().toStdString();
      EXPECT_EQ(mr::test::FileBytes(types), "<AUTOSAR/>\n");
    } else {
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
      EXPECT_TRUE(mr::test::FileBytes(path).startsWith("%PDF"));
    }
  }
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("link.pdf"))).isSymLink());
  EXPECT_TRUE(mr::test::FileBytes(earlier).startsWith("%PDF"));
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.mrtmp-*")}, QDir::Files | QDir::Hidden), QStringList());
}

// One print path serves the dialog, the direct print and the preview: the diagram on one page.
TEST_F(ViewExport, ThePrintPathDrawsTheDiagramOnAPageAndThePreviewShowsIt) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
  printer.setOutputFileName(pdf);
  ASSERT_TRUE(PrintGraphicOn(view.get(), &printer));
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("%PDF"));
  // A printer that cannot be drawn on is no print.
  QPrinter nowhere(QPrinter::HighResolution);
  nowhere.setOutputFormat(QPrinter::PdfFormat);
  nowhere.setOutputFileName(dir.filePath(QStringLiteral("missing/folder/out.pdf")));
  EXPECT_FALSE(PrintGraphicOn(view.get(), &nowhere));

  int pages = -1;
  VModalDialogRunner previous = SetModalDialogRunner([&](QDialog* d) {
    auto* preview = d->findChild<QPrintPreviewWidget*>();
    if (preview) {
      d->show();
      preview->updatePreview();
      QApplication::processEvents();
      pages = preview->pageCount();
    }
    d->hide();
    return int(QDialog::Rejected);
  });
  EXPECT_TRUE(PreviewGraphicPrint(view.get()));
  SetModalDialogRunner(std::move(previous));
  EXPECT_EQ(pages, 1);
}

}  // namespace
