// A changed file keeps the form its writer gave it: only what changed is written anew, in the
// form of its neighbours; everything else keeps its bytes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include "platform/com/comerror.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_export.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/properties.h"
#include "platform/objsrv/roles.h"
#include "platform/xml/arschema.h"
#include "tests/schema_check.h"
#include "tests/file_bytes.h"

using namespace mr::imex;
using mr::objsrv::Model;

namespace {

// A workspace (of release 4.3.0) listing one file with the given content.
struct FormWorkspace {
  QTemporaryDir dir;
  QString mcf, file;
  explicit FormWorkspace(const QByteArray& content, const QString& name = QStringLiteral("Vehicle.arxml")) {
    mcf = dir.filePath(QStringLiteral("W.mcf"));
    file = dir.filePath(name);
    mr::test::PutFileBytes(file, content);
    McfFile m = NewMcf(mcf, *SchemaByCode(32), QString());
    McfFileRef r;
    r.arxml = name;
    r.rootItem = QStringLiteral("PACKAGE");
    m.fileRefs.push_back(r);
    QString err;
    EXPECT_TRUE(SaveMcfFile(m, mcf, &err)) << err.toStdString();
  }
};

QByteArray FormFixture(const char* name) {
  return mr::test::FileBytes(QStringLiteral(MR_TEST_DATA "/arxml/form/") + QString::fromUtf8(name));
}

class FileFormSave : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { InitImex(); }
  mr::com::ComPtr<Model> model = Model::Create();
  mr::com::ComPtr<mr::objsrv::IElement> Find(const char* path) {
    mr::com::ComPtr<mr::objsrv::IElement> e;
    model->FindByPath(QString::fromUtf8(path), &e);
    return e;
  }
};

QByteArray Replaced(QByteArray s, const char* from, const char* to) { return s.replace(from, to); }

// One change gives a file that differs from the original only in that change, in every form;
// a second save in the same session too; a save without change writes nothing.
TEST_P(FileFormSave, SaveAfterAChangeLeavesEveryOtherByte) {
  const QByteArray original = FormFixture(GetParam());
  ASSERT_FALSE(original.isEmpty());
  FormWorkspace ws(original);
  ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK);
  EXPECT_EQ(mr::test::FileBytes(ws.file), original);

  auto yaw = Find("/Interfaces/iVehicleData/Yaw");
  ASSERT_TRUE(yaw);
  ASSERT_EQ(yaw->SetShortName(QStringLiteral("YawRate")), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const QByteArray once = Replaced(original, ">Yaw<", ">YawRate<");
  EXPECT_EQ(mr::test::FileBytes(ws.file).toStdString(), once.toStdString());

  auto type = Find("/Types/Speed_T");
  ASSERT_TRUE(type);
  ASSERT_EQ(type->SetShortName(QStringLiteral("Velocity_T")), S_OK);  // renames the two references too
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK);
  EXPECT_EQ(mr::test::FileBytes(ws.file).toStdString(), Replaced(once, "Speed_T<", "Velocity_T<").toStdString());
}

