// Identity keys that survive a reopen: the AUTOSAR UUID where it is unique, a key derived from
// file, path and occurrence otherwise, a fresh UUID written into the file for a new element.
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/com/comerror.h"
#include "platform/objsrv/testing_model.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// Two files as a tool writes them: a package split over both, UUIDs on most elements, one UUID
// given twice (a file copied and edited), elements without UUID, the same short names in
// several packages, an unnamed value specification.
const char* const kTypesFileIdentity = R"(
  <AR-PACKAGE UUID="0a1b2c3d-0000-4000-8000-000000000001"><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>
    <IMPLEMENTATION-DATA-TYPE UUID="0a1b2c3d-0000-4000-8000-000000000002"><SHORT-NAME>u8</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
    <IMPLEMENTATION-DATA-TYPE UUID="0a1b2c3d-0000-4000-8000-0000000000ff"><SHORT-NAME>u16</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>NoUuid</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
  </ELEMENTS></AR-PACKAGE>)";
const char* const kMoreFile = R"(
  <AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Sub</SHORT-NAME><ELEMENTS>
      <IMPLEMENTATION-DATA-TYPE UUID="0a1b2c3d-0000-4000-8000-0000000000ff"><SHORT-NAME>u16</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
      <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>NoUuid</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
      <CONSTANT-SPECIFICATION UUID="ECUC:constant-1"><SHORT-NAME>C</SHORT-NAME>
        <VALUE-SPEC><NUMERICAL-VALUE-SPECIFICATION><VALUE>1</VALUE></NUMERICAL-VALUE-SPECIFICATION></VALUE-SPEC>
      </CONSTANT-SPECIFICATION>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>)";

// The two files' document indexes (the testing model has a document of its own before them).
std::pair<int, int> Load(TestingModel& t) {
  return {t.model().AddDocument(QStringLiteral("/ws/one/types.arxml"), TreeFromPackages(kTypesFileIdentity)),
          t.model().AddDocument(QStringLiteral("/ws/two/more.arxml"), TreeFromPackages(kMoreFile))};
}

// Every element's key with what identifies it for a reader of the test.
std::map<QString, QString> KeysByElement(TestingModel& t) {
  ComPtr<ICollection> all;
  t.Root()->GetElementsOfKind(-1, &all);
  int n = 0;
  all->GetCount(&n);
  std::map<QString, QString> out;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    all->GetItem(i, &e);
    int k = 0;
    e->GetModelTypeId(&k);
    QString id = PathOf(e.Get()) + QStringLiteral(" kind %1").arg(k);
    while (out.count(id)) id += u'+';
    out[id] = KeyOf(e.Get());
  }
  return out;
}

QString Escape(QString s) {
  return s.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'"', QStringLiteral("&quot;"));
}

// The document as XML text (what a save writes, for the part the model reads back).
void Write(const mr::xml::DocTree& t, mr::xml::NodeId n, QString* out) {
  if (t.Kind(n) != mr::xml::NodeKind::Element) {
    *out += Escape(QString::fromUtf8(t.NodeText(n)));
    return;
  }
  *out += u'<' + QString::fromUtf8(t.TagName(n));
  for (std::size_t i = 0; i < t.AttributeCount(n); ++i)
    *out += u' ' + QString::fromUtf8(mr::xml::Names::Text(t.AttributeName(n, i))) + QStringLiteral("=\"") +
            Escape(QString::fromUtf8(t.AttributeValue(n, i))) + u'"';
  *out += u'>';
  for (mr::xml::NodeId c = t.FirstChild(n); c != mr::xml::kNoNode; c = t.NextSibling(c)) Write(t, c, out);
  *out += QStringLiteral("</") + QString::fromUtf8(t.TagName(n)) + u'>';
}
QByteArray Saved(TestingModel& t, int doc) {
  QString text;
  Write(t.model().Document(doc), t.model().Document(doc).Root(), &text);
  return text.toUtf8();
}

TEST(ObjsrvIdentity, SecondLoadGivesEveryElementItsKey) {
  TestingModel first, second;
  auto [types, more] = Load(first);
  Load(second);
  const auto keys = KeysByElement(first);
  EXPECT_EQ(KeysByElement(second), keys);
  EXPECT_GT(keys.size(), 8u);
  // Reading changes nothing in the files.
  EXPECT_FALSE(first.model().DocumentModified(types));
  EXPECT_FALSE(first.model().DocumentModified(more));
}

TEST(ObjsrvIdentity, UniqueUuidIsTheKeySharedOneIsNot) {
  TestingModel t;
  Load(t);
  struct Case {
    const char* path;
    const char* uuidKey;  // the key when it is the UUID; nullptr: derived
  } const cases[] = {
      {"/Shared", "{0A1B2C3D-0000-4000-8000-000000000001}"},
      {"/Shared/u8", "{0A1B2C3D-0000-4000-8000-000000000002}"},
      {"/Shared/u16", nullptr},      // its UUID is given twice
      {"/Shared/Sub/u16", nullptr},
      {"/Shared/NoUuid", nullptr},
      {"/Shared/Sub/NoUuid", nullptr},
  };
  for (const Case& c : cases) {
    auto e = t.Find(QString::fromLatin1(c.path));
    ASSERT_TRUE(e) << c.path;
    if (c.uuidKey) EXPECT_EQ(KeyOf(e.Get()), QString::fromLatin1(c.uuidKey)) << c.path;
    else EXPECT_NE(KeyOf(e.Get()), QStringLiteral("{0A1B2C3D-0000-4000-8000-0000000000FF}")) << c.path;
  }
  EXPECT_NE(KeyOf(t.Find("/Shared/u16").Get()), KeyOf(t.Find("/Shared/Sub/u16").Get()));
  // A UUID in a form of its own is a key too, found again by its text.
  auto c = t.Find(QStringLiteral("/Shared/Sub/C"));
  ComPtr<IElement> again;
  ASSERT_EQ(t.Root()->FindByKey(-1, KeyOf(c.Get()), &again), S_OK);
  EXPECT_EQ(PathOf(again.Get()), QStringLiteral("/Shared/Sub/C"));
}

