/*
 * Tests the check of an application's components against its manifest, the list of component
 * versions, and the problem texts. A ManifestTable describes the manifest; Use registers a server
 * for it with the object factory, and the functions under test reach it through the shared
 * VApplicationManifestAccess. Message boxes are caught by a ScriptedRunner, whose list of boxes is
 * then compared. The last test goes past the table and hands a hand-made component straight to
 * CollectComponentProblems.
 */
#include "util/manifest_reader.h"

#include <gtest/gtest.h>

#include "platform/com/factory.h"
#include "platform/manifest/manifest.h"
#include "scripted_runner.h"
#include "test_app.h"
#include "util/application_manifest_access.h"

namespace {

using mr::manifest::ComponentEntry;
using mr::manifest::ManifestTable;

// A found version of nullopt describes a component that cannot be loaded.
ComponentEntry Entry(const char* file, mr::manifest::Version required,
                     std::optional<mr::manifest::Version> found, bool optional = false) {
  ComponentEntry c;
  c.fileName = file;
  c.description = file;
  c.relativePath = QString(file);
  c.required = required;
  c.found = found;
  c.optional = optional;
  return c;
}

class ManifestReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureTestApp(); }
  // The factory registration and the access object are shared by the whole process, so both are
  // set up anew for the next test.
  void TearDown() override {
    mr::manifest::Init();
    VApplicationManifestAccess::Instance().Reset();
  }
  // The server works on a copy of the table taken here, so a later change to the caller's table
  // has no effect until Use is called again. The reset follows the registration, so the next
  // access starts from the new server.
  void Use(const ManifestTable& t) {
    mr::com::ProgIdFactory::Register(QString::fromLatin1(mr::manifest::kManifestServerClass), [t] {
      return mr::com::ComPtr<mr::com::IUnknown>(mr::manifest::MakeManifestServer(t));
    });
    VApplicationManifestAccess::Instance().Reset();
  }
  QString Folder() const { return VApplicationManifestAccess::Instance().ProgramFolder(); }
};

TEST_F(ManifestReaderTest, ConsistentManifestPassesAndListsComponents) {
  ManifestTable t;
  t.requiredVersion = "4.0.0.0";
  t.availableVersion = "4.0.0.0";
  t.applications[1] = {Entry("libA", {4, 0, 1, 0}, {{4, 0, 1, 0}}),
                       Entry("libA", {9, 9, 9, 9}, {{9, 9, 9, 9}}),
                       Entry("libB", {1, 2, 3, 4}, {{1, 2, 5, 0}})};
  Use(t);
  ScriptedRunner runner;
  EXPECT_TRUE(VerifyApplicationManifest(1, false));
  EXPECT_TRUE(runner.boxes.empty());
  const auto rows = GetComponentVersionList(1);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "MR4ApplicationManifest.dll");
  EXPECT_EQ(rows[0].version, "4.0.0.0");
  EXPECT_EQ(rows[0].path, Folder() + "MR4ApplicationManifest.dll");
  EXPECT_EQ(rows[1].name, "libA");
  EXPECT_EQ(rows[1].version, "4.0.1.0");
  EXPECT_EQ(rows[2].requiredVersion, "1.2.3.4");
  EXPECT_EQ(rows[2].version, "1.2.5.0");
  EXPECT_EQ(rows[2].path, Folder() + "libB");
  // An application without components still lists the manifest itself.
  t.applications[2] = {};
  Use(t);
  EXPECT_EQ(GetComponentVersionList(2).size(), 1u);
}

