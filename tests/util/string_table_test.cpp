// The program's string table: read once from its data file, one text per id, every line readable.
#include <gtest/gtest.h>

#include "util/string_resources.h"

namespace {

TEST(StringTable, TheProgramsTableGivesEachIdOneTextAndReadsEveryLine) {
  const VStringTableFaults faults = StringTableFaults();
  QStringList found;
  for (const VStringConflict& c : faults.conflicts)
    found << QStringLiteral("id %1 twice: \"%2\" / \"%3\"").arg(c.id).arg(c.first, c.second);
  for (int line : faults.badLines) found << QStringLiteral("line %1 is not id<TAB>text").arg(line);
  EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
  // Texts of several areas, with their escapes read.
  EXPECT_EQ(LoadResourceString(6806), "Compu Method");
  EXPECT_EQ(LoadResourceString(3065), "Please confirm the deletion of <%s>.");
  EXPECT_EQ(LoadResourceString(3601), "&Paste\tCtrl+V");
  EXPECT_EQ(LoadResourceString(3046), "Directory could not be found. \n Do you want to create the directory \n '%s' ?");
  EXPECT_EQ(LoadResourceString(24218), "Cannot load DLL  '%s'. ");  // the trailing space is the text's
  EXPECT_EQ(LoadResourceString(1), "");
}

TEST(StringTable, ASecondLineOfAnIdAndALineWithoutAnIdAreFaults) {
  const QByteArray text =
      "# comment\n"
      "\n"
      "7\tFirst\n"
      "8\tTab\\there, line\\nend and \\\\n, \\q stays\r\n"
      "7\tSecond\n"
      "7\tFirst\n"
      "x9\tno id\n"
      "9 no tab\n"
      "10\t";
  VStringTableFaults faults;
  const QHash<int, QString> texts = ParseStringTable(text, &faults);
  EXPECT_EQ(texts.size(), 3);
  EXPECT_EQ(texts.value(7), "First");
  EXPECT_EQ(texts.value(8), "Tab\there, line\nend and \\n, \\q stays");
  EXPECT_EQ(texts.value(10), "");
  ASSERT_EQ(faults.conflicts.size(), 2);
  EXPECT_EQ(faults.conflicts[0].id, 7);
  EXPECT_EQ(faults.conflicts[0].first, "First");
  EXPECT_EQ(faults.conflicts[0].second, "Second");
  EXPECT_EQ(faults.conflicts[1].second, "First");  // the same text again is still a second line
  EXPECT_EQ(faults.badLines, QList<int>({7, 8}));
}

}  // namespace
