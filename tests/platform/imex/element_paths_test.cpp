// The element a reference names: the longest leading part of its path, whole or ending before a
// slash, that names a package or an element.
#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <QStringList>

#include "platform/imex/element_paths.h"

namespace {

TEST(ElementPaths, TheLongestKnownLeadingPartOfAReference) {
  const QSet<QString> known{QStringLiteral("/P"), QStringLiteral("/P/If"), QStringLiteral("/P/If/e"), QStringLiteral("/Q/")};
  QSet<qsizetype> lengths;
  for (const QString& k : known) lengths.insert(k.size());
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/P/If/e", "/P/If/e"},         // the whole path
      {"/P/If/e/x/y", "/P/If/e"},     // below an element
      {"/P/If/ex", "/P/If"},          // a longer name is not the element
      {"/P/If//e", "/P/If"},          // an empty segment
      {"/P/Ifx", "/P"},
      {"/Q//x", "/Q/"},               // a known path that ends in a slash
      {"/Pz/If", ""},                 // nothing known
      {"/", ""},
      {"", ""},
      {"P/If", ""},                   // no leading slash: "P" is not "/P"
      {"/P/If/", "/P/If"},            // a slash at the end
  };
  for (const Case& c : cases) {
    const QString path = QString::fromLatin1(c.path);
    const qsizetype n = mr::imex::LongestKnownPrefix(path, lengths, [&](const QString& p) { return known.contains(p); });
    EXPECT_EQ(path.left(n), QString::fromLatin1(c.expected)) << c.path;
  }
}

}  // namespace
