// A save of changed settings changes only the lines of the keys that changed: what the user or
// another tool wrote around them (comments, blank lines, empty sections, CRLF, blanks around
// "=", Latin-1 text) stays byte for byte.
#include <gtest/gtest.h>

#include "platform/imex/settings_store.h"

namespace {

using mr::imex::EditedSettingsText;
using mr::imex::SettingsStore;

// The store's text after `edit` on the store read from `original`, as a save makes it.
QByteArray Now(const QByteArray& original, const std::function<void(SettingsStore&)>& edit) {
  SettingsStore s;
  s.Parse(original);
  edit(s);
  return s.Serialize();
}

TEST(SettingsEdit, OnlyTheChangedKeysLinesChange) {
  struct Case {
    const char* name;
    QByteArray original;
    std::function<void(SettingsStore&)> edit;
    QByteArray expected;
  } cases[] = {
      {"a value in place, comments and CRLF kept", "; team\r\n[A]\r\nk = v\r\n\r\n[B]\r\nx=1\r\n",
       [](SettingsStore& s) { s.Write("A", "k", "w"); }, "; team\r\n[A]\r\nk =w\r\n\r\n[B]\r\nx=1\r\n"},
      {"a new key after the last of its section", "[A]\nk=v\n; end of A\n\n[B]\nx=1\n",
       [](SettingsStore& s) { s.Write("A", "n", "1"); }, "[A]\nk=v\nn=1\n; end of A\n\n[B]\nx=1\n"},
      {"a new section at the end, in the file's line ends", "[A]\r\nk=v\r\n",
       [](SettingsStore& s) { s.Write("N", "n", "1"); }, "[A]\r\nk=v\r\n\r\n[N]\r\nn=1\r\n"},
      {"a file without a last line end", "[A]\nk=v",
       [](SettingsStore& s) { s.Write("A", "n", "1"); }, "[A]\nk=v\nn=1"},
      {"a new section after a file without a last line end", "[A]\nk=v",
       [](SettingsStore& s) { s.Write("N", "n", "1"); }, "[A]\nk=v\n\n[N]\nn=1\n"},
      {"empty sections and blanks kept", "[A]\nk=v\n\n[Empty]\n\n[C]\nx = 1 \n",
       [](SettingsStore& s) { s.Write("C", "y", "2"); }, "[A]\nk=v\n\n[Empty]\n\n[C]\nx = 1 \ny=2\n"},
      {"a key no longer there", "[A]\nk=v\n; keep\ngone=1\n",
       [](SettingsStore& s) {
         SettingsStore t;
         t.Parse("[A]\nk=v\n");
         s = t;
       },
       "[A]\nk=v\n; keep\n"},
      {"a key twice: the one read changes", "[A]\nk=1\nk=2\n", [](SettingsStore& s) { s.Write("A", "k", "3"); },
       "[A]\nk=1\nk=3\n"},
      {"a section twice: its new key after its last line", "[A]\nk=v\n[B]\nx=1\n[A]\nl=w\n",
       [](SettingsStore& s) { s.Write("A", "m", "n"); }, "[A]\nk=v\n[B]\nx=1\n[A]\nl=w\nm=n\n"},
      {"a value with a line break, escaped", "[A]\nk=v\n", [](SettingsStore& s) { s.Write("A", "k", "a\nb\\c"); },
       "[A]\nk=a\\nb\\\\c\n"},
      {"a Latin-1 line kept as its bytes", "[A]\nname=Gr\xF6\xDF" "e\nk=v\n", [](SettingsStore& s) { s.Write("A", "k", "w"); },
       "[A]\nname=Gr\xF6\xDF" "e\nk=w\n"},
      {"a key before every section", "; top\n[A]\nk=v\n", [](SettingsStore& s) { s.Write("", "top", "1"); },
       "top=1\n; top\n[A]\nk=v\n"},
      {"the keys before every section changed", "top=1\n[A]\nk=v\n", [](SettingsStore& s) { s.Write("", "top", "2"); },
       "top=2\n[A]\nk=v\n"},
      {"a section header cut short", "[A]\nk=v\n[B", [](SettingsStore& s) { s.Write("B", "x", "1"); }, "[A]\nk=v\n[B\nx=1"},
      {"no file yet: the store's own text", "", [](SettingsStore& s) { s.Write("A", "k", "v"); }, "[A]\nk=v\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray now = Now(c.original, c.edit);
    const QByteArray edited = EditedSettingsText(c.original, now);
    EXPECT_EQ(edited, c.expected) << edited.toStdString();
    // It reads as the store.
    SettingsStore back, want;
    back.Parse(edited);
    want.Parse(now);
    for (const QString& section : want.SectionNames()) EXPECT_EQ(back.ReadSection(section), want.ReadSection(section));
  }
}

}  // namespace
