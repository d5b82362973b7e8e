// The system-information file's list of interfaces after thousands of them are first used: more
// than are made at once, with mode switch interfaces whose mode declaration groups are listed at
// the turn of the first interface that names them (one group first named past the first run of
// interfaces, one missing, two defined differently in another file, each a finding at its turn).
// The document, its hash and the findings as the writer gave them while it made each interface's
// object on one thread after the other, on every CPU and on one.
#include <gtest/gtest.h>

#include <optional>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "console/console_workspace.h"
#include "console/system_info_writer.h"
#include "tests/file_bytes.h"
#include "tests/util/cpu_affinity_scope.h"

namespace {

constexpr int kComponents = 600;
constexpr int kSenderReceivers = 4500;
constexpr int kModeSwitches = 45;
constexpr int kModeGroups = 12;

const char* Head() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 "
         "AUTOSAR_4-3-0.xsd\">\r\n<AR-PACKAGES>\r\n";
}

// The mode declaration groups MG0..MG11 and the one data type, indented with CRLF; `other`: MG3
// and MG11 again with another initial mode, as a second file defines them.
QByteArray ModesFile(bool other) {
  QByteArray f = Head();
  f += "\t<AR-PACKAGE>\r\n\t\t<SHORT-NAME>Modes</SHORT-NAME>\r\n\t\t<ELEMENTS>\r\n";
  for (int g = 0; g < kModeGroups; ++g) {
    if (other && g != 3 && g != 11) continue;
    const QByteArray name = "MG" + QByteArray::number(g);
    f += "\t\t\t<MODE-DECLARATION-GROUP>\r\n\t\t\t\t<SHORT-NAME>" + name + "</SHORT-NAME>\r\n\t\t\t\t<INITIAL-MODE-REF "
         "DEST=\"MODE-DECLARATION\">/Modes/" + name + (other ? "/Off" : "/On") +
         "</INITIAL-MODE-REF>\r\n\t\t\t\t<MODE-DECLARATIONS>\r\n\t\t\t\t\t<MODE-DECLARATION><SHORT-NAME>On</SHORT-NAME>"
         "</MODE-DECLARATION>\r\n\t\t\t\t\t<MODE-DECLARATION><SHORT-NAME>Off</SHORT-NAME></MODE-DECLARATION>\r\n"
         "\t\t\t\t</MODE-DECLARATIONS>\r\n\t\t\t</MODE-DECLARATION-GROUP>\r\n";
  }
  f += "\t\t</ELEMENTS>\r\n\t</AR-PACKAGE>\r\n";
  if (!other)
    f += "\t<AR-PACKAGE>\r\n\t\t<SHORT-NAME>Types</SHORT-NAME>\r\n\t\t<ELEMENTS>\r\n\t\t\t<SW-BASE-TYPE><SHORT-NAME>u8"
         "</SHORT-NAME><BASE-TYPE-SIZE>8</BASE-TYPE-SIZE><BASE-TYPE-ENCODING>NONE</BASE-TYPE-ENCODING></SW-BASE-TYPE>\r\n"
         "\t\t\t<IMPLEMENTATION-DATA-TYPE><SHORT-NAME>T</SHORT-NAME><CATEGORY>VALUE</CATEGORY><SW-DATA-DEF-PROPS>"
         "<SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL><BASE-TYPE-REF DEST=\"SW-BASE-TYPE\">/Types/u8"
         "</BASE-TYPE-REF></SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>"
         "</IMPLEMENTATION-DATA-TYPE>\r\n\t\t</ELEMENTS>\r\n\t</AR-PACKAGE>\r\n";
  return f + "</AR-PACKAGES>\r\n</AUTOSAR>\r\n";
}

// The mode group a mode switch interface names: W7 a missing one, W40 on MG11, which no earlier
// interface names.
QByteArray ModeGroupOf(int w) {
  if (w == 7) return "/Modes/Missing";
  return "/Modes/MG" + QByteArray::number(w >= 40 ? 11 : w * 5 % 11);
}

// The interfaces on one line: S0.. with one data element each, then W0.. .
QByteArray InterfacesFile() {
  QByteArray f = QByteArray(Head()).replace("\r\n", "") + "<AR-PACKAGE><SHORT-NAME>Ifs</SHORT-NAME><ELEMENTS>";
  for (int s = 0; s < kSenderReceivers; ++s)
    f += "<SENDER-RECEIVER-INTERFACE><SHORT-NAME>S" + QByteArray::number(s) + "</SHORT-NAME><DATA-ELEMENTS>"
         "<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>d</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/T"
         "</TYPE-TREF></VARIABLE-DATA-PROTOTYPE></DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>";
  for (int w = 0; w < kModeSwitches; ++w)
    f += "<MODE-SWITCH-INTERFACE><SHORT-NAME>W" + QByteArray::number(w) + "</SHORT-NAME><MODE-GROUP><SHORT-NAME>g"
         "</SHORT-NAME><TYPE-TREF DEST=\"MODE-DECLARATION-GROUP\">" + ModeGroupOf(w) +
         "</TYPE-TREF></MODE-GROUP></MODE-SWITCH-INTERFACE>";
  return f + "</ELEMENTS></AR-PACKAGE></AR-PACKAGES></AUTOSAR>";
}

