/*
 * Checks how VGeneratorWorkspaceOptions turns the text lines of a workspace's settings into flags,
 * numbers, texts and paths. The options see the workspace only through the callbacks of a Model,
 * so ModelOf can stand in for one with a map from section name to "key=value" lines. The tests
 * cover no model at all, a model of release 1 and one of release 2.
 */
#include <gtest/gtest.h>

#include <QMap>

#include "console/generator_workspace_options.h"

namespace {

// The lambdas hold copies of the sections and the release, so the model stays usable after the
// call.
VGeneratorWorkspaceOptions::Model ModelOf(QMap<QString, QStringList> sections, int release = 1) {
  VGeneratorWorkspaceOptions::Model m;
  m.release = [release] { return release; };
  // An absent section answers nullopt, which differs from a section that is present with no lines.
  m.section = [sections](const QString& name) -> std::optional<QStringList> {
    if (!sections.contains(name)) return std::nullopt;
    return sections.value(name);
  };
  m.packageExists = [](const QStringList& levels) { return levels == QStringList({u"Demo"_qs, u"Types"_qs}); };
  // Accepts one kind and one path only, so the same path asked for with another kind is refused;
  // the two mapping set defaults below rely on that.
  m.elementExists = [](int kind, const QString& path) { return kind == 264 && path == u"/Demo/Maps"_qs; };
  return m;
}

}  // namespace

// With no callbacks set, each getter must still answer its built-in default.
TEST(GeneratorWorkspaceOptions, DefaultsWithoutModel) {
  const VGeneratorWorkspaceOptions o;
  EXPECT_TRUE(o.ExtendedShortNameLength());
  EXPECT_EQ(o.Integer(u"SyncAliveTimeout"_qs), 1);
  EXPECT_FALSE(o.Flag(u"ReportIncompleteDataMapping"_qs));
  EXPECT_EQ(o.Text(u"SWCGeneratorPath"_qs), u"$(InstallDirBin)\\MRSwcGen.exe"_qs);
  EXPECT_EQ(o.Text(u"GeneratorOutputPath"_qs), u"$(InstallDir)\\Output\\"_qs);
}

TEST(GeneratorWorkspaceOptions, ValueRules) {
  // SyncAliveTimeout appears in two sections on purpose: the 7 under CHECK_AND_SYNCHRONIZE must
  // not be picked up, nor the second line's 3.
  const VGeneratorWorkspaceOptions o(ModelOf({
      {u"AUTOSAR_XML"_qs, {u"SyncAliveTimeout= 12x"_qs, u"SyncAliveTimeout=3"_qs, u"ExtendedShortNameLength=0"_qs}},
      {u"GRAPHIC_OBJECT_FILTER"_qs, {u"UseGraphicEditors=10"_qs, u"ShowCalibrationObjects=true"_qs}},
      {u"CHECK_AND_SYNCHRONIZE"_qs, {u"SyncAliveTimeout=7"_qs, u"UnconnectedPorts_SenderPorts=0"_qs}},
      {u"IMEX_XML_SETTINGS"_qs, {u"PackageImport="_qs, u"ReplaceLegacyTypes="_qs, u"KeepUUID=1"_qs}},
      {u"DEFAULT_PACKAGES"_qs, {u"DefaultPackage_DataTypes=/Demo/Types"_qs, u"DefaultPackage_Constants=Demo/Types"_qs,
                                u"DefaultPackage_Units=/demo/types"_qs, u"DefaultPackage_BaseTypes=/Demo//Types"_qs}},
      {u"DEFAULT_MAPPINGSETS"_qs, {u"Default_DataTypeMappingSet=/Demo/Maps"_qs, u"Default_PortInterfaceMappingSet=/Demo/Maps"_qs}},
      {u"GENERATOR"_qs, {u"GeneratorOutputPath=out=here"_qs, u"UseSIPGenerator"_qs}},
  }));
  EXPECT_EQ(o.Integer(u"SyncAliveTimeout"_qs), 12);  // first line wins; digits as far as they go
  EXPECT_FALSE(o.ExtendedShortNameLength());
  EXPECT_TRUE(o.Flag(u"UseGraphicEditors"_qs));        // "10" begins with 1
  EXPECT_FALSE(o.Flag(u"ShowCalibrationObjects"_qs));  // "true" does not
  // This key is not in the section at all; its value comes from UnconnectedPorts_SenderPorts=0.
  // The receiver key has no such line and stays at 1.
  EXPECT_FALSE(o.Flag(u"UnconnectedPorts_ModeSenderPorts"_qs));  // follows the sender ports
  EXPECT_TRUE(o.Flag(u"UnconnectedPorts_ModeReceiverPorts"_qs));
  EXPECT_TRUE(o.Flag(u"PackageImport"_qs));        // empty value under the not-0 rule
  EXPECT_FALSE(o.Flag(u"ReplaceLegacyTypes"_qs));  // empty value under the flag rule
  EXPECT_FALSE(o.Flag(u"KeepUUID"_qs));            // AUTOSAR 4 only
  EXPECT_EQ(o.DefaultPackage(u"DefaultPackage_DataTypes"_qs), u"/Demo/Types"_qs);
  EXPECT_EQ(o.DefaultPackage(u"DefaultPackage_Constants"_qs), u"/Demo/Types"_qs);  // without the leading "/"
  EXPECT_TRUE(o.DefaultPackage(u"DefaultPackage_Units"_qs).isEmpty());             // other letter case
  EXPECT_TRUE(o.DefaultPackage(u"DefaultPackage_BaseTypes"_qs).isEmpty());         // empty level
  EXPECT_EQ(o.DefaultMappingSet(u"Default_DataTypeMappingSet"_qs), u"/Demo/Maps"_qs);
  EXPECT_TRUE(o.DefaultMappingSet(u"Default_PortInterfaceMappingSet"_qs).isEmpty());  // wrong kind
  // Only the first "=" separates key and value, so the second one stays in the text.
  EXPECT_EQ(o.Text(u"GeneratorOutputPath"_qs), u"out=here"_qs);
  EXPECT_FALSE(o.Flag(u"UseSIPGenerator"_qs));  // a key without "=" has an empty value
}

TEST(GeneratorWorkspaceOptions, Autosar4Workspace) {
  // Release 2 turns two results around: PackageImport=0 is ignored, and KeepUUID counts, where
  // release 1 answered false even for 1.
  const VGeneratorWorkspaceOptions o(ModelOf({{u"IMEX_XML_SETTINGS"_qs, {u"PackageImport=0"_qs, u"KeepUUID=x"_qs}},
                                              {u"MISC"_qs, {u"UseE2EXf=1"_qs}}},
                                             2));
  EXPECT_TRUE(o.IsAutosar4());
  EXPECT_TRUE(o.Flag(u"PackageImport"_qs));  // taken from PackageImport_AR4 only; default 1
  EXPECT_TRUE(o.Flag(u"KeepUUID"_qs));       // not-0 rule
  EXPECT_TRUE(o.Flag(u"UseE2EXf"_qs));
}
