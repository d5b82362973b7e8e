// Reads whose time grows faster than their input: one long token (comment, CDATA section,
// processing instruction, attribute value) in an AUTOSAR XML file, and a settings file of many
// keys. The fuzzers keep their inputs small and cannot see such growth; these inputs are made
// large here. Each read is compared with the read of a quarter of its input, the least of three
// rounds, with a wide margin: four times the input takes sixteen times as long in a read that
// looks through what it holds at every piece it is given.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include "fuzz/targets.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/settings_store.h"
#include "platform/xml/doctree.h"

namespace {

double LeastSeconds(const std::function<void()>& run) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer t;
    t.start();
    run();
    best = std::min(best, static_cast<double>(t.nsecsElapsed()) / 1e9);
  }
  return best;
}

TEST(ReadGrowth, OneLongTokenReadsInTimeLinearInItsLength) {
  struct Token {
    const char* name;
    const char* open;
    const char* close;
  } tokens[] = {
      {"comment", "<!--", "-->"},
      {"CDATA section", "<SD GID=\"c\"><![CDATA[", "]]></SD>"},
      {"processing instruction", "<?pi ", "?>"},
      {"attribute value", "<SD GID=\"", "\">x</SD>"},
  };
  QTemporaryDir dir;
  for (const Token& t : tokens) {
    SCOPED_TRACE(t.name);
    // A token of 2 MB and one of 8 MB: linear is four times as long, looking through the open
    // token at every piece sixteen times.
    double fromFile[2] = {0, 0}, fromMemory[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      const qsizetype tokenBytes = qsizetype(k == 0 ? 2 : 8) << 20;
      // The bytes that end the other tokens are in the text, so the parser is asked to look at it.
      QByteArray filler;
      const QByteArray piece = "text with > and ] and - and ? in it, ";
      while (filler.size() + piece.size() <= tokenBytes) filler += piece;
      const QByteArray bytes =
          QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                     "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\">"
                     "<AR-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ADMIN-DATA><SDGS><SDG GID=\"g\">") +
          t.open + filler + t.close + "</SDG></SDGS></ADMIN-DATA></AR-PACKAGE></AR-PACKAGES></AUTOSAR>\n";
      const QString path = dir.filePath(QStringLiteral("token.arxml"));
      {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
      }
      mr::imex::ReadResult fileResult, memoryResult;
      fromFile[k] = LeastSeconds([&] {
        mr::xml::DocTree tree;
        fileResult = mr::imex::ReadArxmlFile(path, tree);
      });
      fromMemory[k] = LeastSeconds([&] {
        mr::xml::DocTree tree;
        memoryResult = mr::imex::ReadArxmlMemory(bytes.constData(), static_cast<std::size_t>(bytes.size()), QStringLiteral("m"), tree);
      });
      ASSERT_TRUE(fileResult.ok) << fileResult.error.Text().toStdString();
      ASSERT_TRUE(memoryResult.ok) << memoryResult.error.Text().toStdString();
    }
    EXPECT_LT(fromFile[1], 9 * fromFile[0] + 0.05) << "2 MB: " << fromFile[0] << " s";
    EXPECT_LT(fromMemory[1], 9 * fromMemory[0] + 0.05) << "2 MB: " << fromMemory[0] << " s";
  }
}

// The settings recipe of the fuzz corpus (one key repeated as 20,000 numbered keys), and four
// times as many keys: a parse linear in its input takes about four times as long.
TEST(ReadGrowth, SettingsOfManyKeysParseInTimeLinearInTheirSize) {
  QFile recipe(QStringLiteral(MR_TEST_DATA "/fuzz/settings/many_keys.bin"));
  ASSERT_TRUE(recipe.open(QIODevice::ReadOnly));
  const QByteArray input = recipe.readAll();
  ASSERT_TRUE(input.startsWith('\1'));
  const QByteArray quarter =
      mr::fuzz::AmplifiedSettings(reinterpret_cast<const std::uint8_t*>(input.constData()), static_cast<std::size_t>(input.size()));
  QByteArray whole;
  for (int i = 0; i < 4; ++i) whole += QByteArray(quarter).replace("[S]", "[S" + QByteArray::number(i) + "]");
  const double small = LeastSeconds([&] {
    mr::imex::SettingsStore s;
    s.Parse(quarter);
  });
  const double large = LeastSeconds([&] {
    mr::imex::SettingsStore s;
    s.Parse(whole);
  });
  EXPECT_LT(large, 20 * small + 0.5) << "a quarter " << small << " s";
  std::string why;
  EXPECT_TRUE(mr::fuzz::CheckSettingsText(whole, &why)) << why;
}

}  // namespace
