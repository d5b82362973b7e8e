// The report data file of an ECU project and of component types, written from fixtures as other
// tools write them, compared with golden files, and turned into HTML by the report runner.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "core/bo/port_queries.h"
#include "platform/xml/document.h"
#include "report_workspace.h"
#include "reporting/report_text.h"
#include "reporting/report_utils.h"
#include "reporting/report_writer.h"
#include "tests/file_bytes.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;

namespace {

class ReportWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(out_.isValid());
    html_ = out_.filePath("report_html");
    ASSERT_TRUE(QDir().mkpath(html_ + "/data") && QDir().mkpath(html_ + "/image"));
    // The pictures a report asks for, by file name (the drawing is tested with the dialog).
    SetComponentPictureDrawer([this](IElement*) {
      ++drawn_;
      return QByteArray("jpg");
    });
  }
  void TearDown() override { SetComponentPictureDrawer({}); }
  QString DataFile() const { return html_ + "/data/MerovanReporting.xml"; }
  // The writer's file, checked to be well-formed, and the HTML the runner makes of it.
  QByteArray Written(VReportingXmlWriter& w, QString* html) {
    QString error;
    EXPECT_TRUE(w.Save(&error)) << error.toStdString();
    const QByteArray data = mr::test::FileBytes(DataFile());
    mr::xml::XmlError parseError;
    EXPECT_FALSE(mr::xml::Document::ParseMemory(data, "data", &parseError).IsNull())
        << parseError.ToString().toStdString();
    QProcess runner;
    runner.start(QStringLiteral(MR_BINARY_DIR "/Reporting/rg"),
                 {QStringLiteral(MR_BINARY_DIR "/Reporting/designs/01_MerovanPNT_Report_AR4.xsl"),
                  out_.filePath("report.html"), DataFile()});
    EXPECT_TRUE(runner.waitForFinished(20000));
    EXPECT_EQ(runner.exitCode(), 0) << runner.readAllStandardError().toStdString();
    *html = QString::fromUtf8(mr::test::FileBytes(out_.filePath("report.html")));
    return data;
  }
  QTemporaryDir out_;
  QString html_;
  int drawn_ = 0;
};

TEST_F(ReportWriterTest, ComponentTypesWithTheirListsPortsAndRunnables) {
  ReportWorkspace ws;
  ASSERT_TRUE(ws.Open({"reporting/interfaces.arxml", "reporting/components.arxml", "reporting/notes.arxml",
                       "reporting/bad_name.arxml"}));
  VReportingXmlWriterAR4 w("report", DataFile(), html_ + "/image");
  for (const char* path : {"/Swcs/Body/Ctrl", "/Swcs/Notes/Notes", "/Swcs/Notes/BodyComp", "/Foreign/../../Evil Name"}) {
    ComPtr<IElement> type = ws.Find(QString::fromLatin1(path));
    if (!type) {
      // A name that is no short name cannot be found by path: take it by kind.
      ComPtr<mr::objsrv::IElement> found;
      ASSERT_EQ(ws.t.Root()->FindByTypeAndName(mr::objsrv::kind::kComponentType, "../../Evil Name", &found), S_OK) << path;
      type = found;
    }
    ASSERT_TRUE(type) << path;
    w.WriteComponentTypeEntry(type.Get(), false);
  }
  QString html;
  const QByteArray data = Written(w, &html);
  EXPECT_EQ(data, GoldenReportData("component_types", data));
  // The user's markup stays text; the writer's anchors are links; other schemes are not.
  EXPECT_FALSE(html.contains(u"<script", Qt::CaseInsensitive));
  EXPECT_TRUE(html.contains(u"&lt;script&gt;alert(1)&lt;/script&gt;"));
  EXPECT_TRUE(html.contains(u"<A href=\"http://www.example.com/docs\">www.example.com/docs</A>")) << html.toStdString();
  EXPECT_TRUE(html.contains(u"<A href=\"mailto:dev@example.com\">dev@example.com</A>"));
  EXPECT_FALSE(html.contains(u"href=\"file:"));
  EXPECT_FALSE(html.contains(u"href=\"javascript:"));
  // Pictures only for the atomic and composition types with short names, inside the folder, one
  // for each type however often the report shows it.
  EXPECT_EQ(drawn_, 3);
  EXPECT_EQ(QDir(html_ + "/image").entryList(QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList{"BodyComp.jpg", "Ctrl.jpg", "Notes.jpg"}));
}

TEST_F(ReportWriterTest, EcuProjectWithItsCompositionAndPrototypes) {
  ReportWorkspace ws;
  ASSERT_TRUE(ws.Open({"ecu_editors/types.arxml", "ecu_editors/swcs.arxml", "ecu_editors/system.arxml"}));
  ComPtr<IElement> project;
  ASSERT_EQ(ws.t.Root()->FindByTypeAndName(mr::objsrv::kind::kEcuProject, "BodyProject", &project), S_OK);
  VReportingXmlWriterAR4 w("report", DataFile(), html_ + "/image");
  w.WriteEcuProjectEntry(project.Get());
  QString html;
  const QByteArray data = Written(w, &html);
  EXPECT_EQ(data, GoldenReportData("ecu_project", data));
  EXPECT_TRUE(html.contains(u"ECU Project BodyProject"));
}

