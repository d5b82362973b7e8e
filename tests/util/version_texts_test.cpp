/*
 * Checks how version numbers become text, how a module's version is found, and which messages a
 * library version check shows. Version builds the test data, and RegisterModuleVersionInfo stores
 * it under a path so that no real library is needed. Registrations outlast a test, so each test
 * that makes them takes them back at its end.
 */
#include "util/version_texts.h"

#include <gtest/gtest.h>

#include "mr_version.h"
#include "scripted_runner.h"
#include "test_app.h"

namespace {

// Two 16-bit numbers share one field, the first in the upper half: 4 and 13 give 0x0004000D. The
// release sits in the upper half of its field, the sprint fills its own.
VModuleVersionInfo Version(unsigned a, unsigned b, unsigned c, unsigned d, unsigned release = 0,
                           unsigned sprint = 0, unsigned flags = 0) {
  VModuleVersionInfo v;
  v.fileVersionMS = a << 16 | b;
  v.fileVersionLS = c << 16 | d;
  v.productVersionMS = release << 16;
  v.productVersionLS = sprint;
  v.fileFlags = flags;
  return v;
}

TEST(VersionTexts, FormatsFileVersions) {
  // The fourth number is the service pack and is left out when 0. A release with a sprint replaces
  // both the service pack and PRERELEASE, as the fourth case shows.
  struct Case {
    VModuleVersionInfo v;
    const char* text;
  } cases[] = {
      {Version(4, 13, 17, 2), "4.13.17 (SP2)"},
      {Version(4, 13, 17, 0, 0, 0, kVersionPrerelease), "4.13.17 PRERELEASE"},
      {Version(4, 13, 17, 3, 0, 0, kVersionPrerelease), "4.13.17 (SP3) PRERELEASE"},
      {Version(4, 13, 17, 2, 2, 5, kVersionPrerelease), "4.13.17 (R2 Sprint-5)"},
      {Version(1, 3, 0, 0), "1.3.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFileVersionText(c.v), QString(c.text));
}

TEST(VersionTexts, OwnVersionAndModuleTexts) {
  std::uint32_t ms = 0, ls = 0;
  // An empty path stands for the program itself.
  EXPECT_EQ(GetFileVersionText({}, &ms, &ls),
            QStringLiteral("%1.%2.%3").arg(MR_VERSION_MAJOR).arg(MR_VERSION_MINOR).arg(MR_VERSION_PATCH));
  EXPECT_EQ(ms >> 16, unsigned(MR_VERSION_MAJOR));
  // A module without version information gives an empty text and leaves the outputs alone.
  ms = 77;
  EXPECT_EQ(GetFileVersionText("/nonexistent/libnothing.so", &ms), QString());
  EXPECT_EQ(ms, 77u);

  QString company, description, legal;
  EXPECT_TRUE(GetModuleVersionText(&company, &description, &legal));
  EXPECT_FALSE(company.isEmpty());
  EXPECT_FALSE(description.contains(u"&&"));
}

TEST(VersionTexts, DoubledAmpersandInDescriptionIsShownOnce) {
  VModuleVersionInfo v = Version(1, 0, 0, 0);
  v.fileDescription = "Import && Export";
  EnsureTestApp();
  // The application object must exist by now, as Qt takes the path from it. Data registered under
  // this path replaces the program's own, so the empty path below gives 1.0.0.
  const QString self = QCoreApplication::applicationFilePath();
  RegisterModuleVersionInfo(self, v);
  QString description;
  EXPECT_TRUE(GetModuleVersionText(nullptr, &description, nullptr));
  EXPECT_EQ(description, "Import & Export");
  EXPECT_EQ(GetFileVersionText({}), "1.0.0");
  // Left registered, this entry would make OwnVersionAndModuleTexts fail if it ran later.
  UnregisterModuleVersionInfo(self);
}

TEST(VersionTexts, CheckLibraryVersionMessages) {
  RegisterModuleVersionInfo("/opt/x/libshared.so", Version(1, 3, 0, 0));
  RegisterModuleVersionInfo("/opt/x/libproxy.so", Version(1, 0, 4, 1));
  // Only the first two numbers count, and they must be equal: 1.0.4 meets "1.0.9", while 1.3.0
  // does not meet "1.2" although it is newer. A requirement without two numbers is a format error,
  // but an empty one fails without a message.
  struct Case {
    const char* path;
    const char* required;
    bool ok;
    const char* message;  // null: none
  } cases[] = {
      {"/opt/x/libproxy.so", "1.0", true, nullptr},
      {"/opt/x/libproxy.so", "1.0.9", true, nullptr},
      {"/opt/x/libshared.so", "1.2", false,
       "Wrong version of DLL 'Lib': 1.3.0\n\nVersion 1.2 is required.\n\nPlease use the "
       "Installation Manager to activate this installation!"},
      {"/opt/x/libshared.so", "1", false, "Format error in registry version entry for DLL:   Lib"},
      {"/opt/x/libshared.so", "x.2", false, "Format error in registry version entry for DLL:   Lib"},
      {"/opt/x/libshared.so", "", false, nullptr},
      {"/opt/x/missing.so", "1.0", false,
       "Unable to determine the version of the DLL 'Lib'.\n\nPlease check your installation or "
       "contact your system administrator."},
  };
  for (const Case& c : cases) {
    ScriptedRunner runner;
    EXPECT_EQ(CheckLibraryVersion("Lib", c.path, c.required, false), c.ok) << c.required;
    if (c.message) {
      ASSERT_EQ(runner.boxes.size(), 1u) << c.required;
      EXPECT_EQ(runner.boxes[0].text, QString(c.message));
      EXPECT_EQ(runner.boxes[0].flags & MB_ICONERROR, MB_ICONERROR);
    } else {
      EXPECT_TRUE(runner.boxes.empty()) << c.required;
    }
    // With the last argument true the result stays the same, but no box may appear.
    ScriptedRunner quiet;
    EXPECT_EQ(CheckLibraryVersion("Lib", c.path, c.required, true), c.ok);
    EXPECT_TRUE(quiet.boxes.empty());
  }
  UnregisterModuleVersionInfo("/opt/x/libshared.so");
  UnregisterModuleVersionInfo("/opt/x/libproxy.so");
}

TEST(VersionTexts, ServerLookUp) {
  EXPECT_EQ(GetInProcServerPathOfClsid("{CF543FB9-F8A1-4C48-A3FA-83085F9FFF04}"), QString());
  EXPECT_EQ(GetInProcServerPathOfProgId("No.Such.ProgId"), QString());
}

}  // namespace
