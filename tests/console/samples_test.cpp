// The demo workspace in samples/ stays readable and within the AUTOSAR content model.
#include <gtest/gtest.h>

#include <QDir>

#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "platform/xml/doctree.h"
#include "tests/schema_check.h"

TEST(Samples, FilesMatchTheContentModel) {
  const QDir dir(QStringLiteral(MR_SOURCE_DIR "/samples"));
  const QStringList files = dir.entryList({u"*.arxml"_qs}, QDir::Files);
  // Without this bound an empty or wrong folder would pass, as the loop would check nothing.
  ASSERT_GE(files.size(), 4);
  for (const QString& f : files) {
    SCOPED_TRACE(f.toStdString());
    mr::xml::DocTree tree;
    const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(dir.filePath(f), tree);
    ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
    ASSERT_NE(r.version, nullptr);
    // Findings don't stop the test, so one run lists them for all files read; an unreadable file
    // ends it at once.
    for (const QString& i : mr::test::SchemaFindings(tree, r.version->bit))
      ADD_FAILURE() << i.toStdString();
  }
}