// Two ECU projects over one composition, whose delegation port the seat project maps onto the
// mode: the seat ECU sends it on the seat bus only, the body ECU on the body bus first. Each
// project's report names the channel, frame and PDU of its own ECU.
TEST_F(ReportWriterTest, EachEcuProjectReportsTheChannelOfItsOwnEcu) {
  namespace kind = mr::objsrv::kind;
  using mr::objsrv::Prop;
  ReportWorkspace ws;
  ASSERT_TRUE(ws.Open({"communication/network.arxml", "communication/system.arxml", "communication/seat_project.arxml"}));
  ComPtr<IElement> port, mapping;
  ASSERT_EQ(ws.Find(u"/Body/Ecu/BodyEcu"_qs)->CreateChild(kind::kPortPrototype, u"ModeOut"_qs, 0, &port), S_OK);
  ASSERT_EQ(port->SetReference(Prop::PortInterface, ws.Find(u"/Body/Interfaces/SeatStatus"_qs).Get()), S_OK);
  ComPtr<IElement> connector, composition = ws.Find(u"/Body/Ecu/BodyEcu"_qs);
  ASSERT_EQ(CreateConnector(composition.Get(), composition.Get(), ws.Find(u"/Body/Swcs/SeatCtrl/StatusOut"_qs).Get(),
                            ws.Find(u"/Body/Ecu/BodyEcu/Seat"_qs).Get(), port.Get(), nullptr, &connector),
            S_OK);
  for (const char* project : {"/Seat/SeatProject", "/Body/Ecu/BodyProject"}) {
    ComPtr<IElement> p = ws.Find(QString::fromLatin1(project));
    ASSERT_EQ(p->CreateChild(kind::kDataElementInstance, QString(), 0, &mapping), S_OK);
    ASSERT_EQ(mapping->SetReference(Prop::ContextComposition, p.Get()), S_OK);
    ASSERT_EQ(mapping->SetReference(Prop::AccessedPort, port.Get()), S_OK);
    ASSERT_EQ(mapping->SetReference(Prop::AccessedElement, ws.Find(u"/Body/Interfaces/SeatStatus/Mode"_qs).Get()), S_OK);
    ASSERT_EQ(mapping->SetReference(Prop::MappedSignal, ws.Find(u"/Body/Signals/Mode"_qs).Get()), S_OK);
  }
  const struct {
    const char* project;
    const char* row;
  } cases[] = {
      {"/Seat/SeatProject", "Channel=\"SeatLin\" Frame=\"SeatFrame\" PDU=\"BodyStatusPdu\""},
      {"/Body/Ecu/BodyProject", "Channel=\"BodyCan\" Frame=\"BodyStatusFrame\" PDU=\"BodyStatusPdu\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.project);
    VReportingXmlWriterAR4 w("report", DataFile(), html_ + "/image");
    w.WriteEcuProjectEntry(ws.Find(QString::fromLatin1(c.project)).Get());
    QString html;
    const QByteArray data = Written(w, &html);
    const qsizetype at = data.indexOf("<DelegationPort ");
    ASSERT_GE(at, 0) << data.toStdString();
    const QByteArray row = data.mid(at, data.indexOf('>', at) - at);
    EXPECT_TRUE(row.contains(c.row)) << row.toStdString();
  }
}

TEST_F(ReportWriterTest, ComponentTypesOfAnotherToolsFiles) {
  ReportWorkspace ws;
  ASSERT_TRUE(ws.Open({"component_types/types.arxml", "component_types/components.arxml"}));
  ComPtr<mr::objsrv::ICollection> types;
  ASSERT_EQ(ws.t.Root()->GetElementsOfKind(mr::objsrv::kind::kComponentType, &types), S_OK);
  int n = 0;
  types->GetCount(&n);
  ASSERT_GE(n, 2);
  VReportingXmlWriterAR4 w("report", DataFile(), html_ + "/image");
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> type;
    ASSERT_EQ(types->GetItem(i, &type), S_OK);
    w.WriteComponentTypeEntry(type.Get(), false);
  }
  QString html;
  const QByteArray data = Written(w, &html);
  EXPECT_EQ(data, GoldenReportData("component_types_files", data));
}

