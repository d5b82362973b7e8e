#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "rtegen_test_support.h"
#include "tests/util/cpu_affinity_scope.h"
#include "tools/PelorianSwcGen/generator_run.h"

namespace {

// The fixture's system with `copies` more component types (each under a name of its own), its
// output below `dir`: a file under a megabyte, which the generator reads in one.
QString SmallSystemIn(const QString& dir, int copies) {
  const QString fixture = PrepareFixture(u"door_unit.json"_qs, dir);
  QJsonObject root = QJsonDocument::fromJson(ReadBytes(fixture)).object();
  const QJsonArray own = root.value(u"componentTypes"_qs).toArray();
  QJsonArray all = own;
  for (int k = 1; k <= copies; ++k)
    for (const QJsonValue& v : own) {
      QJsonObject o = v.toObject();
      o.insert(u"name"_qs, o.value(u"name"_qs).toString() + u'_' + QString::number(k));
      all.append(o);
    }
  root.insert(u"componentTypes"_qs, all);
  QFile f(fixture);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(QJsonDocument(root).toJson());
  return fixture;
}

}  // namespace

// A system read in one holds its component types in one list that the texts of its files, made
// on several threads, read at once: they read it as it is, and the files are those of a run on
// one thread, run after run.
TEST(RteGeneratorRun, ASystemReadInOneMakesItsTextsOnSeveralThreadsAsOnOne) {
  QTemporaryDir alone;
  ASSERT_TRUE(alone.isValid());
  const QString aloneJson = SmallSystemIn(alone.path(), 80);
  ASSERT_LT(QFileInfo(aloneJson).size(), 1 << 20);
  QString out;
  {
    CpuAffinityScope scope(1);
    ASSERT_TRUE(scope.ok());
    ASSERT_EQ(rtegen::RunGenerator({u"7"_qs, u"-j"_qs, aloneJson}, &out), rtegen::kExitSuccess) << out.toStdString();
  }
  const QMap<QString, QByteArray> expected = FilesBelow(alone.path());
  ASSERT_GT(expected.size(), 200);
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE(run);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString json = SmallSystemIn(dir.path(), 80);
    out.clear();
    ASSERT_EQ(rtegen::RunGenerator({u"7"_qs, u"-j"_qs, json}, &out), rtegen::kExitSuccess) << out.toStdString();
    EXPECT_EQ(FilesBelow(dir.path()), expected);
  }
}
