// The report as a person reads it, made as users make it ("Generate Report" through the scripted
// modal runner) on the demo workspace, a showcase-like wiper controller and an ECU project of 60
// component prototypes: the page is well-formed, every picture and link of it resolves, every
// port of a type is in the type's picture, and what it prints is in words, once per element and
// never a sentence cut off where a value is missing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <functional>
#include <vector>

#include "core/object/data_manager.h"
#include "platform/gui/resizing_windows.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/schemas.h"
#include "platform/objsrv/roles.h"
#include "report_workspace.h"
#include "reporting/report_dialog.h"
#include "reporting/report_picture.h"
#include "reporting/report_utils.h"
#include "reporting/report_writer.h"
#include "tests/schema_check.h"
#include "tests/util/scripted_runner.h"
#include "tests/file_bytes.h"

using mr::com::ComPtr;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;

namespace {

// The tags of the page balance: every element the page opens it closes, in order (the empty
// elements of HTML excepted). The first fault, or empty.
QString TagFault(const QString& html) {
  static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)[^>]*?(/?)>"));
  static const QStringList empty = {"meta", "br", "img", "hr", "input", "link", "col", "area", "base", "param"};
  QString body = html;
  body.remove(QRegularExpression(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption));
  body.remove(QRegularExpression(QStringLiteral("<!DOCTYPE[^>]*>"), QRegularExpression::CaseInsensitiveOption));
  body.remove(QRegularExpression(QStringLiteral("<style[^>]*>.*?</style>"),
                                 QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption));
  QStringList open;
  for (auto it = tag.globalMatch(body); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString name = m.captured(2).toLower();
    if (empty.contains(name) || !m.captured(3).isEmpty()) continue;
    if (m.captured(1).isEmpty()) {
      open << name;
      continue;
    }
    if (open.isEmpty() || open.last() != name)
      return QStringLiteral("</%1> closes <%2> at %3").arg(name, open.isEmpty() ? QString() : open.last()).arg(m.capturedStart());
    open.removeLast();
  }
  return open.isEmpty() ? QString() : QStringLiteral("<%1> is not closed").arg(open.last());
}

// The texts of the page's elements of that tag, tags and entities of their content dropped.
QStringList Texts(const QString& html, const char* element) {
  QStringList out;
  const QRegularExpression cell(QStringLiteral("<%1[^>]*>(.*?)</%1>").arg(QLatin1String(element)),
                                QRegularExpression::DotMatchesEverythingOption);
  for (auto it = cell.globalMatch(html); it.hasNext();) {
    QString text = it.next().captured(1);
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out << text.simplified();
  }
  return out;
}

void EnsureReportPageTestApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_reporting";
  static char* argv[] = {name, nullptr};
  static QTemporaryDir home;
  QStandardPaths::setTestModeEnabled(true);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
  new QApplication(argc, argv);
}

class ReportPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureReportPageTestApp();
    VReportUtils::SetReportingFolder(QStringLiteral(MR_BINARY_DIR "/Reporting"));
    SetComponentPictureDrawer(DrawComponentPicture);
  }
  void TearDown() override {
    SetModalDialogRunner({});
    GetDataManager()->ClearModel();
    VReportUtils::SetReportingFolder({});
    SetComponentPictureDrawer({});
  }
  // Opens the workspace file in the report workspace's object server (with the reader set up,
  // as ReportWorkspace::Open does, so that a case run alone opens as in its suite).
  static bool OpenMcf(ReportWorkspace& w, const QString& mcf) {
    mr::objsrv::InitObjectServer();
    mr::imex::InitImex();
    return w.t.Root()->Open(mcf, QString(), 0) == S_OK;
  }
  // A workspace of the files (absolute paths, copied into its folder).
  static bool OpenFiles(ReportWorkspace& w, const QStringList& files) {
    const QString mcf = w.dir.filePath(QStringLiteral("W.mcf"));
    mr::imex::McfFile m = mr::imex::NewMcf(mcf, *mr::imex::SchemaByCode(32), QString());
    for (const QString& source : files) {
      const QString name = QFileInfo(source).fileName();
      if (!QFile::exists(w.dir.filePath(name)) && !QFile::copy(source, w.dir.filePath(name))) return false;
      QFile::setPermissions(w.dir.filePath(name), QFile::ReadOwner | QFile::WriteOwner);
      mr::imex::McfFileRef r;
      r.arxml = name;
      r.rootItem = QStringLiteral("PACKAGE");
      m.fileRefs.push_back(r);
    }
    QString err;
    return mr::imex::SaveMcfFile(m, mcf, &err) && OpenMcf(w, mcf);
  }
  // "Generate" with the output path typed in; the dialog's result.
  int Generate(ComPtr<ICollection> selection, const QString& output) {
    VReportSettingsDialog dialog(std::move(selection));
    SetModalDialogRunner([&](QDialog* d) {
      d->setResult(0);
      d->show();
      QApplication::processEvents();
      if (d == &dialog) {
        dialog.findChild<QLineEdit*>(QString::number(VReportSettingsDialog::kOutputFile))->setText(output);
        dialog.OnGenerate();
      }
      const int r = d->result();
      d->hide();
      return r == 0 ? kModalCancel : r;
    });
    return dialog.DoModal();
  }
  // "Generate" on the elements of the workspace (the program's model from then on), into a file
  // of the name in a folder of the test's own: the report's path, empty unless the dialog ended
  // with OK.
  QString GenerateOn(ReportWorkspace& w, const std::vector<ComPtr<IElement>>& elements, const char* name) {
    GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(w.t.Root()));
    ComPtr<ICollection> selection;
    EXPECT_EQ(w.t.Root()->CreateCollection(&selection), S_OK);
    if (!selection) return {};
    for (const ComPtr<IElement>& e : elements) EXPECT_EQ(selection->Add(e.Get()), S_OK);
    const QString report = out_.filePath(QLatin1String(name));
    return Generate(selection, report) == IDOK ? report : QString();
  }
  // The component types of the selection, and those of an ECU project's composition.
  static std::vector<ComPtr<IElement>> ComponentTypes(ReportWorkspace& w) {
    std::vector<ComPtr<IElement>> out;
    ComPtr<ICollection> types;
    if (FAILED(w.t.Root()->GetElementsOfKind(mr::objsrv::kind::kComponentType, &types)) || !types) return out;
    int n = 0;
    types->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> e;
      if (SUCCEEDED(types->GetItem(i, &e)) && e) out.push_back(e);
    }
    return out;
  }

  // Every check of a page; the report folder is kept for a look when screenshots are asked for.
  void CheckPage(ReportWorkspace& w, const QString& report, const char* keepAs) {
    const QString html = QString::fromUtf8(mr::test::FileBytes(report));
    ASSERT_FALSE(html.isEmpty());
    EXPECT_EQ(TagFault(html), QString());
    const QDir folder = QFileInfo(report).dir();
    // Every picture is there and draws.
    static const QRegularExpression img(QStringLiteral("<img [^>]*src=\"([^\"]*)\""));
    for (auto it = img.globalMatch(html); it.hasNext();) {
      const QString src = it.next().captured(1);
      EXPECT_FALSE(QImage(folder.filePath(src)).isNull()) << "a broken picture: " << src.toStdString();
    }
    // Every link within the page has its target; a link to a file names one that is there.
    static const QRegularExpression href(QStringLiteral("<a [^>]*href=\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
    for (auto it = href.globalMatch(html); it.hasNext();) {
      const QString target = it.next().captured(1);
      if (target.startsWith(u"http:") || target.startsWith(u"https:") || target.startsWith(u"mailto:")) continue;
      const bool resolves = target.startsWith(u'#') ? html.contains(QStringLiteral("id=\"%1\"").arg(target.mid(1))) ||
                                                          html.contains(QStringLiteral("name=\"%1\"").arg(target.mid(1)))
                                                    : QFileInfo::exists(folder.filePath(target));
      EXPECT_TRUE(resolves) << "a link to nothing: " << target.toStdString();
    }
    // Values and headings in words: no name of the data file stands as text.
    const QStringList cells = Texts(html, "td") + Texts(html, "th") + Texts(html, "li") + Texts(html, "h4") + Texts(html, "h5");
    for (const char* name : {"CountOfCompScl", "CSclDirection", "CSclElIndex", "CSclElSymbol", "RxFilter",
                             "PeriodicalTrigger", "InitTrigger", "IntToPhys", "EcuSwComposition", "RecEl", "UnionEl", "True", "False"})
      for (const QString& c : cells) EXPECT_FALSE(c.contains(QLatin1String(name))) << name << " in \"" << c.toStdString() << '"';
    // Nothing printed that has no value: no separators or units alone, no sentence ending where
    // its value would stand.
    for (const QString& c : cells) {
      EXPECT_FALSE(c == "," || c == "s" || c == "-" || c == "---" || c == "- - -") << '"' << c.toStdString() << '"';
      for (const char* cut : {"Triggered on", "Triggered periodically each", "of data element", "Access to", ":"})
        EXPECT_FALSE(c.endsWith(QLatin1String(cut))) << '"' << c.toStdString() << '"';
    }
    // Each runnable and each data element once in the section of its component type or port.
    for (const QString& section : html.split(QStringLiteral("<h2"))) {
      const QStringList headings = Texts(section, "h4");
      for (const QString& h : headings) {
        if (!h.startsWith(u"Runnable ")) continue;
        EXPECT_EQ(headings.count(h), 1) << h.toStdString();
      }
      for (const QString& port : section.split(QStringLiteral("<h4>Port "))) {
        const QStringList inPort = Texts(port, "h4");
        for (const QString& h : inPort) {
          if (!h.startsWith(u"Data Element ")) continue;
          EXPECT_EQ(inPort.count(h), 1) << h.toStdString();
        }
      }
    }
    // Every port of a type in its picture.
    for (const ComPtr<IElement>& type : ComponentTypes(w)) {
      QString name;
      type->GetShortName(&name);
      if (!html.contains(QStringLiteral("alt=\"%1\"").arg(name))) continue;  // not in the report
      ComPtr<ICollection> ports;
      ASSERT_EQ(type->GetChildrenOfKind(mr::objsrv::kind::kPortPrototype, &ports), S_OK);
      int n = 0;
      ports->GetCount(&n);
      const QStringList drawn = ComponentPicturePorts(type.Get());
      for (int i = 1; i <= n; ++i) {
        ComPtr<IElement> port;
        QString portName;
        ASSERT_EQ(ports->GetItem(i, &port), S_OK);
        port->GetShortName(&portName);
        EXPECT_TRUE(drawn.contains(portName)) << name.toStdString() << ": " << portName.toStdString() << " not in "
                                              << drawn.join(u',').toStdString();
      }
    }
    if (qEnvironmentVariableIsSet("MR_SCREENSHOT_DIR")) {
      const QDir keep(QDir(qEnvironmentVariable("MR_SCREENSHOT_DIR")).filePath(QString::fromLatin1(keepAs)));
      keep.mkpath(QStringLiteral("."));
      QFile::copy(report, keep.filePath(QStringLiteral("report.html")));
      const QString images = QFileInfo(report).completeBaseName() + QStringLiteral("_html/image");
      keep.mkpath(images);
      for (const QString& f : QDir(folder.filePath(images)).entryList(QDir::Files))
        QFile::copy(folder.filePath(images + u'/' + f), keep.filePath(images + u'/' + f));
    }
  }

  ScriptedRunner boxes;
  QTemporaryDir out_;
};

TEST_F(ReportPageTest, TheShowcaseComponentTypes) {
  ReportWorkspace w;
  ASSERT_TRUE(w.Open({"reporting/showcase.arxml"}));
  const QString report = GenerateOn(
      w, {w.Find("/Swcs/Controller"), w.Find("/Swcs/Parameters"), w.Find("/Swcs/Wiper"), w.Find("/Swcs/Showcase")},
      "report.html");
  ASSERT_FALSE(report.isEmpty()) << boxes.Firsts().toStdString();
  CheckPage(w, report, "showcase");
  const QString html = QString::fromUtf8(mr::test::FileBytes(report));
  // The calibration ports are drawn; the parameter component is no empty box.
  for (const char* port : {"TemperatureRPP", "CurrentPPP", "ControllerParamsRPP", "DtRPP"})
    EXPECT_TRUE(ComponentPicturePorts(w.Find("/Swcs/Controller").Get()).contains(QLatin1String(port))) << port;
  EXPECT_EQ(ComponentPicturePorts(w.Find("/Swcs/Parameters").Get()).size(), 4);
  // The cyclic runnable once, with its trigger and its accesses in sentences.
  const QStringList items = Texts(html, "li");
  EXPECT_TRUE(items.contains("Triggered periodically each 10msec")) << items.join(" | ").toStdString();
  EXPECT_TRUE(items.contains("Triggered on Init")) << items.join(" | ").toStdString();
  EXPECT_TRUE(items.contains("Runs in exclusive area ModeLock")) << items.join(" | ").toStdString();
  // Once for the type, once for its prototype in the composition.
  EXPECT_EQ(Texts(html, "h4").count("Runnable Wiper_Cyclic"), 2);
  // The mode element once per port, its three scales in one table.
  const int modes = int(Texts(html, "h4").count("Data Element Mode"));
  EXPECT_GE(modes, 2) << Texts(html, "h4").join(" | ").toStdString();
  for (const char* symbol : {"WIPER_OFF", "WIPER_SLOW", "WIPER_FAST"}) EXPECT_EQ(Texts(html, "td").count(symbol), modes) << symbol;
  EXPECT_TRUE(Texts(html, "td").contains("Internal to physical"));
  // A delegation port names its component prototype once.
  const QString delegation = html.mid(html.indexOf(QStringLiteral("<h4>Delegation Port TemperatureRPP")));
  const QString first = delegation.left(delegation.indexOf(QStringLiteral("</table>")));
  EXPECT_EQ(Texts(first, "td").count("CPT_Controller") + Texts(first, "td").count("Showcase.CPT_Controller"), 1)
      << first.toStdString();
}

// Names that are also words of the report's data (a component type "PeriodicalTrigger", a port
// "True", a data element "False", a type "ADT", an interface "InitTrigger", a runnable
// "IntToPhys") print as they stand, each where the element is named; only kinds and coded values
// are spelled out.
TEST_F(ReportPageTest, NamesThatAreWordsOfTheDataPrintAsTheyStand) {
  ReportWorkspace w;
  ASSERT_EQ(mr::test::SchemaFindings(QStringLiteral(MR_TEST_DATA "/arxml/reporting/word_names.arxml")), QStringList());
  ASSERT_TRUE(w.Open({"reporting/word_names.arxml"}));
  const QString report = GenerateOn(w, {w.Find("/Words/PeriodicalTrigger")}, "words.html");
  ASSERT_FALSE(report.isEmpty()) << boxes.Firsts().toStdString();
  const QString html = QString::fromUtf8(mr::test::FileBytes(report));
  // Each where the element is named: the type in the contents, its heading and name, the port's
  // row and heading, the data element with its type, the runnable.
  const QStringList headings = Texts(html, "h2") + Texts(html, "h3") + Texts(html, "h4"), cells = Texts(html, "td");
  EXPECT_TRUE(Texts(html, "li").contains(QStringLiteral("PeriodicalTrigger (Application component type)")))
      << Texts(html, "li").join(" | ").toStdString();
  for (const char* heading : {"PeriodicalTrigger", "Port PeriodicalTrigger.True", "Data Element False", "Runnable IntToPhys"})
    EXPECT_TRUE(headings.contains(QLatin1String(heading))) << heading << " in " << headings.join(" | ").toStdString();
  for (const char* cell : {"PeriodicalTrigger", "True", "PeriodicalTrigger.True", "InitTrigger", "ADT"})
    EXPECT_TRUE(cells.contains(QLatin1String(cell))) << cell << " in " << cells.join(" | ").toStdString();
  // The words of those names nowhere but where a kind or value is meant.
  for (const char* word : {"Periodic", "Yes", "Application data type", "Internal to physical"})
    EXPECT_FALSE((cells + headings).contains(QLatin1String(word)))
        << word << " in " << (headings + cells).join(" | ").toStdString();
}

// A record data element has a row per record element and inner element, a union one per member:
// each is shown with its own values.
TEST_F(ReportPageTest, RecordAndUnionElementsShowEachOfTheirElements) {
  ReportWorkspace w;
  ASSERT_TRUE(w.Open({"reporting/records.arxml"}));
  const QString report = GenerateOn(w, {w.Find("/Rec/Recorder")}, "records.html");
  ASSERT_FALSE(report.isEmpty()) << boxes.Firsts().toStdString();
  CheckPage(w, report, "records");
  const QStringList parts = Texts(QString::fromUtf8(mr::test::FileBytes(report)), "h5");
  for (const char* part : {"Record element speed", "Record element inner.deep", "Record element inner.on",
                           "Record element inner.v", "Union member flag", "Union member speed"})
    EXPECT_TRUE(parts.contains(QLatin1String(part))) << part << " in " << parts.join(" | ").toStdString();
}

TEST_F(ReportPageTest, TheDemoWorkspace) {
  ReportWorkspace w;
  const QDir src(QStringLiteral(MR_SOURCE_DIR "/samples"));
  for (const QString& f : src.entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(src.filePath(f), w.dir.filePath(f)));
  ASSERT_TRUE(OpenMcf(w, w.dir.filePath(QStringLiteral("Demo.mcf"))));
  const QString report = GenerateOn(w, ComponentTypes(w), "demo.html");
  ASSERT_FALSE(report.isEmpty()) << boxes.Firsts().toStdString();
  CheckPage(w, report, "demo");
}

// An ECU project whose ECU composition holds 60 component prototypes.
TEST_F(ReportPageTest, AnEcuProjectOfSixtyPrototypes) {
  ReportWorkspace w;
  QByteArray system = mr::test::FileBytes(QStringLiteral(MR_TEST_DATA "/arxml/ecu_editors/system.arxml"));
  QByteArray more;
  for (int i = 1; i <= 58; ++i)
    more += "<SW-COMPONENT-PROTOTYPE><SHORT-NAME>Seat" + QByteArray::number(i) +
            "</SHORT-NAME><TYPE-TREF DEST=\"APPLICATION-SW-COMPONENT-TYPE\">/Body/Swcs/SeatCtrl</TYPE-TREF>"
            "</SW-COMPONENT-PROTOTYPE>\n";
  const qsizetype at = system.indexOf("<COMPONENTS>");
  ASSERT_GE(at, 0);
  system.insert(at + qsizetype(strlen("<COMPONENTS>")), "\n" + more);
  QTemporaryDir files;
  QFile f(files.filePath(QStringLiteral("system.arxml")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(system);
  f.close();
  ASSERT_TRUE(OpenFiles(w, {QStringLiteral(MR_TEST_DATA "/arxml/ecu_editors/types.arxml"),
                            QStringLiteral(MR_TEST_DATA "/arxml/ecu_editors/swcs.arxml"), f.fileName()}));
  ComPtr<IElement> project;
  ASSERT_EQ(w.t.Root()->FindByTypeAndName(mr::objsrv::kind::kEcuProject, "BodyProject", &project), S_OK);
  const QString report = GenerateOn(w, {project}, "ecu.html");
  ASSERT_FALSE(report.isEmpty()) << boxes.Firsts().toStdString();
  CheckPage(w, report, "ecu60");
  const QString html = QString::fromUtf8(mr::test::FileBytes(report));
  EXPECT_TRUE(html.contains(u"ECU Project BodyProject"));
  EXPECT_GE(html.count(QStringLiteral("BodyProject.BodyEcu.Seat")), 60) << "every prototype is listed";
}

}  // namespace
