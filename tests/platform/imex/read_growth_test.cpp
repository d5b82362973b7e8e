// Reads whose time grows faster than their input: one long token (comment, CDATA section,
// processing instruction, attribute value) in an AUTOSAR XML file, and a settings file of many
// keys. The fuzzers keep their inputs small and cannot see such growth; these inputs are made
// large here. Each read's CPU time is compared with the read of a part of its input, the least
// of three rounds, with a wide margin: a read that looks through what it holds at every piece it is
// given takes the square of the growth of its input.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <functional>

#include "fuzz/targets.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/settings_store.h"
#include "platform/xml/doctree.h"

namespace {

// CPU seconds, not wall clock: a machine loaded by other work slows a read's wall clock by
// any factor, but hardly its CPU time. A read on one thread is timed by the thread's clock, one
// that spreads over threads by the process's.
double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double LeastSeconds(const std::function<void()>& run, clockid_t clock = CLOCK_THREAD_CPUTIME_ID) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const double start = CpuSeconds(clock);
    run();
    best = std::min(best, CpuSeconds(clock) - start);
  }
  return best;
}

TEST(ReadGrowth, OneLongTokenReadsInTimeLinearInItsLength) {
  struct Token {
    const char* name;
    const char* open;
    const char* close;
    bool reads;  // false: the file is refused (in time linear in its size all the same)
  } tokens[] = {
      {"comment", "<!--", "-->", true},
      {"comment that never ends", "<!--", "", false},
      {"CDATA section", "<SD GID=\"c\"><![CDATA[", "]]></SD>", true},
      {"processing instruction", "<?pi ", "?>", true},
      {"attribute value", "<SD GID=\"", "\">x</SD>", true},
  };
  QTemporaryDir dir;
  // The bytes that end the other tokens are in the text, so the parser is asked to look at it.
  auto document = [](const Token& t, qsizetype tokenBytes) {
    QByteArray filler;
    const QByteArray piece = "text with > and ] and - and ? in it, ";
    while (filler.size() + piece.size() <= tokenBytes) filler += piece;
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                      "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\">"
                      "<AR-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ADMIN-DATA><SDGS><SDG GID=\"g\">") +
           t.open + filler + t.close + "</SDG></SDGS></ADMIN-DATA></AR-PACKAGE></AR-PACKAGES></AUTOSAR>\n";
  };
  auto readMemory = [](const QByteArray& bytes) {
    mr::xml::DocTree tree;
    return mr::imex::ReadArxmlMemory(bytes.constData(), static_cast<std::size_t>(bytes.size()), QStringLiteral("m"), tree);
  };
  for (const Token& t : tokens) {
    SCOPED_TRACE(t.name);
    // A token of 2 MB and one of 16 MB: linear is eight times as long, looking through the open
    // token at every piece sixty-four times (seconds against a tenth of one). Large enough that
    // a loaded machine's spread stays far from the bound.
    const QByteArray small = document(t, qsizetype(2) << 20), large = document(t, qsizetype(16) << 20);
    mr::imex::ReadResult r;
    const double smallSeconds = LeastSeconds([&] { r = readMemory(small); });
    ASSERT_EQ(r.ok, t.reads) << r.error.Text().toStdString();
    const double largeSeconds = LeastSeconds([&] { r = readMemory(large); });
    ASSERT_EQ(r.ok, t.reads) << r.error.Text().toStdString();
    EXPECT_LT(largeSeconds, 20 * smallSeconds + 0.5) << "2 MB: " << smallSeconds << " s";
    // The same bytes as a file, as the programs read them (on several threads at this size).
    const QString path = dir.filePath(QStringLiteral("token.arxml"));
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(f.write(large), large.size());
    }
    const double fileSeconds = LeastSeconds(
        [&] {
          mr::xml::DocTree tree;
          r = mr::imex::ReadArxmlFile(path, tree);
        },
        CLOCK_PROCESS_CPUTIME_ID);
    ASSERT_EQ(r.ok, t.reads) << r.error.Text().toStdString();
    EXPECT_LT(fileSeconds, 20 * smallSeconds + 1.0) << "2 MB from memory: " << smallSeconds << " s";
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