// libOld fails because 1.3 differs from the required 1.2 in its second number, even though it is
// newer. The missing optional component raises no box. The silent run still returns false, so the
// caller learns of the problem either way.
TEST_F(ManifestReaderTest, ProblemsAreShownPerComponentUnlessSilent) {
  ManifestTable t;
  t.requiredVersion = "4.0.0.0";
  t.availableVersion = "4.0.0.0";
  t.applications[1] = {Entry("libOk", {1, 0, 0, 0}, {{1, 0, 0, 0}}),
                       Entry("libOld", {1, 2, 0, 0}, {{1, 3, 0, 0}}),
                       Entry("libGone", {1, 0, 0, 0}, std::nullopt),
                       Entry("libOptional", {1, 0, 0, 0}, std::nullopt, true)};
  Use(t);
  {
    ScriptedRunner quiet;
    EXPECT_FALSE(VerifyApplicationManifest(1, true));
    EXPECT_TRUE(quiet.boxes.empty());
  }
  ScriptedRunner runner;
  EXPECT_FALSE(VerifyApplicationManifest(1, false));
  ASSERT_EQ(runner.boxes.size(), 2u);
  EXPECT_EQ(runner.boxes[0].text,
            "Inconsistent local DLL 'libOld':\n\nProblem: Version of DLL '" + Folder() +
                "libOld' is incorrect: required = 1.2.0.0, available = \"1.3.0.0\".\n");
  EXPECT_EQ(runner.boxes[1].text, "Inconsistent local DLL 'libGone':\n\nProblem: Cannot load DLL  '" +
                                      Folder() + "libGone'. \n");
}

TEST_F(ManifestReaderTest, ManifestVersionsMustMatchIgnoringCase) {
  ManifestTable t;
  t.requiredVersion = "4.0.0.a";
  t.availableVersion = "4.0.0.A";
  // With no components listed, the result depends on the manifest's own two versions alone.
  t.applications[1] = {};
  Use(t);
  EXPECT_TRUE(VerifyApplicationManifest(1, false));
  t.availableVersion = "4.1.0.0";
  Use(t);
  ScriptedRunner runner;
  EXPECT_FALSE(VerifyApplicationManifest(1, false));
  ASSERT_EQ(runner.boxes.size(), 1u);
  // Unlike the box texts of the components, this one does not end in a line break.
  EXPECT_EQ(runner.boxes[0].text,
            "Inconsistent local DLL 'MR4ApplicationManifest.dll':\n\nProblem: Version of DLL '" +
                Folder() + "MR4ApplicationManifest.dll' is incorrect: required = 4.0.0.a, available = \"4.1.0.0\".");
}

class FakeComponent : public mr::com::ComObject<mr::manifest::IManifestComponent> {
 public:
  std::int32_t status = 0;
  HRESULT GetRequiredInfo(QString* d, QString* f, std::int32_t* a, std::int32_t* b, std::int32_t* c,
                          std::int32_t* e) override {
    *d = "x";
    *f = "libX";
    *a = 1, *b = 2, *c = 3, *e = 4;
    return S_OK;
  }
  HRESULT GetFoundInfo(QString* cls, QString* rel, std::int32_t* a, std::int32_t* b, std::int32_t* c,
                       std::int32_t* e) override {
    *cls = "X.Class";
    *rel = "libX";
    *a = 1, *b = 1, *c = 0, *e = 0;
    return S_OK;
  }
  HRESULT get_Status(std::int32_t* s) override {
    *s = status;
    return S_OK;
  }
  HRESULT get_Status2(std::int32_t* s) override {
    *s = 0;
    return S_OK;
  }
};

TEST_F(ManifestReaderTest, ProblemTextsInOrder) {
  auto c = mr::com::MakeComObject<FakeComponent>();
  const QString wrong = "Version of DLL '/p/libX' is incorrect: required = 1.2.3.4, available = \"1.1.0.0\".";
  // Five bits give five texts. The version text appears twice, so equal texts are not merged.
  c->status = 0x1 | 0x8 | 0x80 | 0x100 | 0x200;
  EXPECT_EQ(CollectComponentProblems(c.Get(), "/p/"),
            (QStringList{"Required CoClass 'X.Class' is not defined within this application.",
                         "Cannot read application configuration.", wrong, "Cannot load DLL  '/p/libX'. ",
                         wrong}));
  // A status other than zero is not a problem by itself: this bit adds no text.
  c->status = 0x20;
  EXPECT_TRUE(CollectComponentProblems(c.Get(), "/p/").isEmpty());
  EXPECT_EQ(FormatVersionNumbers(1, -2, 3, 40), "1.-2.3.40");
}

}  // namespace
