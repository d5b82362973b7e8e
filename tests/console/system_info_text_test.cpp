// The system-information file as it has always been written, byte for byte: the files under
// tests/data/console/system_info/*.json were written by the generator service before it wrote the
// text itself, from the workspaces named below (a component per file repeating a shared package,
// CRLF and tabs, one compact line, UUIDs, names and texts beyond ASCII, quotes, backslashes, empty
// lists, findings), and the file written today must be the same.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "console/console_workspace.h"
#include "console/system_info_writer.h"
#include "tests/file_bytes.h"

namespace {

QList<ModelNode> Generatable(const ConsoleWorkspace& ws) {
  QList<ModelNode> out;
  for (const ModelNode& c : ws.ComponentTypes())
    if (IsGeneratableComponentTypeTag(c.Tag())) out << c;
  return out;
}

SystemInfoRequest OddRequest() {
  SystemInfoRequest r;
  r.modes = {u"RTE_CTRC_HEADER"_qs, u"COMP_TYPE_IMPL"_qs};
  r.outputPath = u"/tmp/Ausgabe \"Größe\"/€ 😀/"_qs;
  r.contractHeaderOutputPath = u"C:\\Projekte\\Tür\\contract"_qs;
  r.templateOutputPath = u"tab\there/line\nbreak"_qs;
  r.templateFileName = u"Impl_%s.c"_qs;
  r.workspacePath = u"/work/Ünits/Big.mcf"_qs;
  r.programFolder = u"/opt/tools/bin/"_qs;
  r.version = u"4.2.1 \u0001beta"_qs;
  r.shortNameLimit = true;
  r.platformHeaders = true;
  r.typeHeader = false;
  r.verbose = 2;
  r.contextKind = 6;
  r.contextName = u"Ecu_Ä"_qs;
  return r;
}

}  // namespace

TEST(SystemInfoText, TheFileIsWrittenAsBefore) {
  const QString data = QStringLiteral(MR_TEST_DATA "/console/system_info/");
  ConsoleWorkspace odd;
  QString error;
  ASSERT_TRUE(odd.LoadFiles({data + u"Heater.arxml"_qs, data + u"Sensors.arxml"_qs}, &error)) << error.toStdString();
  ConsoleWorkspace demo;
  ASSERT_TRUE(demo.LoadConfiguration(QStringLiteral(MR_SOURCE_DIR "/samples/Demo.mcf"), &error)) << error.toStdString();
  ConsoleWorkspace split;
  ASSERT_TRUE(split.LoadConfiguration(QStringLiteral(MR_TEST_DATA "/console/split/Split.mcf"), &error))
      << error.toStdString();
  const QList<ModelNode> all = Generatable(odd);
  ASSERT_EQ(all.size(), 3);
  const ModelNode heater = odd.Find(u"/Body/Climate_2/Heater_Ctrl"_qs), sensor = odd.Find(u"/Sensors/TempSensor_x"_qs),
                  empty = odd.Find(u"/Sensors/Empty9"_qs);
  ASSERT_FALSE(heater.IsNull() || sensor.IsNull() || empty.IsNull());
  const struct {
    const char* name;
    const ConsoleWorkspace* ws;
    QList<ModelNode> components, scope;
    SystemInfoRequest request;
  } rows[] = {
      {"odd_all", &odd, all, all, OddRequest()},
      {"odd_backwards", &odd, {sensor, empty, heater}, {}, SystemInfoRequest{}},
      {"odd_one_with_scope", &odd, {empty}, all, SystemInfoRequest{}},
      {"odd_none", &odd, {}, {heater}, OddRequest()},
      {"demo", &demo, Generatable(demo), Generatable(demo), SystemInfoRequest{}},
      {"split", &split, Generatable(split), {}, SystemInfoRequest{}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    QStringList errors;
    const QByteArray text = BuildSystemInfo(*r.ws, r.components, r.request, r.scope, &errors);
    const QString golden = data + QString::fromLatin1(r.name);
    const QByteArray expected = mr::test::FileBytes(golden + u".json"_qs);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);
    EXPECT_EQ(errors.join(u'\n').toUtf8() + '\n', mr::test::FileBytes(golden + u".errors"_qs));
    // The parts as they are handed on make the same text.
    QByteArray parts;
    const SystemInfoFrame frame = BuildSystemInfoParts(*r.ws, r.components, r.request, r.scope, nullptr,
                                                       [&](const QByteArray& p) { parts += p; });
    EXPECT_EQ(frame.head + parts + frame.tail, expected);
  }
}

// Every character a setting can hold is written as the indented JSON of the same document would
// write it: the escapes of the control characters, quotes and backslashes, UTF-8 beyond ASCII,
// and a surrogate without its pair as an escape.
TEST(SystemInfoText, SettingsOfEveryCharacterReadBackTheSame) {
  ConsoleWorkspace ws;
  QString error;
  ASSERT_TRUE(ws.LoadConfiguration(QStringLiteral(MR_SOURCE_DIR "/samples/Demo.mcf"), &error)) << error.toStdString();
  QString all;
  for (char16_t u = 1; u < 0x100; ++u) all += QChar(u);
  const QStringList texts = {
      all,
      u"\u07ff\u0800\uffff\ufeff"_qs,
      QString(QChar(0xd800)) + u"x"_qs,
      QString(QChar(0xdc00)),
      u"end "_qs + QChar(0xd83d),
      QString(QChar(0xdbff)) + QChar(0xdfff),
      QString(),
  };
  for (const QString& t : texts) {
    SCOPED_TRACE(t.toUtf8().toStdString());
    SystemInfoRequest r;
    r.modes = {t};
    r.outputPath = t;
    r.contextName = t + t;
    const QByteArray text = BuildSystemInfo(ws, Generatable(ws).mid(0, 1), r);
    QJsonParseError parsed;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parsed);
    ASSERT_EQ(parsed.error, QJsonParseError::NoError) << parsed.errorString().toStdString();
    EXPECT_EQ(doc.toJson(QJsonDocument::Indented), text);
    EXPECT_EQ(doc[u"settings"_qs][u"outputPath"_qs].toString(), t);
  }
}