// The key of /P/T read from a file whose T carries `uuid` (nullptr: no UUID attribute).
std::string KeyOfReadType(const char* uuid) {
  TestingModel t;
  const QByteArray attribute = uuid ? " UUID=\"" + QByteArray(uuid) + '"' : QByteArray();
  t.model().AddDocument(QStringLiteral("/ws/t.arxml"),
                        TreeFromPackages("<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS><IMPLEMENTATION-DATA-TYPE" +
                                         attribute + "><SHORT-NAME>T</SHORT-NAME></IMPLEMENTATION-DATA-TYPE>"
                                                     "</ELEMENTS></AR-PACKAGE>"));
  auto e = t.Find(QStringLiteral("/P/T"));
  EXPECT_TRUE(e) << (uuid ? uuid : "no UUID");
  if (!e) return {};
  // The key finds the element again.
  ComPtr<IElement> again;
  EXPECT_EQ(t.Root()->FindByKey(-1, KeyOf(e.Get()), &again), S_OK) << (uuid ? uuid : "no UUID");
  return KeyOf(e.Get()).toStdString();
}

// Every form of the UUID attribute a file may hold: a UUID (either case, braced or not, with
// blanks around it) is the key; a blank one is none (the key derived from the path, as without
// the attribute); any other text is a key of its own, the same for the same trimmed text.
TEST(ObjsrvIdentity, TheUuidAttributeGivesTheKeyInEveryFormItIsWritten) {
  const std::string derived = KeyOfReadType(nullptr);
  const std::string uuid = "{0A1B2C3D-0000-4000-8000-0000000000A0}";
  enum Expect { kUuid, kDerived, kOwn };
  struct Case {
    const char* attribute;
    Expect expect;
  } const cases[] = {
      {"0a1b2c3d-0000-4000-8000-0000000000a0", kUuid},
      {"0A1B2C3D-0000-4000-8000-0000000000A0", kUuid},
      {"{0a1b2c3d-0000-4000-8000-0000000000a0}", kUuid},
      {"  0a1b2c3d-0000-4000-8000-0000000000a0 ", kUuid},
      {" {0A1B2C3D-0000-4000-8000-0000000000a0}  ", kUuid},
      {"", kDerived},
      {"   ", kDerived},
      {"0a1b2c3d-0000-4000-8000-0000000000a", kOwn},      // a digit short
      {"0a1b2c3d-0000-4000-8000-0000000000a00", kOwn},    // a digit over
      {"0a1b2c3d-0000-4000-8000-0000000000ag", kOwn},     // no hex digit
      {"0a1b2c3d-0000-4000-8000+0000000000a0", kOwn},     // a plus for a dash
      {"{0a1b2c3d-0000-4000-8000-0000000000a0", kOwn},    // one brace
      {"(0a1b2c3d-0000-4000-8000-0000000000a0)", kOwn},   // other brackets
      {"{{0a1b2c3d-0000-4000-8000-0000000000a0}}", kOwn},  // braced twice
      {"ECUC:type-1", kOwn},
  };
  std::set<std::string> own;
  for (const Case& c : cases) {
    const std::string key = KeyOfReadType(c.attribute);
    switch (c.expect) {
      case kUuid:
        EXPECT_EQ(key, uuid) << '"' << c.attribute << '"';
        break;
      case kDerived:
        EXPECT_EQ(key, derived) << '"' << c.attribute << '"';
        break;
      case kOwn:
        EXPECT_NE(key, uuid) << c.attribute;
        EXPECT_NE(key, derived) << c.attribute;
        EXPECT_TRUE(own.insert(key).second) << c.attribute;
        // Blanks around it change nothing.
        EXPECT_EQ(KeyOfReadType(("  " + std::string(c.attribute) + " ").c_str()), key) << c.attribute;
        break;
    }
  }
  EXPECT_NE(derived, uuid);
}

TEST(ObjsrvIdentity, CreatedElementKeepsItsKeyAfterSaveAndReopen) {
  TestingModel t;
  auto [types, more] = Load(t);
  auto pkg = t.Find(QStringLiteral("/Shared/Sub"));
  auto made = t.DataType(pkg, "Made");
  auto sr = t.Interface(pkg, "If", 1);
  auto de = t.DataElement(sr, "D", made);
  QVariant uuid;
  ASSERT_EQ(made->GetProperty(Prop::Uuid, &uuid), S_OK);
  EXPECT_EQ(u'{' + uuid.toString().toUpper() + u'}', KeyOf(made.Get()));
  const auto keys = KeysByElement(t);
  TestingModel reopened;
  reopened.model().AddDocument(QStringLiteral("/ws/one/types.arxml"), TreeFromXml(Saved(t, types)));
  reopened.model().AddDocument(QStringLiteral("/ws/two/more.arxml"), TreeFromXml(Saved(t, more)));
  EXPECT_EQ(KeysByElement(reopened), keys);
}

}  // namespace
