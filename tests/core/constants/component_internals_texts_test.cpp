#include "core/constants/component_internals_texts.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(ComponentInternalsTexts, NvBlockDescriptorNames) {
  for (const char* port : {"DataServices_READ_Counter", "Counter", "DataServices_Counter", "DataServices_WRITE_Counter"})
    EXPECT_EQ(MakeNvBlockDescriptorName(port), QStringLiteral("NvBlockDescriptor_Counter")) << port;
}

TEST(ComponentInternalsTexts, PolicyTexts) {
  EXPECT_EQ(*kImplPolicyTexts[3], QStringLiteral("MPoint"));
  EXPECT_EQ(ImplPolicyValueOfText("mpoint"), 0);  // case matters
  EXPECT_EQ(ImplPolicyValueOfText("Queued"), 4);
  EXPECT_EQ(TriggerImplPolicySelection(0), kImplPolicyStandard);
  EXPECT_EQ(TriggerImplPolicyValueOfText(TriggerImplPolicySelection(0)), 5);
  EXPECT_EQ(TriggerImplPolicyValueOfText("None"), 5);
  EXPECT_EQ(TriggerImplPolicyChoices(2), (QStringList{"Standard", "Queued", "Fixed"}));
  EXPECT_EQ(TriggerImplPolicyChoices(4), (QStringList{"Standard", "Queued"}));
}

TEST(ComponentInternalsTexts, RolesCompareCaseSensitively) {
  EXPECT_NE(QString::compare("inhibiting FID", kFidRoleInhibiting, Qt::CaseSensitive), 0);
}