// Component type i requires S(8i)..S(8i+7) and reads the first one's element, then a mode switch
// port: W(i % 40) up to C559, W40.. after (first used past the first 4,096 interfaces).
QByteArray ComponentsFile() {
  QByteArray f = QByteArray(Head()).replace("\r\n", "") + "<AR-PACKAGE><SHORT-NAME>Swcs</SHORT-NAME><ELEMENTS>";
  for (int i = 0; i < kComponents; ++i) {
    const QByteArray n = QByteArray::number(i);
    QByteArray ports;
    for (int k = 0; k < 8; ++k)
      ports += "<R-PORT-PROTOTYPE><SHORT-NAME>P" + QByteArray::number(k) + "</SHORT-NAME><REQUIRED-INTERFACE-TREF "
               "DEST=\"SENDER-RECEIVER-INTERFACE\">/Ifs/S" + QByteArray::number((8 * i + k) % kSenderReceivers) +
               "</REQUIRED-INTERFACE-TREF></R-PORT-PROTOTYPE>";
    ports += "<R-PORT-PROTOTYPE><SHORT-NAME>M</SHORT-NAME><REQUIRED-INTERFACE-TREF DEST=\"MODE-SWITCH-INTERFACE\">/Ifs/W" +
             QByteArray::number(i < 560 ? i % 40 : 40 + i % 5) + "</REQUIRED-INTERFACE-TREF></R-PORT-PROTOTYPE>";
    f += "<APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>C" + n + "</SHORT-NAME><PORTS>" + ports +
         "</PORTS><INTERNAL-BEHAVIORS><SWC-INTERNAL-BEHAVIOR><SHORT-NAME>IB</SHORT-NAME><RUNNABLES><RUNNABLE-ENTITY>"
         "<SHORT-NAME>Run</SHORT-NAME><DATA-READ-ACCESSS><VARIABLE-ACCESS><SHORT-NAME>r</SHORT-NAME><ACCESSED-VARIABLE>"
         "<AUTOSAR-VARIABLE-IREF><PORT-PROTOTYPE-REF DEST=\"R-PORT-PROTOTYPE\">/Swcs/C" + n +
         "/P0</PORT-PROTOTYPE-REF><TARGET-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Ifs/S" +
         QByteArray::number(8 * i % kSenderReceivers) +
         "/d</TARGET-DATA-PROTOTYPE-REF></AUTOSAR-VARIABLE-IREF></ACCESSED-VARIABLE></VARIABLE-ACCESS>"
         "</DATA-READ-ACCESSS></RUNNABLE-ENTITY></RUNNABLES></SWC-INTERNAL-BEHAVIOR></INTERNAL-BEHAVIORS>"
         "</APPLICATION-SW-COMPONENT-TYPE>";
  }
  return f + "</ELEMENTS></AR-PACKAGE></AR-PACKAGES></AUTOSAR>";
}

TEST(SystemInfoInterfaces, ThousandsListedWithTheirModeGroupsAsBeforeOnEveryThreadCount) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QStringList files;
  for (const auto& [name, text] : {std::pair{"Modes.arxml", ModesFile(false)}, std::pair{"Ifs.arxml", InterfacesFile()},
                                   std::pair{"Swcs.arxml", ComponentsFile()}, std::pair{"Again.arxml", ModesFile(true)}}) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
    files << f.fileName();
  }
  ConsoleWorkspace ws;
  QString error;
  ASSERT_TRUE(ws.LoadFiles(files, &error)) << error.toStdString();
  QList<ModelNode> components;
  for (const ModelNode& c : ws.ComponentTypes())
    if (IsGeneratableComponentTypeTag(c.Tag())) components << c;
  ASSERT_EQ(components.size(), kComponents);
  const QString golden = QStringLiteral(MR_TEST_DATA "/console/system_info/interfaces");
  for (const int cpus : {0, 1}) {
    SCOPED_TRACE(cpus ? "on one CPU" : "on every CPU");
    std::optional<CpuAffinityScope> one;
    if (cpus) {
      one.emplace(cpus);
      ASSERT_TRUE(one->ok());
    }
    QStringList errors;
    QByteArray parts;
    const SystemInfoFrame frame = BuildSystemInfoParts(ws, components, SystemInfoRequest{}, {}, &errors,
                                                       [&](const QByteArray& p) { parts += p; });
    const QByteArray whole = frame.head + parts + frame.tail;
    const QJsonObject doc = QJsonDocument::fromJson(whole).object();
    EXPECT_EQ(doc[u"portInterfaces"_qs].toArray().size(), kSenderReceivers + kModeSwitches);
    QStringList groups;
    for (const QJsonValue& g : doc[u"modeDeclarationGroups"_qs].toArray()) groups << g[u"name"_qs].toString();
    EXPECT_EQ(groups.size(), kModeGroups);
    EXPECT_EQ(groups.value(groups.size() - 1), u"MG11"_qs);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].contains(u"/Modes/MG3"_qs)) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].contains(u"/Modes/MG11"_qs)) << errors[1].toStdString();
    EXPECT_EQ(QCryptographicHash::hash(frame.head + frame.tail, QCryptographicHash::Sha256).toHex() + '\n',
              mr::test::FileBytes(golden + u".frame.sha256"_qs));
    EXPECT_EQ(QCryptographicHash::hash(whole, QCryptographicHash::Sha256).toHex() + '\n',
              mr::test::FileBytes(golden + u".sha256"_qs));
    EXPECT_EQ(errors.join(u'\n').replace(dir.path(), u"<ws>"_qs).toUtf8() + '\n', mr::test::FileBytes(golden + u".errors"_qs));
  }
}

}  // namespace
