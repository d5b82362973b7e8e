/*
 * Checks how workspace files are loaded into a searchable tree of named elements, how element tags
 * are sorted into kinds, and how the system-information JSON is built from them. The larger tests
 * write small ARXML files to a temporary folder, load them with LoadFiles, look elements up with
 * Find and compare PathOf, Repeats, ComponentTypes or BuildSystemInfo with expected values. Order
 * is the common thread: file order, document order and the order of first use all show in the
 * results. Two tests also build the JSON under a CpuAffinityScope and demand the same bytes as
 * without it.
 */
#include <sched.h>

#include <utility>

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "console/console_workspace.h"
#include "console/system_info_writer.h"
#include "platform/objsrv/roles.h"
#include "tests/util/cpu_affinity_scope.h"

TEST(ConsoleWorkspace, ReadsAConfigurationFileAndIndexesPaths) {
  ConsoleWorkspace ws;
  QString error;
  ASSERT_TRUE(ws.LoadConfiguration(QStringLiteral(MR_SOURCE_DIR "/samples/Demo.mcf"), &error)) << error.toStdString();
  EXPECT_EQ(ws.Files().size(), 4);
  // Find takes the full path with its leading slash, and PathOf turns the node back into the same
  // text. An unknown path gives a null node and no error, so a caller has to test IsNull before
  // using the result.
  const ModelNode n = ws.Find(u"/Demo/ComponentTypes/DoorSensor"_qs);
  ASSERT_FALSE(n.IsNull());
  EXPECT_EQ(ws.PathOf(n), u"/Demo/ComponentTypes/DoorSensor"_qs);
  EXPECT_TRUE(ws.Find(u"/Demo/ComponentTypes/Nope"_qs).IsNull());
}