// What a save adds is written in the file's form: its indentation, line ends and empty-element
// form; every line of the original stays, in order.
TEST_P(FileFormSave, AddedElementsFollowTheirNeighbours) {
  const QByteArray original = FormFixture(GetParam());
  FormWorkspace ws(original);
  ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  auto iface = Find("/Interfaces/iVehicleData");
  ASSERT_TRUE(iface);
  mr::com::ComPtr<mr::objsrv::IElement> added;
  ASSERT_EQ(iface->CreateChild(mr::objsrv::kind::kDataElement, QStringLiteral("Roll"), -1, &added), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  auto type = Find("/Types/Speed_T");
  ASSERT_EQ(type->SetProperty(mr::objsrv::Prop::Description, QStringLiteral("Speed over ground")), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const QByteArray saved = mr::test::FileBytes(ws.file);
  ASSERT_TRUE(saved.contains("<SHORT-NAME>Roll</SHORT-NAME>")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("AUTOSAR_4-2-1.xsd"));  // its own release, not the workspace's

  const QList<QByteArray> before = mr::test::LinesWithEnds(original), after = mr::test::LinesWithEnds(saved);
  qsizetype at = 0;
  for (const QByteArray& line : before.size() > 2 ? before : QList<QByteArray>()) {
    while (at < after.size() && after[at] != line) ++at;
    EXPECT_LT(at, after.size()) << "original line lost or changed: " << line.toStdString();
  }
  const bool crlf = original.contains("\r\n"), tabs = original.contains("\n\t");
  for (const QByteArray& line : after) {
    if (line.endsWith('\n')) { EXPECT_EQ(line.endsWith("\r\n"), crlf) << line.toStdString(); }
    if (tabs) { EXPECT_FALSE(line.startsWith(' ')) << line.toStdString(); }
    if (original.contains(" />")) { EXPECT_FALSE(line.contains("\"/>")) << line.toStdString(); }
  }
  if (!original.contains('\n')) { EXPECT_FALSE(saved.contains('\n')); }  // compact stays compact
  EXPECT_LT(saved.size(), original.size() + 600);

  // The new description carries its language; the file passes the content model.
  mr::xml::DocTree t;
  const ReadResult r = ReadArxmlMemory(saved.constData(), static_cast<std::size_t>(saved.size()), ws.file, t);
  ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
  EXPECT_TRUE(saved.contains("L=\"FOR-ALL\">Speed over ground</L-2>")) << saved.toStdString();
  for (const QString& i : mr::test::SchemaFindings(t, r.version->bit)) ADD_FAILURE() << i.toStdString();
}

// A compact file keeps its form where an element goes: deleting the last element of a package
// or of a list takes out its bytes and nothing else (the end tags after it stay on their line).
// The file as some tools write it: a line break after the declaration only, no comments.
TEST(FileFormDelete, TheLastElementOfACompactListTakesOnlyItsBytes) {
  InitImex();
  QByteArray compact = FormFixture("compact.arxml");
  compact = Replaced(Replaced(Replaced(compact, "?><AUTOSAR", "?>\n<AUTOSAR"), "<!-- vehicle data, as the other tool keeps it -->", ""),
                     "<!-- yaw follows -->", "") + "\n";
  struct Case {
    const char* path;
    const char* begin;  // the start of the element's bytes: the last of the tag in the file
    const char* end;
    const char* after;  // what follows it
  };
  for (const Case& c : {Case{"/Interfaces/iVehicleData", "<SENDER-RECEIVER-INTERFACE ", "</SENDER-RECEIVER-INTERFACE>",
                             "</ELEMENTS></AR-PACKAGE>"},
                        Case{"/Interfaces/iVehicleData/Yaw", "<VARIABLE-DATA-PROTOTYPE ", "</VARIABLE-DATA-PROTOTYPE>",
                             "</DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>"}}) {
    SCOPED_TRACE(c.path);
    const QByteArray end = c.end;
    const qsizetype from = compact.lastIndexOf(c.begin), to = compact.lastIndexOf(end) + end.size();
    ASSERT_GT(from, 0);
    ASSERT_TRUE(compact.mid(to).startsWith(c.after));
    FormWorkspace ws(compact);
    mr::com::ComPtr<Model> model = Model::Create();
    ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    mr::com::ComPtr<mr::objsrv::IElement> e;
    ASSERT_EQ(model->FindByPath(QString::fromUtf8(c.path), &e), S_OK);
    ASSERT_EQ(e->Delete(), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    EXPECT_EQ(mr::test::FileBytes(ws.file).toStdString(), (compact.left(from) + compact.mid(to)).toStdString());
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, FileFormSave,
                         ::testing::Values("tabs_crlf.arxml", "spaces4.arxml", "flat_lines.arxml", "compact.arxml"));

// A file changed on disk since it was read is not spliced from: the save writes the model in the
// file's form and loses nothing of the model.
TEST(FileFormSource, FileChangedOnDiskIsWrittenWholeInItsForm) {
  InitImex();
  mr::com::ComPtr<Model> model = Model::Create();
  const QByteArray original = FormFixture("tabs_crlf.arxml");
  FormWorkspace ws(original);
  ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK);
  mr::test::PutFileBytes(ws.file, Replaced(original, "Speed &amp;", "Other &amp;"));
  mr::com::ComPtr<mr::objsrv::IElement> yaw;
  model->FindByPath(QStringLiteral("/Interfaces/iVehicleData/Yaw"), &yaw);
  ASSERT_TRUE(yaw);
  ASSERT_EQ(yaw->SetShortName(QStringLiteral("YawRate")), S_OK);
  // A save refuses to write over the other program's change; the text it would write (a save as
  // elsewhere) is the whole tree in the file's form.
  EXPECT_NE(mr::test::SaveChecked(model), S_OK);
  EXPECT_EQ(mr::test::FileBytes(ws.file), Replaced(original, "Speed &amp;", "Other &amp;"));
  int doc = 0;
  while (doc < model->DocumentCount() && QFileInfo(model->DocumentPath(doc)) != QFileInfo(ws.file)) ++doc;
  ASSERT_LT(doc, model->DocumentCount());
  const std::string text = DocumentText(model->Document(doc), nullptr, model->DocumentPath(doc));
  const QByteArray saved = QByteArray::fromStdString(text);
  EXPECT_TRUE(saved.contains(">Speed &amp; yaw&#13;of the vehicle<")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("\r\n\t\t<AR-PACKAGE UUID=")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("<SW-DATA-DEF-PROPS />"));
  EXPECT_TRUE(saved.contains(">YawRate<"));
}

// Deep content grows no faster than its depth: a file of special data groups nested 244 deep, as
// another tool indents it, saved after a change stays within twice its size.
TEST(FileFormSource, DeepFileSavedWithinTwiceItsSize) {
  InitImex();
  for (const char* indent : {"\t", "", " "}) {
    QByteArray s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
                   "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 "
                   "AUTOSAR_00046.xsd\">\n<AR-PACKAGES>\n<AR-PACKAGE>\n<SHORT-NAME>P</SHORT-NAME>\n<ADMIN-DATA>\n<SDGS>\n";
    const int depth = 244;
    for (int copy = 0; copy < 20; ++copy) {
      for (int i = 0; i < depth; ++i) s += QByteArray(indent).repeated(i) + "<SDG GID=\"g\">\n";
      for (int i = depth - 1; i >= 0; --i) s += QByteArray(indent).repeated(i) + "</SDG>\n";
    }
    s += "</SDGS>\n</ADMIN-DATA>\n</AR-PACKAGE>\n</AR-PACKAGES>\n</AUTOSAR>\n";
    mr::com::ComPtr<Model> model = Model::Create();
    FormWorkspace ws(s, QStringLiteral("DataTypes.arxml"));
    ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    mr::com::ComPtr<mr::objsrv::IElement> p;
    model->FindByPath(QStringLiteral("/P"), &p);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->SetShortName(QStringLiteral("Q")), S_OK);
    ASSERT_EQ(mr::test::SaveChecked(model), S_OK);
    const QByteArray saved = mr::test::FileBytes(ws.file);
    EXPECT_TRUE(saved.contains("<SHORT-NAME>Q</SHORT-NAME>"));
    EXPECT_LE(saved.size(), 2 * s.size()) << "indent \"" << indent << '"';
    // Written whole (the source gone), the form still bounds it.
    mr::xml::DocTree t;
    ASSERT_TRUE(ReadArxmlMemory(s.constData(), static_cast<std::size_t>(s.size()), ws.file, t).ok);
    EXPECT_LE(WriteArxmlInItsForm(t, QString()).size(), 2 * static_cast<std::size_t>(s.size())) << "indent \"" << indent << '"';
    // An export of it is written in its form too.
    const std::vector<const mr::xml::DocTree*> docs{&t};
    const ExportResult ex = ExportElements(docs, static_cast<const QSet<mr::xml::NameId>*>(nullptr), *SchemaByCode(32));
    const QString exported = ws.dir.filePath(QStringLiteral("Exported.arxml"));
    QString err;
    ASSERT_TRUE(SaveArxmlFile(*ex.tree, exported, &err)) << err.toStdString();
    EXPECT_LE(QFileInfo(exported).size(), 2 * s.size()) << "indent \"" << indent << '"';
  }
}

// An export that writes the elements from the documents read writes the bytes of one that copies
// them first: the whole workspace, by kind, and a kind with what it refers to; over two files as
// other tools write them (tabs and CRLF, UUIDs, comments, admin data on the root and on a
// package, a package in both files, `<X />`), the first file's form.
TEST(FileFormSource, ABorrowingExportWritesWhatACopyingOneWrites) {
  const QByteArray first =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- made by hand -->\r\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 "
      "AUTOSAR_4-3-0.xsd\">\r\n\t<ADMIN-DATA><SDGS><SDG GID=\"tool\"><SD GID=\"v\">1</SD></SDG></SDGS></ADMIN-DATA>\r\n"
      "\t<AR-PACKAGES>\r\n\t\t<AR-PACKAGE UUID=\"5b6e8c2a-1f0d-4c1e-9a51-6d3f2c0b7e11\">\r\n\t\t\t<SHORT-NAME>Types</SHORT-NAME>\r\n"
      "\t\t\t<ADMIN-DATA><SDGS><SDG GID=\"g\"><SDG GID=\"h\"><SD>deep &amp; more</SD></SDG></SDG></SDGS></ADMIN-DATA>\r\n"
      "\t\t\t<ELEMENTS>\r\n\t\t\t\t<!-- the base -->\r\n\t\t\t\t<SW-BASE-TYPE UUID=\"0c1d2e3f-4a5b-4c6d-8e7f-901a2b3c4d5e\">"
      "<SHORT-NAME>u8</SHORT-NAME><CATEGORY>FIXED_LENGTH</CATEGORY></SW-BASE-TYPE>\r\n"
      "\t\t\t\t<IMPLEMENTATION-DATA-TYPE>\r\n\t\t\t\t\t<SHORT-NAME>Speed</SHORT-NAME>\r\n\t\t\t\t\t<SW-DATA-DEF-PROPS>"
      "<SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL><BASE-TYPE-REF DEST=\"SW-BASE-TYPE\">/Types/u8</BASE-TYPE-REF>"
      "</SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>\r\n\t\t\t\t</IMPLEMENTATION-DATA-TYPE>\r\n"
      "\t\t\t</ELEMENTS>\r\n\t\t</AR-PACKAGE>\r\n\t</AR-PACKAGES>\r\n</AUTOSAR>\r\n";
  const QByteArray second =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 "
      "AUTOSAR_4-3-0.xsd\">\n  <AR-PACKAGES>\n"
      "    <AR-PACKAGE>\n      <SHORT-NAME>Types</SHORT-NAME>\n      <ELEMENTS>\n        <SW-BASE-TYPE><SHORT-NAME>u16</SHORT-NAME></SW-BASE-TYPE>\n"
      "      </ELEMENTS>\n      <AR-PACKAGES>\n        <AR-PACKAGE><SHORT-NAME>Ifs</SHORT-NAME><ELEMENTS>\n"
      "          <SENDER-RECEIVER-INTERFACE><SHORT-NAME>SpeedIf</SHORT-NAME><DATA-ELEMENTS><VARIABLE-DATA-PROTOTYPE>"
      "<SHORT-NAME>v</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/Speed</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>"
      "</DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>\n          <CLIENT-SERVER-INTERFACE><SHORT-NAME>Empty</SHORT-NAME><OPERATIONS /></CLIENT-SERVER-INTERFACE>\n"
      "        </ELEMENTS></AR-PACKAGE>\n      </AR-PACKAGES>\n    </AR-PACKAGE>\n  </AR-PACKAGES>\n</AUTOSAR>\n";
  mr::xml::DocTree a, b;
  ASSERT_TRUE(ReadArxmlMemory(first.constData(), static_cast<std::size_t>(first.size()), QStringLiteral("A.arxml"), a).ok);
  ASSERT_TRUE(ReadArxmlMemory(second.constData(), static_cast<std::size_t>(second.size()), QStringLiteral("B.arxml"), b).ok);
  const std::vector<const mr::xml::DocTree*> docs{&a, &b};
  QSet<mr::xml::NameId> interfaces;
  ASSERT_TRUE(KindTags(QStringLiteral("PortInterface"), &interfaces));
  const struct {
    const char* what;
    std::function<ExportResult(ExportHold)> run;
    const char* holds;
  } cases[] = {
      {"everything", [&](ExportHold h) { return ExportElements(docs, nullptr, *SchemaByCode(32), h); }, "deep &amp; more"},
      {"the interfaces", [&](ExportHold h) { return ExportElements(docs, &interfaces, *SchemaByCode(32), h); }, "SpeedIf"},
      {"the interfaces with what they use",
       [&](ExportHold h) { return ExportElements(docs, WithReferencedElements(docs, interfaces), *SchemaByCode(32), h); },
       "<SHORT-NAME>u8</SHORT-NAME>"},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ExportResult copied = c.run(ExportHold::kCopy), borrowed = c.run(ExportHold::kBorrow);
    EXPECT_TRUE(copied.standIns.empty());
    EXPECT_FALSE(borrowed.standIns.empty());
    EXPECT_EQ(borrowed.elements, copied.elements);
    QString err;
    const QString one = dir.filePath(QStringLiteral("copied.arxml")), other = dir.filePath(QStringLiteral("borrowed.arxml"));
    ASSERT_TRUE(SaveExport(copied, one, &err)) << err.toStdString();
    ASSERT_TRUE(SaveExport(borrowed, other, &err)) << err.toStdString();
    const QByteArray bytes = mr::test::FileBytes(other);
    EXPECT_EQ(bytes, mr::test::FileBytes(one));
    EXPECT_TRUE(bytes.contains(c.holds)) << bytes.toStdString();
    EXPECT_EQ(QString::fromUtf8(bytes).toStdString(), WriteArxmlInItsForm(*copied.tree, QString()));
  }
}

// Special data nested `depth` deep on one line, as a tool that writes its own data writes it.
QByteArray DeepSpecialData(const QByteArray& gid, int depth) {
  QByteArray open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<SDG GID=\"" + gid + QByteArray::number(i) + "\">";
    close += "</SDG>";
  }
  return "<ADMIN-DATA><SDGS>" + open + "<SD GID=\"v\">" + gid + "</SD>" + close + "</SDGS></ADMIN-DATA>";
}

// An export writes what its documents hold unchanged as their files hold it: deep special data
// on one line stays on one line, not indented anew level by level; what was edited since the
// read is written anew, and a file that no longer holds what was read is not copied from.
TEST(FileFormSource, AnExportKeepsTheSourceFormOfUnchangedDeepContent) {
  const QByteArray deepA = DeepSpecialData("a", 120), deepB = DeepSpecialData("b", 120);
  const QByteArray typeA = "<SW-BASE-TYPE UUID=\"0c1d2e3f-4a5b-4c6d-8e7f-901a2b3c4d51\"><SHORT-NAME>u8</SHORT-NAME>"
                           "<CATEGORY>FIXED_LENGTH</CATEGORY>" + deepA + "</SW-BASE-TYPE>";
  const QByteArray typeB = "<SW-BASE-TYPE UUID=\"0c1d2e3f-4a5b-4c6d-8e7f-901a2b3c4d52\"><SHORT-NAME>u16</SHORT-NAME>"
                           "<CATEGORY>FIXED_LENGTH</CATEGORY>" + deepB + "</SW-BASE-TYPE>";
  const QByteArray source =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- written by another tool -->\r\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 "
      "AUTOSAR_4-3-0.xsd\">\r\n\t<AR-PACKAGES>\r\n\t\t<AR-PACKAGE UUID=\"0c1d2e3f-4a5b-4c6d-8e7f-901a2b3c4d50\">\r\n"
      "\t\t\t<SHORT-NAME>Types</SHORT-NAME>\r\n\t\t\t<ELEMENTS>\r\n\t\t\t\t" + typeA + "\r\n\t\t\t\t" + typeB +
      "\r\n\t\t\t</ELEMENTS>\r\n\t\t</AR-PACKAGE>\r\n\t</AR-PACKAGES>\r\n</AUTOSAR>\r\n";
  enum class Write { kCopySaved, kBorrowSaved, kCopyText };
  enum class State { kUnchanged, kEditedInMemory, kFileChangedSince };
  const struct {
    const char* what;
    Write write;
    State state;
  } cases[] = {
      {"copied, unchanged", Write::kCopySaved, State::kUnchanged},
      {"borrowed, unchanged", Write::kBorrowSaved, State::kUnchanged},
      {"as text, unchanged", Write::kCopyText, State::kUnchanged},
      {"copied, one element edited", Write::kCopySaved, State::kEditedInMemory},
      {"borrowed, one element edited", Write::kBorrowSaved, State::kEditedInMemory},
      {"as text, one element edited", Write::kCopyText, State::kEditedInMemory},
      {"copied, the file changed since", Write::kCopySaved, State::kFileChangedSince},
      {"borrowed, the file changed since", Write::kBorrowSaved, State::kFileChangedSince},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Types.arxml")), out = dir.filePath(QStringLiteral("Export.arxml"));
    mr::test::PutFileBytes(file, source);
    mr::xml::DocTree tree;
    ASSERT_TRUE(ReadArxmlFile(file, tree).ok);
    if (c.state == State::kEditedInMemory) {
      // The innermost value of the second type.
      mr::xml::NodeId n = tree.Root();
      for (const char* tag : {"AR-PACKAGES", "AR-PACKAGE", "ELEMENTS"}) n = tree.FirstChildElement(n, mr::xml::Names::Intern(tag));
      n = tree.NextSiblingElement(tree.FirstChildElement(n));
      const mr::xml::NameId sd = mr::xml::Names::Intern("SD");
      for (std::vector<mr::xml::NodeId> open{n}; !open.empty();) {
        n = open.back();
        open.pop_back();
        if (tree.Tag(n) == sd) break;
        for (mr::xml::NodeId k = tree.FirstChildElement(n); k != mr::xml::kNoNode; k = tree.NextSiblingElement(k)) open.push_back(k);
      }
      ASSERT_EQ(tree.TagName(n), "SD");
      tree.SetElementText(n, std::string("edited"));
    }
    if (c.state == State::kFileChangedSince) mr::test::PutFileBytes(file, QByteArray(source).replace(">a</SD>", ">x</SD>"));
    ExportResult r = ExportElements({&tree}, nullptr, *SchemaByCode(32), c.write == Write::kBorrowSaved ? ExportHold::kBorrow : ExportHold::kCopy);
    NameExportSources(r, {{file, &tree}});
    if (c.write == Write::kCopyText) {
      const std::string text = WriteExport(r);
      mr::test::PutFileBytes(out, QByteArray::fromStdString(text));
    } else {
      QString err;
      ASSERT_TRUE(SaveExport(r, out, &err)) << err.toStdString();
    }
    const QByteArray bytes = mr::test::FileBytes(out);
    const QStringList findings = mr::test::SchemaFindings(out, SchemaByCode(32)->Mask());
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    // Read again, the export holds what the tree holds.
    mr::xml::DocTree again;
    ASSERT_TRUE(ReadArxmlMemory(bytes.constData(), static_cast<std::size_t>(bytes.size()), out, again).ok);
    EXPECT_TRUE(WriteArxml(again) == WriteArxml(*ExportElements({&tree}, nullptr, *SchemaByCode(32)).tree))
        << bytes.left(600).toStdString();
    switch (c.state) {
      case State::kUnchanged:
        EXPECT_TRUE(bytes.contains(typeA) && bytes.contains(typeB)) << bytes.left(400).toStdString();
        EXPECT_LT(bytes.size(), source.size() * 3 / 2);
        break;
      case State::kEditedInMemory:
        EXPECT_TRUE(bytes.contains(typeA));
        EXPECT_FALSE(bytes.contains(typeB));
        EXPECT_TRUE(bytes.contains(">edited</SD>"));
        break;
      case State::kFileChangedSince:
        EXPECT_FALSE(bytes.contains(">x</SD>")) << "copied from a file that changed since it was read";
        EXPECT_TRUE(bytes.contains(">a</SD>"));
        break;
    }
  }
}

// Spans hold across the pieces a large file is parsed in: an edit deep in a file of several
// megabytes changes only the edited bytes, and an unchanged tree writes the file as it was.
TEST(FileFormSource, LargeFileKeepsItsBytesAcrossParsePieces) {
  QByteArray s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
                 "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 "
                 "AUTOSAR_4-2-1.xsd\">\r\n\t<AR-PACKAGES>\r\n";
  for (int i = 0; i < 20000; ++i) {
    const QByteArray n = QByteArray::number(i);
    s += "\t\t<AR-PACKAGE UUID='u" + n + "'>\r\n\t\t\t<SHORT-NAME>P" + n + "</SHORT-NAME>\r\n";
    if (i % 7 == 0) s += "\t\t\t<!-- note " + n + " -->\r\n";
    s += "\t\t\t<ELEMENTS>\r\n\t\t\t\t<SW-BASE-TYPE>\r\n\t\t\t\t\t<SHORT-NAME>b" + n +
         "</SHORT-NAME>\r\n\t\t\t\t\t<DESC><L-2 L=\"EN\">x&#xD;&#x41;</L-2></DESC>\r\n\t\t\t\t</SW-BASE-TYPE>\r\n"
         "\t\t\t</ELEMENTS>\r\n\t\t</AR-PACKAGE>\r\n";
  }
  s += "\t</AR-PACKAGES>\r\n</AUTOSAR>\r\n";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Large.arxml"));
  mr::test::PutFileBytes(path, s);
  mr::xml::DocTree t;
  const ReadResult r = ReadArxmlFile(path, t);
  ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
  // A tree as read holds no span per node: the marks of its large elements' children (a save
  // finds the others again from the bytes of the small element around them).
  EXPECT_TRUE(t.Source().spans.empty());
  EXPECT_LT(t.Source().marks.size(), t.NodeCount() / 4);
  EXPECT_EQ(WriteArxmlInItsForm(t, path), s.toStdString());

  // The short name of the 15000th base type, and a new element after it.
  using mr::xml::Names;
  mr::xml::NodeId pkg = t.FirstChildElement(t.FirstChildElement(t.Root()));
  for (int i = 0; i < 15000; ++i) pkg = t.NextSiblingElement(pkg);
  const mr::xml::NodeId base = t.Descend(pkg, "ELEMENTS/SW-BASE-TYPE");
  ASSERT_NE(base, mr::xml::kNoNode);
  t.SetElementText(t.FirstChildElement(base, Names::Intern("SHORT-NAME")), std::string_view("renamed"));
  const mr::xml::NodeId cat = t.CreateElement(Names::Intern("CATEGORY"));
  t.SetElementText(cat, std::string_view("FIXED_LENGTH"));
  t.InsertBefore(base, cat, t.FirstChildElement(base, Names::Intern("DESC")));
  QByteArray expected = s;
  expected.replace("<SHORT-NAME>b15000</SHORT-NAME>\r\n",
                   "<SHORT-NAME>renamed</SHORT-NAME>\r\n\t\t\t\t\t<CATEGORY>FIXED_LENGTH</CATEGORY>\r\n");
  // What is written anew is the edited package's start and what changed, not the file.
  FormText text = PlanArxmlInItsForm(t, path);
  EXPECT_TRUE(text.CopiesSource());
  EXPECT_LT(text.WrittenAnew(), 200u);
  EXPECT_EQ(text.TakeBytes(), expected.toStdString());

  // Saved (the tree takes over the image of what was written), then edited again: the marks the
  // first save left serve the second.
  mr::test::PutFileBytes(path, expected);
  t.SetModified(false);
  EXPECT_TRUE(t.EditedNodes().empty());
  pkg = t.FirstChildElement(t.FirstChildElement(t.Root()));
  for (int i = 0; i < 15001; ++i) pkg = t.NextSiblingElement(pkg);
  t.Unlink(t.Descend(pkg, "ELEMENTS"));
  expected.replace("\t\t\t<ELEMENTS>\r\n\t\t\t\t<SW-BASE-TYPE>\r\n\t\t\t\t\t<SHORT-NAME>b15001</SHORT-NAME>\r\n\t\t\t\t\t<DESC><L-2 "
                   "L=\"EN\">x&#xD;&#x41;</L-2></DESC>\r\n\t\t\t\t</SW-BASE-TYPE>\r\n\t\t\t</ELEMENTS>\r\n",
                   "");
  text = PlanArxmlInItsForm(t, path);
  EXPECT_LT(text.WrittenAnew(), 200u);
  EXPECT_EQ(text.TakeBytes(), expected.toStdString());
}

// A large file as other tools write it (compact, or tabs, CRLF and comments): through the object
// server, a delete and then a rename, each saved in place, change only their own bytes.
class FileFormLarge : public ::testing::TestWithParam<bool> {};

TEST_P(FileFormLarge, SavesInPlaceChangeOnlyWhatChanged) {
  InitImex();
  const bool compact = GetParam();
  const QByteArray nl = compact ? "" : "\r\n";
  auto ind = [&](int n) { return compact ? QByteArray() : nl + QByteArray(n, '\t'); };
  QByteArray s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
                 "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 "
                 "AUTOSAR_4-3-0.xsd\">" + ind(1) + "<AR-PACKAGES>";
  for (int i = 0; i < 3000; ++i) {
    const QByteArray n = QByteArray::number(i);
    s += ind(2) + "<AR-PACKAGE UUID=\"p-" + n + "\">" + ind(3) + "<SHORT-NAME>P" + n + "</SHORT-NAME>";
    if (!compact && i % 5 == 0) s += ind(3) + "<!-- kept as written " + n + " -->";
    s += ind(3) + "<ELEMENTS>";
    for (const char* k : {"a", "b"})
      s += ind(4) + "<SW-BASE-TYPE UUID=\"b-" + n + k + "\">" + ind(5) + "<SHORT-NAME>b" + n + k + "</SHORT-NAME>" + ind(5) +
           "<DESC><L-2 L=\"EN\">x&#xD;</L-2></DESC>" + ind(4) + "</SW-BASE-TYPE>";
    s += ind(3) + "</ELEMENTS>" + ind(2) + "</AR-PACKAGE>";
  }
  s += ind(1) + "</AR-PACKAGES>" + nl + "</AUTOSAR>" + nl;
  FormWorkspace ws(s);
  mr::com::ComPtr<Model> model = Model::Create();
  ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();

  // The last element of a package: its bytes and the gap before it go, the end tags stay.
  mr::com::ComPtr<mr::objsrv::IElement> e;
  ASSERT_EQ(model->FindByPath(QStringLiteral("/P2100/b2100b"), &e), S_OK);
  ASSERT_EQ(e->Delete(), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  e = nullptr;
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const qsizetype from = s.indexOf(ind(4) + "<SW-BASE-TYPE UUID=\"b-2100b\">");
  const QByteArray endTag = "</SW-BASE-TYPE>";
  const qsizetype to = s.indexOf(endTag, from) + endTag.size();
  ASSERT_TRUE(s.mid(to).startsWith(ind(3) + "</ELEMENTS>"));
  QByteArray expected = s.left(from) + s.mid(to);
  EXPECT_EQ(mr::test::FileBytes(ws.file).toStdString(), expected.toStdString());

  // A rename in another package after that save.
  ASSERT_EQ(model->FindByPath(QStringLiteral("/P17/b17a"), &e), S_OK);
  ASSERT_EQ(e->SetShortName(QStringLiteral("renamed")), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  expected.replace("<SHORT-NAME>b17a</SHORT-NAME>", "<SHORT-NAME>renamed</SHORT-NAME>");
  EXPECT_EQ(mr::test::FileBytes(ws.file).toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Forms, FileFormLarge, ::testing::Bool());

// A file whose bytes still hash the same but read to other nodes (the same size and hash cannot
// be told apart from the file read, so this stands for any reading that differs) is never spliced
// from: with no span to trust, the tree is written whole in its form.
TEST(FileFormSource, SourceThatReadsToOtherNodesIsNotSplicedFrom) {
  const QByteArray s = FormFixture("tabs_crlf.arxml");
  ASSERT_FALSE(s.isEmpty());
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Vehicle.arxml"));
  mr::test::PutFileBytes(path, s);
  mr::xml::DocTree t;
  ASSERT_TRUE(ReadArxmlFile(path, t).ok);
  ASSERT_FALSE(t.Source().marks.empty());
  for (mr::xml::SourceMark& m : t.MutableSource().marks) m.nodes += 1;  // as if the bytes had given one node more
  // An edit deep inside, so the spans of the nodes around it are to be found from the bytes.
  const mr::xml::NodeId name = t.Descend(t.FirstChildElement(t.FirstChildElement(t.Root())), "SHORT-NAME");
  ASSERT_NE(name, mr::xml::kNoNode);
  t.SetElementText(name, std::string_view("Kinds"));
  const std::string written = WriteArxmlInItsForm(t, path);
  EXPECT_NE(written.find("<SHORT-NAME>Kinds</SHORT-NAME>"), std::string::npos);
  mr::xml::DocTree back;
  ASSERT_TRUE(ReadArxmlMemory(written.data(), written.size(), path, back).ok);
  EXPECT_EQ(back.NodeCount(), t.NodeCount());
  EXPECT_NE(written.find("\r\n\t\t<AR-PACKAGE UUID="), std::string::npos) << written;
}

}  // namespace