// A record holding a record (whose own record is named, not walked) and a union with a scaled
// member: one entry per member and compu scale, the scaling of each level, the union member's
// ranges from its type and from the element's own constraint.
TEST_F(ReportWriterTest, RecordAndUnionElementsWithTheirInnerLevelAndScales) {
  ReportWorkspace ws;
  ASSERT_TRUE(ws.Open({"reporting/records.arxml"}));
  ComPtr<IElement> type = ws.Find("/Rec/Recorder");
  ASSERT_TRUE(type);
  VReportingXmlWriterAR4 w("report", DataFile(), html_ + "/image");
  w.WriteComponentTypeEntry(type.Get(), false);
  QString html;
  const QByteArray data = Written(w, &html);
  EXPECT_EQ(data, GoldenReportData("records", data));
  const QString text = QString::fromUtf8(data);
  const auto count = [&](const char* needle) { return text.count(QLatin1String(needle)); };
  // speed, then inner's three elements ("deep" a record named only): four record entries.
  EXPECT_EQ(count("RecElShortName=\"speed\""), 1);
  EXPECT_EQ(count("RecElShortName=\"inner\""), 3);
  EXPECT_EQ(count("RecEl_Inner_01_ShortName=\"deep\" RecEl_Inner_01_Scaling=\"\""), 1);
  EXPECT_EQ(count("RecEl_Inner_01_DTOccurr=\"Record\""), 1);
  EXPECT_EQ(count("RecElScaling=\"Factor: 0.5, Offset: -40, Unit: km/h\" RecElScaledRange=\"[0, 255[\""), 1);
  EXPECT_EQ(count("RecEl_Inner_01_Scaling=\"Factor: 0.5, Offset: -40, Unit: km/h\" RecEl_Inner_01_ScaledRange=\"[0, 255[\""), 1);
  EXPECT_EQ(count("RecEl_Inner_01_DEPTRange=\"\""), 3);
  // The union: the scaled member's compu scale, its type range (internal wins) and the element's
  // physical limits; the plain member without scales.
  EXPECT_EQ(count("UnionEl_ShortName=\"speed\""), 1);
  EXPECT_EQ(count("UnionEl_DTRange=\"internal [0, 240]\" UnionEl_DEPTRange=\"physical limited [0, 100[\" UnionEl_CountOfCScl=\"1\""), 1);
  EXPECT_EQ(count("UnionEl_ShortName=\"flag\""), 1);
  EXPECT_EQ(count("UnionEl_InitVal=\"3\""), 2);
  EXPECT_EQ(count("UnionEl_CSclDirection=\"IntToPhys\""), 1);
  // The inter-runnable variable's scaling.
  EXPECT_EQ(count("Scaling=\"Factor: 0.5, Offset: -40, Unit: km/h\""), 3);
}

TEST(ReportText, LinksEscapesAndSections) {
  HyperlinkPatternSet patterns;
  struct Case {
    const char* text;
    const char* markup;
  };
  const Case cases[] = {
      {"", ""},
      {"plain\r\nline", "plain\r<BR/>line"},
      {"see http://www.a.com/x", "see <A href=\"http://www.a.com/x\">www.a.com/x</A>"},
      {"see http:www.a.com", "see <A href=\"http://www.a.com\">www.a.com</A>"},
      {"go www.b.org now", "go <A href=\"http://www.b.org\">www.b.org</A> now"},
      {"ftp://f.example.com/pub", "<A href=\"ftp://f.example.com/pub\">f.example.com/pub</A>"},
      {"news:comp.lang", "<A href=\"news:comp.lang\">comp.lang</A>"},
      {"HTTP://x.com stays", "HTTP://x.com stays"},
      {"telnet://host.example.com file://a/b.txt", "telnet://host.example.com file://a/b.txt"},
      {"<b onclick=\"x\">&amp;", "&lt;b onclick=&quot;x&quot;&gt;&amp;amp;"},
      {"http://a.com/<script>", "<A href=\"http://a.com/\">a.com/</A>&lt;script&gt;"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MarkUpHyperlinks(patterns, QString::fromUtf8(c.text)).toStdString(), std::string(c.markup)) << c.text;
  // A "]]>" of the composed markup is split over two sections and reads back whole.
  mr::xml::Document doc = mr::xml::Document::Create("r");
  AddMarkupElement("D", "a]]>b]]>", doc.Root());
  AddTextElement(patterns, "E", QString(), doc.Root());
  const QByteArray bytes = doc.ToBytes();
  EXPECT_TRUE(bytes.contains("<![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]>")) << bytes.toStdString();
  mr::xml::Document back = mr::xml::Document::ParseMemory(bytes, "back");
  ASSERT_FALSE(back.IsNull());
  EXPECT_EQ(back.Root().FirstChildElement("D").Text(), "a]]>b]]>");
  EXPECT_TRUE(back.Root().FirstChildElement("E").IsNull());
}

TEST(ReportText, PictureNamesAreShortNames) {
  for (const char* ok : {"A", "Ctrl_1", "x234567890"}) EXPECT_TRUE(IsPictureName(ok)) << ok;
  for (const char* bad : {"", "1A", "../x", "a/b", "a b", "a.jpg", "A-B"}) EXPECT_FALSE(IsPictureName(bad)) << bad;
  EXPECT_FALSE(IsPictureName(QString(129, u'a')));
}

}  // namespace