TEST(ConsoleWorkspace, UnreadableConfigurationFile) {
  ConsoleWorkspace ws;
  QString error;
  // An unreadable file shows in two ways: LoadConfiguration returns false and leaves a message in
  // error, while ConfigurationSchemaCode has no error parameter and answers with an empty string.
  EXPECT_FALSE(ws.LoadConfiguration(QStringLiteral(MR_TEST_DATA "/console/workspaces/none.mcf"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(ConfigurationSchemaCode(QStringLiteral(MR_TEST_DATA "/console/workspaces/none.mcf")).isEmpty());
}

TEST(ConsoleWorkspace, SchemaCodeDecidesConversion) {
  const QString legacy = QStringLiteral(MR_TEST_DATA "/console/workspaces/Legacy.mcf");
  const QString broken = QStringLiteral(MR_TEST_DATA "/console/workspaces/Broken.mcf");
  // Whether a workspace is converted follows the schema code found in the file: 32XSDREV0002 asks
  // for conversion, 431 does not. The program tests run these same two workspaces, so changing
  // their codes changes which route those runs take.
  EXPECT_EQ(ConfigurationSchemaCode(legacy), u"32XSDREV0002"_qs);
  EXPECT_TRUE(ConfigurationNeedsConversion(legacy));
  EXPECT_EQ(ConfigurationSchemaCode(broken), u"431"_qs);
  EXPECT_FALSE(ConfigurationNeedsConversion(broken));
}

// Component types are told apart by the object server's tag table, as the server tells them.
TEST(ConsoleWorkspace, ComponentTypeTagsFollowTheServersTagTable) {
  namespace k = mr::objsrv::kind;
  // The columns are separate questions. A parameter component type is atomic yet not generatable,
  // and a composition has a kind but is neither. Several tags share the application kind, so the
  // kind alone does not give the tag back. The last row ends like a real component tag and still
  // gets -1, which shows that the whole tag is compared and not its ending.
  const struct {
    const char* tag;
    int kind;
    bool atomic, generatable;
  } rows[] = {
      {"APPLICATION-SW-COMPONENT-TYPE", k::kApplicationComponentKind, true, true},
      {"SENSOR-ACTUATOR-SW-COMPONENT-TYPE", k::kSensorActuatorComponentKind, true, true},
      {"ECU-ABSTRACTION-SW-COMPONENT-TYPE", k::kApplicationComponentKind, true, true},
      {"COMPLEX-DEVICE-DRIVER-SW-COMPONENT-TYPE", k::kApplicationComponentKind, true, true},
      {"SERVICE-SW-COMPONENT-TYPE", k::kServiceComponentKind, true, true},
      {"SERVICE-PROXY-SW-COMPONENT-TYPE", k::kApplicationComponentKind, true, true},
      {"NV-BLOCK-SW-COMPONENT-TYPE", k::kNvBlockComponentKind, true, true},
      {"PARAMETER-SW-COMPONENT-TYPE", k::kParameterComponentKind, true, false},
      {"COMPOSITION-SW-COMPONENT-TYPE", k::kCompositionKind, false, false},
      {"SW-COMPONENT-PROTOTYPE", -1, false, false},
      {"MY-OWN-SW-COMPONENT-TYPE", -1, false, false},
  };
  for (const auto& r : rows) {
    const QString tag = QString::fromLatin1(r.tag);
    EXPECT_EQ(ComponentKindOfTag(tag), r.kind) << r.tag;
    // A kind other than -1 is what makes a tag a component type, so the table needs no column for
    // this answer; a new row gets it from its kind.
    EXPECT_EQ(IsComponentTypeTag(tag), r.kind != -1) << r.tag;
    EXPECT_EQ(IsAtomicComponentTypeTag(tag), r.atomic) << r.tag;
    EXPECT_EQ(IsGeneratableComponentTypeTag(tag), r.generatable) << r.tag;
  }
}

// Data types and ports are told apart by the same tag table.
TEST(ConsoleWorkspace, DataTypeAndPortTagsFollowTheServersTagTable) {
  namespace k = mr::objsrv::kind;
  // The second argument is looked up within the kind given first. The implementation type has 12,
  // between the two application types 11 and 13, so application types cannot be told by a simple
  // range. A tag that belongs to another kind gives -1, as the data type tag does when asked for
  // as a port. 0 is a valid answer, the provided port, so test for -1 and not for zero.
  EXPECT_EQ(SubKindOfTag(k::kDataType, u"APPLICATION-PRIMITIVE-DATA-TYPE"_qs), 11);
  EXPECT_EQ(SubKindOfTag(k::kDataType, u"APPLICATION-ARRAY-DATA-TYPE"_qs), 13);
  EXPECT_EQ(SubKindOfTag(k::kDataType, u"IMPLEMENTATION-DATA-TYPE"_qs), 12);
  EXPECT_EQ(SubKindOfTag(k::kDataType, u"SW-BASE-TYPE"_qs), -1);
  EXPECT_EQ(SubKindOfTag(k::kPortPrototype, u"P-PORT-PROTOTYPE"_qs), 0);
  EXPECT_EQ(SubKindOfTag(k::kPortPrototype, u"R-PORT-PROTOTYPE"_qs), 1);
  EXPECT_EQ(SubKindOfTag(k::kPortPrototype, u"PR-PORT-PROTOTYPE"_qs), 2);
  EXPECT_EQ(SubKindOfTag(k::kPortPrototype, u"APPLICATION-PRIMITIVE-DATA-TYPE"_qs), -1);
}

// The system-information file follows an application data type through the component's data
// type mapping, takes an implementation data type as it is, refuses a base type where a data
// type belongs, and gives ports their direction.
TEST(ConsoleWorkspace, SystemInformationTypesAndPortDirections) {
  QTemporaryDir dir;
  const QString file = dir.filePath(u"Types.arxml"_qs);
  {
    // The block ends the life of the QFile, which flushes and closes it before LoadFiles reads the
    // same path.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Raw is built on the base type u8, and Maps ties the application type Speed to Raw. Swc
    // refers to Maps from its behavior and has three memories: Mapped of type Speed, Plain of type
    // Raw, and Base, whose reference claims to lead to an implementation type but names u8. The
    // refusal therefore has to rest on the element found at the path and not on the DEST
    // attribute. Lamp has no behavior at all, which gives the later lists a component type of
    // another shape.
    f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd"><AR-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
<SW-BASE-TYPE><SHORT-NAME>u8</SHORT-NAME><BASE-TYPE-SIZE>8</BASE-TYPE-SIZE><NATIVE-DECLARATION>unsigned char</NATIVE-DECLARATION></SW-BASE-TYPE>
<IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Raw</SHORT-NAME><CATEGORY>VALUE</CATEGORY><SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL><BASE-TYPE-REF DEST="SW-BASE-TYPE">/P/u8</BASE-TYPE-REF></SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS></IMPLEMENTATION-DATA-TYPE>
<APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>Speed</SHORT-NAME><CATEGORY>VALUE</CATEGORY></APPLICATION-PRIMITIVE-DATA-TYPE>
<DATA-TYPE-MAPPING-SET><SHORT-NAME>Maps</SHORT-NAME><DATA-TYPE-MAPS><DATA-TYPE-MAP><APPLICATION-DATA-TYPE-REF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">/P/Speed</APPLICATION-DATA-TYPE-REF><IMPLEMENTATION-DATA-TYPE-REF DEST="IMPLEMENTATION-DATA-TYPE">/P/Raw</IMPLEMENTATION-DATA-TYPE-REF></DATA-TYPE-MAP></DATA-TYPE-MAPS></DATA-TYPE-MAPPING-SET>
<SENDER-RECEIVER-INTERFACE><SHORT-NAME>If</SHORT-NAME><DATA-ELEMENTS>
<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Mapped</SHORT-NAME><TYPE-TREF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">/P/Speed</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Plain</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/P/Raw</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
</DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>
<APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Swc</SHORT-NAME><PORTS>
<P-PORT-PROTOTYPE><SHORT-NAME>Out</SHORT-NAME><PROVIDED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">/P/If</PROVIDED-INTERFACE-TREF></P-PORT-PROTOTYPE>
<R-PORT-PROTOTYPE><SHORT-NAME>In</SHORT-NAME><REQUIRED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">/P/If</REQUIRED-INTERFACE-TREF></R-PORT-PROTOTYPE>
<PR-PORT-PROTOTYPE><SHORT-NAME>Both</SHORT-NAME><PROVIDED-REQUIRED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">/P/If</PROVIDED-REQUIRED-INTERFACE-TREF></PR-PORT-PROTOTYPE>
</PORTS><INTERNAL-BEHAVIORS><SWC-INTERNAL-BEHAVIOR><SHORT-NAME>B</SHORT-NAME><DATA-TYPE-MAPPING-REFS><DATA-TYPE-MAPPING-REF DEST="DATA-TYPE-MAPPING-SET">/P/Maps</DATA-TYPE-MAPPING-REF></DATA-TYPE-MAPPING-REFS><AR-TYPED-PER-INSTANCE-MEMORYS>
<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Mapped</SHORT-NAME><TYPE-TREF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">/P/Speed</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Plain</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/P/Raw</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Base</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/P/u8</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
</AR-TYPED-PER-INSTANCE-MEMORYS></SWC-INTERNAL-BEHAVIOR></INTERNAL-BEHAVIORS></APPLICATION-SW-COMPONENT-TYPE>
<SENSOR-ACTUATOR-SW-COMPONENT-TYPE><SHORT-NAME>Lamp</SHORT-NAME><PORTS>
<R-PORT-PROTOTYPE><SHORT-NAME>Level</SHORT-NAME><REQUIRED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">/P/If</REQUIRED-INTERFACE-TREF></R-PORT-PROTOTYPE>
</PORTS></SENSOR-ACTUATOR-SW-COMPONENT-TYPE>
</ELEMENTS></AR-PACKAGE></AR-PACKAGES></AUTOSAR>
)");
  }
  ConsoleWorkspace ws;
  QString error;
  ASSERT_TRUE(ws.LoadFiles({file}, &error)) << error.toStdString();
  const ModelNode swc = ws.Find(u"/P/Swc"_qs);
  ASSERT_FALSE(swc.IsNull());
  QStringList errors;
  // A refused type does not stop the build: the finding goes into errors and the document is still
  // produced, so the ports and the other memories can be checked below.
  const QJsonObject doc = QJsonDocument::fromJson(BuildSystemInfo(ws, {swc}, SystemInfoRequest{}, {}, &errors)).object();
  ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
  EXPECT_TRUE(errors[0].contains(u"refers to '/P/u8', which is no implementation data type"_qs)) << errors[0].toStdString();
  const QJsonObject component = doc[u"componentTypes"_qs].toArray().at(0).toObject();
  // Collecting the ports by name keeps the checks free of their order in the document. A port that
  // is missing gives an empty string and so fails its comparison.
  QHash<QString, QString> direction;
  for (const QJsonValue& p : component[u"ports"_qs].toArray())
    direction.insert(p[u"name"_qs].toString(), p[u"direction"_qs].toString());
  EXPECT_EQ(direction.value(u"Out"_qs), u"provided"_qs);
  EXPECT_EQ(direction.value(u"In"_qs), u"required"_qs);
  // A port that both provides and requires is written as required, although SubKindOfTag gives it
  // a value of its own, 2.
  EXPECT_EQ(direction.value(u"Both"_qs), u"required"_qs);
  QHash<QString, QString> type;
  for (const QJsonValue& v : component[u"perInstanceMemories"_qs].toArray())
    type.insert(v[u"name"_qs].toString(), v[u"type"_qs].toString());
  // Mapped starts at Speed, which Maps leads to Raw; Plain names Raw itself. Both end at the same
  // implementation type, so the file holds Raw in either case.
  EXPECT_EQ(type.value(u"Mapped"_qs), u"Raw"_qs);
  EXPECT_EQ(type.value(u"Plain"_qs), u"Raw"_qs);
  // The file is written part by part; it reads as the indented form of the whole document, with
  // each component type in its place, for none, one and several of them.
  const ModelNode lamp = ws.Find(u"/P/Lamp"_qs);
  ASSERT_FALSE(lamp.IsNull());
  // The empty list must still give a complete document. The last two lists hold the same component
  // types in both orders, so the output has to follow the list passed in and not the order in the
  // ARXML file.
  const QList<QList<ModelNode>> lists = {{}, {swc}, {lamp}, {swc, lamp}, {lamp, swc}};
  for (const QList<ModelNode>& list : lists) {
    const QByteArray text = BuildSystemInfo(ws, list, SystemInfoRequest{}, {swc});
    QJsonParseError parsed;
    const QJsonDocument whole = QJsonDocument::fromJson(text, &parsed);
    ASSERT_EQ(parsed.error, QJsonParseError::NoError) << parsed.errorString().toStdString() << "\n" << text.toStdString();
    // Qt keeps the keys of a JSON object sorted, so writing the parsed document out again gives
    // sorted keys and Qt's own indentation. The text built in parts matches only if it already has
    // that key order, spacing and number format; a key added out of order fails here.
    EXPECT_EQ(whole.toJson(QJsonDocument::Indented), text);
    const QJsonArray components = whole[u"componentTypes"_qs].toArray();
    // An ASSERT, because the loop below uses one index for both lists.
    ASSERT_EQ(components.size(), list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
      EXPECT_EQ(components.at(i)[u"name"_qs].toString(), list[i].ShortName());
  }
}

// Files are indexed side by side: a path defined in several files is found in the earliest one,
// the later definitions come as its repeats in file order, and lists keep the file order.
TEST(ConsoleWorkspace, SeveralFilesKeepTheirOrder) {
  QTemporaryDir dir;
  // A shared package repeated in every file, as tools write one file per component.
  const char* kFile =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd\">\r\n"
      "\t<AR-PACKAGES>\r\n"
      "\t\t<AR-PACKAGE UUID=\"%1\"><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>\r\n"
      "\t\t\t<SENDER-RECEIVER-INTERFACE><SHORT-NAME>If_Speed</SHORT-NAME></SENDER-RECEIVER-INTERFACE>\r\n"
      "\t\t</ELEMENTS></AR-PACKAGE>\r\n"
      "\t\t<AR-PACKAGE><SHORT-NAME>Swcs</SHORT-NAME><ELEMENTS>\r\n"
      "\t\t\t<!-- %2 -->\r\n"
      "\t\t\t<APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>%2</SHORT-NAME></APPLICATION-SW-COMPONENT-TYPE>\r\n"
      "\t\t</ELEMENTS></AR-PACKAGE>\r\n"
      "\t</AR-PACKAGES>\r\n"
      "</AUTOSAR>\r\n";
  // The names are not in alphabetical order, so a result sorted by name would differ from one in
  // file order.
  const QStringList names = {u"Wiper"_qs, u"Mirror"_qs, u"Horn"_qs, u"Seat"_qs, u"Door"_qs};
  QStringList files;
  for (qsizetype i = 0; i < names.size(); ++i) {
    files << dir.filePath(names[i] + u".arxml"_qs);
    QFile f(files.last());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The inner arg pads the index to 12 digits, so the fourth file gets a UUID ending in
    // 000000000003. The outer call replaces both placeholders in one pass, and %2 occurs twice, in
    // the comment and in the SHORT-NAME. The differing UUIDs and names keep the files from being
    // identical copies.
    f.write(QString::fromLatin1(kFile).arg(u"6d1f0c2a-77b3-4e0f-9a51-%1"_qs.arg(i, 12, 10, QLatin1Char('0')), names[i]).toUtf8());
  }
  ConsoleWorkspace ws;
  QString error;
  ASSERT_TRUE(ws.LoadFiles(files, &error)) << error.toStdString();
  EXPECT_EQ(ws.Files(), files);
  for (const char* path : {"/Shared", "/Shared/If_Speed", "/Swcs"}) {
    SCOPED_TRACE(path);
    const ModelNode first = ws.Find(QString::fromLatin1(path));
    ASSERT_FALSE(first.IsNull());
    EXPECT_EQ(ws.FileOf(first), files[0]);
    QStringList repeatFiles;
    // Repeats leaves out the definition that Find returns. With these five files /Shared is found
    // in Wiper.arxml and has four repeats, from Mirror, Horn, Seat and Door in that order. PathOf
    // gives a repeat the same path as the first definition, so a path alone does not say which
    // file a node is from; FileOf does.
    for (const ModelNode& r : ws.Repeats(QString::fromLatin1(path))) {
      repeatFiles << ws.FileOf(r);
      EXPECT_EQ(ws.PathOf(r), QString::fromLatin1(path));
    }
    EXPECT_EQ(repeatFiles, files.mid(1));
  }
  QStringList types, typeFiles;
  for (const ModelNode& c : ws.ComponentTypes()) {
    types << c.ShortName();
    typeFiles << ws.FileOf(c);
    // Each file adds a component type of its own name to the shared package path, so looking up
    // its path has to lead back to the very same node, even though all but the first lie in a
    // repeated Swcs package.
    EXPECT_EQ(ws.Find(ws.PathOf(c)), c);
  }
  EXPECT_EQ(types, names);
  EXPECT_EQ(typeFiles, files);
}

// Paths are followed name by name: through containers without a name, into a package defined
// twice in one file (the later one a repeat, in document order), with names read as trimmed
// text; a path that skips a level or lacks its leading slash finds nothing.
TEST(ConsoleWorkspace, PathsAreFollowedNameByName) {
  QTemporaryDir dir;
  const QString file = dir.filePath(u"Body.arxml"_qs);
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The fixture holds the awkward cases for the table below: a tab and a space around the name
    // Body, a package Swcs defined twice inside it, and a Lamp in both of them, first an
    // application type and then a composition. The interface If stands after the nested packages,
    // and the port In lies below a PORTS container that has no name.
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd\">\r\n"
            "\t<AR-PACKAGES>\r\n"
            "\t\t<AR-PACKAGE UUID=\"0c5b7a0e-3d55-4c1e-8f0b-2f6f1d9b6a01\"><SHORT-NAME>\tBody </SHORT-NAME><AR-PACKAGES>\r\n"
            "\t\t\t<AR-PACKAGE UUID=\"0c5b7a0e-3d55-4c1e-8f0b-2f6f1d9b6a02\"><SHORT-NAME>Swcs</SHORT-NAME><ELEMENTS>\r\n"
            "\t\t\t\t<!-- the lamp -->\r\n"
            "\t\t\t\t<APPLICATION-SW-COMPONENT-TYPE UUID=\"0c5b7a0e-3d55-4c1e-8f0b-2f6f1d9b6a03\"><SHORT-NAME>Lamp</SHORT-NAME>"
            "<PORTS><R-PORT-PROTOTYPE><SHORT-NAME>In</SHORT-NAME><REQUIRED-INTERFACE-TREF DEST=\"SENDER-RECEIVER-INTERFACE\">"
            "/Body/If</REQUIRED-INTERFACE-TREF></R-PORT-PROTOTYPE></PORTS><INTERNAL-BEHAVIORS />"
            "</APPLICATION-SW-COMPONENT-TYPE>\r\n"
            "\t\t\t</ELEMENTS></AR-PACKAGE>\r\n"
            "\t\t\t<AR-PACKAGE><SHORT-NAME>Swcs</SHORT-NAME><ELEMENTS>"
            "<SENSOR-ACTUATOR-SW-COMPONENT-TYPE><SHORT-NAME>Horn</SHORT-NAME></SENSOR-ACTUATOR-SW-COMPONENT-TYPE>"
            "<COMPOSITION-SW-COMPONENT-TYPE><SHORT-NAME>Lamp</SHORT-NAME></COMPOSITION-SW-COMPONENT-TYPE>"
            "</ELEMENTS></AR-PACKAGE>\r\n"
            "\t\t</AR-PACKAGES><ELEMENTS><SENDER-RECEIVER-INTERFACE><SHORT-NAME>If</SHORT-NAME>"
            "</SENDER-RECEIVER-INTERFACE></ELEMENTS></AR-PACKAGE>\r\n"
            "\t</AR-PACKAGES>\r\n"
            "</AUTOSAR>\r\n");
  }
  ConsoleWorkspace ws;
  QString error;
  ASSERT_TRUE(ws.LoadFiles({file}, &error)) << error.toStdString();
  // Horn exists only in the second Swcs, so the search must go on into a later package of the same
  // name when the first one lacks the next step. Lamp is in both, so the first is found and the
  // second counts as a repeat. PORTS is a tag and not a name, and so finds nothing. The slash
  // alone and the empty path give a null node as well.
  const struct {
    const char* path;
    const char* tag;  // of the first definition; null: none
    int repeats;
  } rows[] = {
      {"/Body", "AR-PACKAGE", 0},
      {"/Body/If", "SENDER-RECEIVER-INTERFACE", 0},
      {"/Body/Swcs", "AR-PACKAGE", 1},
      {"/Body/Swcs/Lamp", "APPLICATION-SW-COMPONENT-TYPE", 1},
      {"/Body/Swcs/Lamp/In", "R-PORT-PROTOTYPE", 0},
      {"/Body/Swcs/Horn", "SENSOR-ACTUATOR-SW-COMPONENT-TYPE", 0},
      {"Body/Swcs", nullptr, 0},
      {"/Body/Lamp", nullptr, 0},
      {"/Swcs", nullptr, 0},
      {"/Body/Swcs/Lamp/PORTS", nullptr, 0},
      {"/", nullptr, 0},
      {"", nullptr, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path);
    const QString path = QString::fromLatin1(r.path);
    const ModelNode n = ws.Find(path);
    // Compares both directions at once: a path with a tag must be found and one without must not.
    // It is an ASSERT because the checks after it use the node.
    ASSERT_EQ(n.IsNull(), r.tag == nullptr);
    EXPECT_EQ(ws.Repeats(path).size(), r.repeats);
    if (!r.tag) continue;
    EXPECT_EQ(n.Tag(), QString::fromLatin1(r.tag));
    EXPECT_EQ(ws.PathOf(n), path);
    for (const ModelNode& again : ws.Repeats(path)) EXPECT_EQ(ws.PathOf(again), path);
  }
  // The repeated component type is the composition of the later package.
  EXPECT_EQ(ws.Repeats(u"/Body/Swcs/Lamp"_qs).value(0).Tag(), u"COMPOSITION-SW-COMPONENT-TYPE"_qs);
  // What has no name of its own has no path.
  EXPECT_TRUE(ws.PathOf(ws.Find(u"/Body/Swcs/Lamp"_qs).Child("PORTS")).isEmpty());
  EXPECT_TRUE(ws.PathOf(ws.Find(u"/Body/Swcs/Lamp"_qs).Child("SHORT-NAME")).isEmpty());
  QStringList types;
  for (const ModelNode& c : ws.ComponentTypes()) types << c.ShortName() + u' ' + c.Tag();
  // The list holds repeated definitions too, in document order: the composition Lamp comes last,
  // although Find answers the same path with the first Lamp. Code that looks up each listed type
  // by its path would therefore see the first one twice.
  EXPECT_EQ(types, QStringList({u"Lamp APPLICATION-SW-COMPONENT-TYPE"_qs, u"Horn SENSOR-ACTUATOR-SW-COMPONENT-TYPE"_qs,
                                u"Lamp COMPOSITION-SW-COMPONENT-TYPE"_qs}));
  // Body and the two packages named Swcs; both definitions of a repeated package are counted.
  EXPECT_EQ(ws.ElementsOfTag(u"AR-PACKAGE"_qs).size(), 3);
  EXPECT_TRUE(ws.ElementsOfTag(u"NO-SUCH-TAG"_qs).isEmpty());
}

// The parts of a file of many component types are written in batches on several threads: the
// file still reads as the indented form of the whole document, the component types in order.
TEST(ConsoleWorkspace, SystemInfoOfManyComponentTypes) {
  QTemporaryDir dir;
  const QString file = dir.filePath(u"Many.arxml"_qs);
  QByteArray text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd\"><AR-PACKAGES><AR-PACKAGE>"
      "<SHORT-NAME>P</SHORT-NAME><ELEMENTS>";
  // Interfaces listed backwards, each first used in a later batch than the one before.
  for (const char* name : {"If2", "If1", "If0"})
    text += QByteArray("<SENDER-RECEIVER-INTERFACE><SHORT-NAME>") + name + "</SHORT-NAME></SENDER-RECEIVER-INTERFACE>";
  // The interface number is i * 3 / count in whole numbers: Swc0 to Swc366 use If0, Swc367 to
  // Swc733 use If1 (367 * 3 = 1101, divided by 1100 gives 1), and Swc734 onwards use If2. A
  // smaller count could leave everything in one batch and no longer test how the batches are put
  // together.
  const int count = 1100;
  for (int i = 0; i < count; ++i)
    text += QStringLiteral("<APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Swc%1</SHORT-NAME><PORTS><R-PORT-PROTOTYPE>"
                           "<SHORT-NAME>In</SHORT-NAME><REQUIRED-INTERFACE-TREF DEST=\"SENDER-RECEIVER-INTERFACE\">/P/If%2"
                           "</REQUIRED-INTERFACE-TREF></R-PORT-PROTOTYPE></PORTS></APPLICATION-SW-COMPONENT-TYPE>")
                .arg(i)
                .arg(i * 3 / count)
                .toUtf8();
  text += "</ELEMENTS></AR-PACKAGE></AR-PACKAGES></AUTOSAR>\n";
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  ConsoleWorkspace ws;
  QString error;
  ASSERT_TRUE(ws.LoadFiles({file}, &error)) << error.toStdString();
  const QList<ModelNode> types = ws.ComponentTypes();
  // If types were lost on loading, the loops below would compare the wrong positions, so the test
  // stops here.
  ASSERT_EQ(types.size(), count);
  const QByteArray info = BuildSystemInfo(ws, types, SystemInfoRequest{});
  QJsonParseError parsed;
  const QJsonDocument whole = QJsonDocument::fromJson(info, &parsed);
  ASSERT_EQ(parsed.error, QJsonParseError::NoError) << parsed.errorString().toStdString();
  EXPECT_EQ(whole.toJson(QJsonDocument::Indented), info);
  const QJsonArray components = whole[u"componentTypes"_qs].toArray();
  ASSERT_EQ(components.size(), count);
  // The names carry their index, so two swapped batches show up at the first component type that
  // is out of place.
  for (int i = 0; i < count; ++i) EXPECT_EQ(components.at(i)[u"name"_qs].toString(), u"Swc%1"_qs.arg(i));
  QStringList interfaces;
  for (const QJsonValue& i : whole[u"portInterfaces"_qs].toArray()) interfaces << i[u"name"_qs].toString();
  // The ARXML lists If2 first, but the output must start with If0, since interfaces come in the
  // order in which the component types first use them. An interface found early by a later batch
  // must not move ahead.
  EXPECT_EQ(interfaces, (QStringList{u"If0"_qs, u"If1"_qs, u"If2"_qs}));
  // Stays in force until the end of the test, so the build below runs under it while the one above
  // did not. The two texts have to agree byte for byte.
  CpuAffinityScope one(1);
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(BuildSystemInfo(ws, types, SystemInfoRequest{}), info);
}

// The component types' parts are made on several threads; the parts of the file that depend on
// their order (the findings, the interfaces and types in the order first used, which elements are
// used and whether a queued specification of an earlier component type made them queued) read
// as when one thread makes them all.
TEST(ConsoleWorkspace, SystemInfoIsTheSameOnOneThreadAndOnSeveral) {
  QTemporaryDir dir;
  // The data types and most interfaces go into the first file and the component types into the
  // second. IfShared is written to both with different contents, which is what produces the
  // finding about two definitions.
  const QString types = dir.filePath(u"Types.arxml"_qs), swcs = dir.filePath(u"Swcs.arxml"_qs);
  const QByteArray head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd\">\r\n\t<AR-PACKAGES>\r\n";
  // Writes an implementation type with the given name, based on /Types/u8. The path of the base
  // type is fixed, so the package Types has to define u8.
  auto value = [](const char* name, const char* uuid) {
    return QByteArray("\t\t\t<IMPLEMENTATION-DATA-TYPE UUID=\"") + uuid + "\"><SHORT-NAME>" + name +
           "</SHORT-NAME><CATEGORY>VALUE</CATEGORY><SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS>"
           "<SW-DATA-DEF-PROPS-CONDITIONAL><BASE-TYPE-REF DEST=\"SW-BASE-TYPE\">/Types/u8</BASE-TYPE-REF>"
           "</SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS></IMPLEMENTATION-DATA-TYPE>\r\n";
  };
  // Writes a data element or a memory that refers to the given type path. DEST is chosen by the
  // text of the path: one that contains Speed or Unmapped is marked as an application type and any
  // other as an implementation type, so a new application type needs a name that this test
  // recognises.
  auto element = [](const char* name, const char* type) {
    return QByteArray("<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>") + name + "</SHORT-NAME><TYPE-TREF DEST=\"" +
           (QByteArray(type).contains("Speed") || QByteArray(type).contains("Unmapped") ? "APPLICATION-PRIMITIVE-DATA-TYPE"
                                                                                          : "IMPLEMENTATION-DATA-TYPE") +
           "\">" + type + "</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>";
  };
  // Makes a package Ifs with the interface IfShared, whose element s1 has the type passed in: T3
  // in the first file and T4 in the second. That type is the sole difference between the two
  // definitions.
  auto sharedInterfaces = [&](const char* sharedType) {
    return "\t\t<AR-PACKAGE><SHORT-NAME>Ifs</SHORT-NAME><ELEMENTS>\r\n"
           "\t\t\t<SENDER-RECEIVER-INTERFACE><SHORT-NAME>IfShared</SHORT-NAME><DATA-ELEMENTS>" +
           element("s1", sharedType) + "</DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>\r\n\t\t</ELEMENTS></AR-PACKAGE>\r\n";
  };
  {
    QFile f(types);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(head);
    f.write("\t\t<AR-PACKAGE UUID=\"6a1f0c2e-91d3-4b7a-a2c5-0d4e8f1b3c01\"><SHORT-NAME>Types</SHORT-NAME><ELEMENTS>\r\n"
            "\t\t\t<!-- base and implementation types -->\r\n"
            "\t\t\t<SW-BASE-TYPE><SHORT-NAME>u8</SHORT-NAME><BASE-TYPE-SIZE>8</BASE-TYPE-SIZE></SW-BASE-TYPE>\r\n");
    for (const char* t : {"T0", "T1", "T2", "T3", "T4", "T5"}) f.write(value(t, "6a1f0c2e-91d3-4b7a-a2c5-0d4e8f1b3c02"));
    f.write("\t\t\t<APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>Speed</SHORT-NAME><CATEGORY>VALUE</CATEGORY>"
            "</APPLICATION-PRIMITIVE-DATA-TYPE>\r\n"
            "\t\t\t<APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>Unmapped</SHORT-NAME><SW-DATA-DEF-PROPS /></APPLICATION-PRIMITIVE-DATA-TYPE>\r\n"
            "\t\t\t<DATA-TYPE-MAPPING-SET><SHORT-NAME>Maps</SHORT-NAME><DATA-TYPE-MAPS><DATA-TYPE-MAP>"
            "<APPLICATION-DATA-TYPE-REF DEST=\"APPLICATION-PRIMITIVE-DATA-TYPE\">/Types/Speed</APPLICATION-DATA-TYPE-REF>"
            "<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/T0</IMPLEMENTATION-DATA-TYPE-REF>"
            "</DATA-TYPE-MAP></DATA-TYPE-MAPS></DATA-TYPE-MAPPING-SET>\r\n"
            "\t\t</ELEMENTS><AR-PACKAGES><AR-PACKAGE><SHORT-NAME>Sub</SHORT-NAME><ELEMENTS>\r\n");
    f.write(value("T1", "6a1f0c2e-91d3-4b7a-a2c5-0d4e8f1b3c03"));  // a second type of the C name T1
    f.write("\t\t</ELEMENTS></AR-PACKAGE></AR-PACKAGES></AR-PACKAGE>\r\n");
    // Each interface has two elements: IfA has a1 of T1 and a2 of Speed, IfB has b1 of T2 and b2
    // of the second T1 in Sub, IfC has c1 of Unmapped and c2 of T5. The elements that cause
    // findings are a2, b2 and c1, so it matters which component type reads which element.
    f.write("\t\t<AR-PACKAGE><SHORT-NAME>Ifs</SHORT-NAME><ELEMENTS>\r\n\t\t\t<SENDER-RECEIVER-INTERFACE><SHORT-NAME>IfA"
            "</SHORT-NAME><DATA-ELEMENTS>" + element("a1", "/Types/T1") + element("a2", "/Types/Speed") +
            "</DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>\r\n\t\t\t<SENDER-RECEIVER-INTERFACE><SHORT-NAME>IfB"
            "</SHORT-NAME><DATA-ELEMENTS>" + element("b1", "/Types/T2") + element("b2", "/Types/Sub/T1") +
            "</DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>\r\n\t\t\t<SENDER-RECEIVER-INTERFACE><SHORT-NAME>IfC"
            "</SHORT-NAME><DATA-ELEMENTS>" + element("c1", "/Types/Unmapped") + element("c2", "/Types/T5") +
            "</DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>\r\n\t\t</ELEMENTS></AR-PACKAGE>\r\n");
    f.write(sharedInterfaces("/Types/T3"));
    f.write("\t</AR-PACKAGES>\r\n</AUTOSAR>\r\n");
  }
  const int count = 48;  // three threads' share at the least
  {
    QFile f(swcs);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(head);
    f.write(sharedInterfaces("/Types/T4"));  // repeated differently: one finding, at its first use
    f.write("\t\t<AR-PACKAGE><SHORT-NAME>Swcs</SHORT-NAME><ELEMENTS>\r\n");
    const char* ifs[] = {"IfA", "IfB", "IfC"};
    const char* els[][2] = {{"a1", "a2"}, {"b1", "b2"}, {"c1", "c2"}};
    for (int i = 0; i < count; ++i) {
      // k picks the interface and (i / 3) % 2 the element that is read, so the pattern starts
      // again after six component types. Swc0 to Swc5 read a1, b1, c1, a2, b2 and c2. Swc4, for
      // example, has k = 1 for IfB and 4 / 3 = 1, which selects b2.
      const int k = i % 3;
      const QByteArray x = QByteArray("/Ifs/") + ifs[k];
      const QByteArray used = els[k][(i / 3) % 2];
      QByteArray swc = "\t\t\t<APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Swc" + QByteArray::number(i) +
                       "</SHORT-NAME><PORTS><P-PORT-PROTOTYPE><SHORT-NAME>Sh</SHORT-NAME><PROVIDED-INTERFACE-TREF "
                       "DEST=\"SENDER-RECEIVER-INTERFACE\">/Ifs/IfShared</PROVIDED-INTERFACE-TREF></P-PORT-PROTOTYPE>"
                       "<R-PORT-PROTOTYPE><SHORT-NAME>X</SHORT-NAME>";
      // Queued in some component types, for an element that another one may use first.
      if (i % 5 == 2)
        swc += "<REQUIRED-COM-SPECS><QUEUED-RECEIVER-COM-SPEC><DATA-ELEMENT-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">" + x +
               '/' + els[k][1] + "</DATA-ELEMENT-REF></QUEUED-RECEIVER-COM-SPEC></REQUIRED-COM-SPECS>";
      swc += "<REQUIRED-INTERFACE-TREF DEST=\"SENDER-RECEIVER-INTERFACE\">" + x +
             "</REQUIRED-INTERFACE-TREF></R-PORT-PROTOTYPE></PORTS><INTERNAL-BEHAVIORS><SWC-INTERNAL-BEHAVIOR>"
             "<SHORT-NAME>B</SHORT-NAME>";
      // Swc3, Swc7, Swc11 and so on get no reference to Maps. For them Speed cannot be resolved,
      // although the mapping set exists in the workspace.
      if (i % 4 != 3)
        swc += "<DATA-TYPE-MAPPING-REFS><DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">/Types/Maps"
               "</DATA-TYPE-MAPPING-REF></DATA-TYPE-MAPPING-REFS>";
      // The order of the tests counts: 20 names a type that does not exist, multiples of 7 get
      // Speed, and the rest go through T0 to T5 by i % 6. Swc21 gets Speed and not T3, because the
      // test for 7 comes first.
      const QByteArray pimType = i == 20 ? "/Types/Nope" : i % 7 == 0 ? "/Types/Speed" : "/Types/T" + QByteArray::number(i % 6);
      swc += "<AR-TYPED-PER-INSTANCE-MEMORYS>" + element("Pim", pimType.constData()) +
             "</AR-TYPED-PER-INSTANCE-MEMORYS><RUNNABLES><RUNNABLE-ENTITY><SHORT-NAME>Run</SHORT-NAME>"
             "<DATA-READ-ACCESSS><VARIABLE-ACCESS><SHORT-NAME>r</SHORT-NAME><ACCESSED-VARIABLE><AUTOSAR-VARIABLE-IREF>"
             "<PORT-PROTOTYPE-REF DEST=\"R-PORT-PROTOTYPE\">/Swcs/Swc" + QByteArray::number(i) +
             "/X</PORT-PROTOTYPE-REF><TARGET-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">" + x + '/' + used +
             "</TARGET-DATA-PROTOTYPE-REF></AUTOSAR-VARIABLE-IREF></ACCESSED-VARIABLE></VARIABLE-ACCESS></DATA-READ-ACCESSS>"
             "</RUNNABLE-ENTITY></RUNNABLES></SWC-INTERNAL-BEHAVIOR></INTERNAL-BEHAVIORS></APPLICATION-SW-COMPONENT-TYPE>\r\n";
      f.write(swc);
    }
    f.write("\t\t</ELEMENTS></AR-PACKAGE>\r\n\t</AR-PACKAGES>\r\n</AUTOSAR>\r\n");
  }
  ConsoleWorkspace ws;
  QString error;
  ASSERT_TRUE(ws.LoadFiles({types, swcs}, &error)) << error.toStdString();
  const QList<ModelNode> components = ws.ComponentTypes();
  ASSERT_EQ(components.size(), count);
  // Backwards too, so that a part noted by the wrong component type shows.
  QList<ModelNode> backwards(components.rbegin(), components.rend());
  // The comparison between the two builds holds for both orders. The fixed expectations further
  // down are for the forward order, since reversing the list changes who uses an element first.
  for (const QList<ModelNode>& list : {components, backwards}) {
    QByteArray oneText;
    QStringList oneErrors;
    {
      // The block ends the life of the scope object before the second build starts. Without it
      // both builds would run under the same setting and the comparison would show nothing.
      CpuAffinityScope one(1);
      ASSERT_TRUE(one.ok());
      oneText = BuildSystemInfo(ws, list, SystemInfoRequest{}, {}, &oneErrors);
    }
    QStringList errors;
    // Same workspace, same list and same request as before, with a new error list, so a difference
    // can come only from how the work was shared out.
    const QByteArray text = BuildSystemInfo(ws, list, SystemInfoRequest{}, {}, &errors);
    EXPECT_EQ(text, oneText);
    EXPECT_EQ(errors, oneErrors);
    const QJsonObject doc = QJsonDocument::fromJson(text).object();
    QStringList interfaces, dataTypes;
    for (const QJsonValue& i : doc[u"portInterfaces"_qs].toArray()) interfaces << i[u"name"_qs].toString();
    for (const QJsonValue& t : doc[u"dataTypes"_qs].toArray()) dataTypes << t[u"path"_qs].toString();
    // The first component type tells the two orders apart: Swc0 leads the forward list and Swc47
    // the backward one.
    if (list.first() == components.first()) {
      // In each component type the port Sh stands before X, so Swc0 brings in IfShared and then
      // IfA; Swc1 adds IfB and Swc2 adds IfC. In the first file IfShared comes after the other
      // three.
      EXPECT_EQ(interfaces, (QStringList{u"IfShared"_qs, u"IfA"_qs, u"IfB"_qs, u"IfC"_qs}));
      // Findings follow the component types that cause them. Swc0 is the first to use IfShared.
      // Swc2 reads c1, whose type no mapping holds. Swc3 reads a2 of type Speed without a
      // reference to Maps. Swc4 reads b2, which puts /Types/Sub/T1 beside /Types/T1. Swc7 and
      // Swc35 have a Pim of type Speed and no mapping reference, being multiples of 7 that leave 3
      // when divided by 4. Swc20 names the missing type. Swc15 reads a2 without a mapping too, but
      // that element was already reported.
      EXPECT_EQ(errors, (QStringList{
                            u"'/Ifs/IfShared' is defined differently in '"_qs + types + u"' and '"_qs + swcs + u"'."_qs,
                            u"The application data type '/Types/Unmapped' of the data element 'c1' of port 'X' of "
                            u"component type 'Swc2' is mapped to no implementation data type."_qs,
                            u"The application data type '/Types/Speed' of the data element 'a2' of port 'X' of "
                            u"component type 'Swc3' is mapped to no implementation data type."_qs,
                            u"The data types '/Types/T1' and '/Types/Sub/T1' have the same C name 'T1'."_qs,
                            u"The application data type '/Types/Speed' of the per-instance memory 'Pim' of component "
                            u"type 'Swc7' is mapped to no implementation data type."_qs,
                            u"The per-instance memory 'Pim' of component type 'Swc20' refers to the unknown data type "
                            u"'/Types/Nope'."_qs,
                            u"The application data type '/Types/Speed' of the per-instance memory 'Pim' of component "
                            u"type 'Swc35' is mapped to no implementation data type."_qs,
                        }))
          << errors.join(u'\n').toStdString();
    }
    // The elements read (none of the shared interface), each queued when a component type before
    // its first reader gave it a queued specification: c2 by Swc2 before Swc5 reads it; a2 and b2
    // only after Swc3 and Swc4 read them.
    QHash<QString, bool> queued;
    // The key joins interface and element name, such as IfC/c2. Elements that no component type
    // reads must not appear, so s1 of IfShared would raise the count checked below from six to
    // seven.
    for (const QJsonValue& i : doc[u"portInterfaces"_qs].toArray())
      for (const QJsonValue& d : i[u"dataElements"_qs].toArray())
        queued.insert(i[u"name"_qs].toString() + u'/' + d[u"name"_qs].toString(), d[u"queued"_qs].toBool());
    EXPECT_EQ(queued.size(), 6);
    if (list.first() == components.first()) {
      // The default passed to value is the opposite of the expected answer, so an element that is
      // missing fails the check and cannot pass as false. The queued specifications come from
      // every fifth component type: Swc2 for c2, Swc7 for b2, Swc12 for a2.
      for (const auto& [name, expected] : {std::pair{"IfA/a1", false}, std::pair{"IfA/a2", false}, std::pair{"IfB/b1", false},
                                           std::pair{"IfB/b2", false}, std::pair{"IfC/c1", false}, std::pair{"IfC/c2", true}})
        EXPECT_EQ(queued.value(QString::fromLatin1(name), !expected), expected) << name;
      // The list holds implementation types alone: Speed shows up as T0, to which Maps leads it,
      // and Unmapped not at all. /Types/Sub/T1 is missing as well, since its C name is already
      // taken by /Types/T1 and the clash was reported.
      EXPECT_EQ(dataTypes, (QStringList{u"/Types/T0"_qs, u"/Types/T1"_qs, u"/Types/T2"_qs, u"/Types/T3"_qs,
                                        u"/Types/T4"_qs, u"/Types/T5"_qs}))
          << dataTypes.join(u' ').toStdString();
    }
  }
}

// A few named elements are found by comparing their names in place, many through an index: both
// answer alike, on either side of the limit, for names written with spaces or line ends around
// them, in other scripts, as comments split them, and for a name two elements share.
TEST(ConsoleWorkspace, NamesAreFoundAlikeInShortAndLongLists) {
  // With the five names below, 18 make a list of 23 (searched name by name), 19 one of 24 (indexed).
  for (const int count : {1, 18, 19, 60}) {
    SCOPED_TRACE(count);
    QByteArray elements;
    for (int i = 0; i < count; ++i)
      elements += "<APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>T" + QByteArray::number(i) +
                  "</SHORT-NAME></APPLICATION-PRIMITIVE-DATA-TYPE>\r\n";
    // Five names that a plain comparison of raw bytes could miss or confuse. The literal with the
    // two letters in UTF-8 is broken before the e, because e is a hexadecimal digit and would
    // otherwise be read as part of the escape \x9F.
    elements +=
        "<APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>\r\n\tSpaced </SHORT-NAME></APPLICATION-PRIMITIVE-DATA-TYPE>"
        "<APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>Gr\xC3\xB6\xC3\x9F" "e</SHORT-NAME></APPLICATION-PRIMITIVE-DATA-TYPE>"
        "<APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>Spl<!-- a note -->it</SHORT-NAME></APPLICATION-PRIMITIVE-DATA-TYPE>"
        "<APPLICATION-PRIMITIVE-DATA-TYPE UUID=\"1\"><SHORT-NAME>Twice</SHORT-NAME></APPLICATION-PRIMITIVE-DATA-TYPE>"
        "<APPLICATION-PRIMITIVE-DATA-TYPE UUID=\"2\"><SHORT-NAME>Twice</SHORT-NAME></APPLICATION-PRIMITIVE-DATA-TYPE>";
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Types.arxml"_qs);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\">"
            "<AR-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>\r\n" +
            elements + "</ELEMENTS></AR-PACKAGE></AR-PACKAGES></AUTOSAR>\r\n");
    // f lives until the end of the loop body, so it has to be closed by hand for the content to be
    // on disk when LoadFiles opens the path.
    f.close();
    ConsoleWorkspace ws;
    QString error;
    ASSERT_TRUE(ws.LoadFiles({file}, &error)) << error.toStdString();
    // The last generated name, T(count - 1), must be found and the next number must not; with
    // count 18 these are T17 and T18. Spaces are trimmed from the name in the file but not from
    // the path asked for, so a path with a space before Spaced fails. Letter case counts, a name
    // split by a comment is read as one word, and half of it does not match. T0 has no children,
    // so a path that goes below it ends in nothing.
    const struct {
      QString path;
      bool found;
    } cases[] = {{u"/P/T0"_qs, true},          {u"/P/T%1"_qs.arg(count - 1), true}, {u"/P/T%1"_qs.arg(count), false},
                 {u"/P/Spaced"_qs, true},      {u"/P/ Spaced"_qs, false},         {u"/P/Gr\u00F6\u00DFe"_qs, true},
                 {u"/P/Grosse"_qs, false},     {u"/P/Split"_qs, true},            {u"/P/Spl"_qs, false},
                 {u"/P/t0"_qs, false},         {u"/P/T0/T1"_qs, false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.path.toStdString());
      const ModelNode n = ws.Find(c.path);
      EXPECT_EQ(!n.IsNull(), c.found);
      if (c.found) {
        // The node must carry the last part of the path as its name; a lookup that landed on a
        // neighbour would otherwise still count as found.
        EXPECT_EQ(n.ShortName().trimmed(), c.path.section(u'/', -1));
      }
    }
    // The first of two alike is the element; the other is no repeat (that is another file's).
    const ModelNode twice = ws.Find(u"/P/Twice"_qs);
    ASSERT_FALSE(twice.IsNull());
    // The two elements differ only in UUID, which is how the test tells that the first in document
    // order was returned, in short lists and in long ones.
    EXPECT_EQ(twice.Attribute("UUID"), u"1"_qs);
  }
}
