#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "rtegen_test_support.h"
#include "tools/PelorianSwcGen/system_info.h"

namespace {

// What a reading gives: its result and every component type's name and package.
struct Reading {
  rtegen::LoadResult result = rtegen::LoadResult::Unreadable;
  QString problem;
  QStringList componentTypes;
  bool inPieces = false;
};

Reading ReadAs(const QByteArray& text, rtegen::JsonReading way) {
  Reading r;
  rtegen::SystemInfo info;
  r.result = rtegen::ParseSystemInfo(text, &info, &r.problem, way, &r.inPieces);
  for (const rtegen::ComponentType& c : info.componentTypes) r.componentTypes << c.name + u' ' + c.package;
  return r;
}

}  // namespace

// The scan that cuts the large arrays into pieces passes over quotes, backslashes, braces and
// brackets inside strings wherever they stand against the blocks of bytes it looks at together:
// a package name holding them, after every length of padding from none to past two blocks, and
// the same text cut off inside that string, read in pieces as in one.
TEST(RteGeneratorRun, StringsWithEscapesAtEveryOffsetReadInPiecesAsInOne) {
  const QJsonObject fixture = QJsonDocument::fromJson(ReadBytes(RtegenData(u"door_unit.json"_qs))).object();
  for (const QJsonDocument::JsonFormat format : {QJsonDocument::Indented, QJsonDocument::Compact}) {
    for (int padding = 0; padding <= 40; ++padding) {
      SCOPED_TRACE(padding);
      QJsonObject root = fixture;
      QJsonArray types = root.value(u"componentTypes"_qs).toArray();
      ASSERT_FALSE(types.isEmpty());
      QJsonObject first = types.first().toObject();
      const QString package = u"/P"_qs + QString(padding, u'x') + u"\\\"{[\\\\]}\"x\\"_qs;
      first.insert(u"package"_qs, package);
      types.replace(0, first);
      root.insert(u"componentTypes"_qs, types);
      const QByteArray text = QJsonDocument(root).toJson(format);
      const Reading whole = ReadAs(text, rtegen::JsonReading::InOne);
      const Reading pieces = ReadAs(text, rtegen::JsonReading::InPieces);
      ASSERT_EQ(whole.result, rtegen::LoadResult::Ok) << whole.problem.toStdString();
      EXPECT_TRUE(pieces.inPieces);
      EXPECT_EQ(pieces.result, whole.result);
      EXPECT_EQ(pieces.componentTypes, whole.componentTypes);
      EXPECT_TRUE(pieces.componentTypes.first().endsWith(package));
      // Cut off inside the string: no reading finds its end, both fail alike.
      const qsizetype inside = text.indexOf("\\\"{[") + 2;
      ASSERT_GT(inside, 2);
      const Reading cutWhole = ReadAs(text.left(inside), rtegen::JsonReading::InOne);
      const Reading cutPieces = ReadAs(text.left(inside), rtegen::JsonReading::InPieces);
      EXPECT_NE(cutWhole.result, rtegen::LoadResult::Ok);
      EXPECT_FALSE(cutPieces.inPieces);
      EXPECT_EQ(cutPieces.result, cutWhole.result);
      EXPECT_EQ(cutPieces.problem.toStdString(), cutWhole.problem.toStdString());
    }
  }
}
