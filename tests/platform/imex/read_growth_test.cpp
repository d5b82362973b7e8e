// Reads whose time grows faster than their input: one long token (comment, CDATA section,
// processing instruction, attribute value) in an AUTOSAR XML file, and a settings file of many
// keys. The fuzzers keep their inputs small and cannot see such growth; these inputs are made
// large here. Each read is compared with a bare parse of the same bytes by libxml2 (or with a
// quarter of its input), the least of three rounds, with a wide margin: a read that
// looks through the open token at every piece it is given takes tens of times as long.
#include <gtest/gtest.h>

#include <libxml/parser.h>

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

// A bare parse of the bytes in one piece by libxml2 (its text reader is no measure: it pushes
// small pieces itself).
void BarePass(const QByteArray& bytes) {
  xmlDocPtr doc = xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), "bare", nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
  ASSERT_NE(doc, nullptr);
  xmlFreeDoc(doc);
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
  constexpr qsizetype kTokenBytes = qsizetype(8) << 20;
  QTemporaryDir dir;
  for (const Token& t : tokens) {
    SCOPED_TRACE(t.name);
    // The bytes that end the other tokens are in the text, so the parser is asked to look at it.
    QByteArray filler;
    const QByteArray piece = "text with > and ] and - and ? in it, ";
    while (filler.size() + piece.size() <= kTokenBytes) filler += piece;
    const QByteArray bytes =
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\">"
                   "<AR-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ADMIN-DATA><SDGS><SDG GID=\"g\">") +
        t.open + filler + t.close + "</SDG></SDGS></ADMIN-DATA></AR-PACKAGE></AR-PACKAGES></AUTOSAR>\n";
    const QString path = dir.filePath(QStringLiteral("token.arxml"));
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const double bare = LeastSeconds([&] { BarePass(bytes); });
    mr::imex::ReadResult fromFileResult, fromMemoryResult;
    const double fromFile = LeastSeconds([&] {
      mr::xml::DocTree tree;
      fromFileResult = mr::imex::ReadArxmlFile(path, tree);
    });
    const double fromMemory = LeastSeconds([&] {
      mr::xml::DocTree tree;
      fromMemoryResult =
          mr::imex::ReadArxmlMemory(bytes.constData(), static_cast<std::size_t>(bytes.size()), QStringLiteral("m"), tree);
    });
    EXPECT_TRUE(fromFileResult.ok) << fromFileResult.error.Text().toStdString();
    EXPECT_TRUE(fromMemoryResult.ok) << fromMemoryResult.error.Text().toStdString();
    EXPECT_LT(fromFile, 20 * bare + 1.0) << "bare pass " << bare << " s";
    EXPECT_LT(fromMemory, 20 * bare + 1.0) << "bare pass " << bare << " s";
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
