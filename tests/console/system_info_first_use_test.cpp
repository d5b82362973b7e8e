// What the system-information file lists in the order of first use, and the findings in the
// order met, on a workspace whose component types reach the same data types and interface
// elements in different ways (tests/console/first_use_workspace.h), in more than one batch of
// parts: the document around the component types' parts, the findings and the whole text's hash
// as the writer gave them before its parts were made on many threads and put in order after.
#include <gtest/gtest.h>

#include <optional>

#include <QCryptographicHash>
#include <QTemporaryDir>

#include "console/console_workspace.h"
#include "console/system_info_writer.h"
#include "tests/console/first_use_workspace.h"
#include "tests/file_bytes.h"
#include "tests/util/cpu_affinity_scope.h"

namespace {

TEST(SystemInfoFirstUse, OrderAndFindingsAsBeforeOnEveryThreadCount) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QStringList files = mr::test::WriteFirstUseWorkspace(dir.path());
  ASSERT_EQ(files.size(), 3);
  ConsoleWorkspace ws;
  QString error;
  ASSERT_TRUE(ws.LoadFiles(files, &error)) << error.toStdString();
  QList<ModelNode> all;
  for (const ModelNode& c : ws.ComponentTypes())
    if (IsGeneratableComponentTypeTag(c.Tag())) all << c;
  ASSERT_EQ(all.size(), mr::test::kFirstUseComponents);
  const QList<ModelNode> backwards(all.rbegin(), all.rend());
  const struct {
    const char* name;
    QList<ModelNode> components, scope;
  } rows[] = {
      {"forward", all, {}},
      // The first use of a type, an element or a queued spec comes from the other end.
      {"backwards", backwards, {}},
      // A few component types described in parts, the rest of the folder's after them.
      {"few_with_scope", all.mid(250, 20), all},
  };
  const QString data = QStringLiteral(MR_TEST_DATA "/console/system_info/first_use_");
  for (const auto& r : rows) {
    for (const int cpus : {0, 1}) {
      SCOPED_TRACE(std::string(r.name) + (cpus ? " on one CPU" : " on every CPU"));
      std::optional<CpuAffinityScope> one;
      if (cpus) {
        one.emplace(cpus);
        ASSERT_TRUE(one->ok());
      }
      QStringList errors;
      QByteArray parts;
      const SystemInfoFrame frame = BuildSystemInfoParts(ws, r.components, SystemInfoRequest{}, r.scope, &errors,
                                                         [&](const QByteArray& p) { parts += p; });
      const QString golden = data + QString::fromLatin1(r.name);
      EXPECT_EQ(frame.head + frame.tail, mr::test::FileBytes(golden + u".frame"_qs));
      EXPECT_EQ(errors.join(u'\n').replace(dir.path(), u"<ws>"_qs).toUtf8() + '\n',
                mr::test::FileBytes(golden + u".errors"_qs));
      EXPECT_EQ(QCryptographicHash::hash(frame.head + parts + frame.tail, QCryptographicHash::Sha256).toHex() + '\n',
                mr::test::FileBytes(golden + u".sha256"_qs));
    }
  }
}

}  // namespace
