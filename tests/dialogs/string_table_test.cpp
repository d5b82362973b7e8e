// The program's string tables together: no id has two texts.
#include <gtest/gtest.h>

#include "app/app_strings.h"
#include "dialogs/basetypes/basetype_strings.h"
#include "dialogs/compu/compu_strings.h"
#include "dialogs/constants/constant_strings.h"
#include "dialogs/datatypes/aggregate_strings.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "dialogs/dialog_strings.h"
#include "dialogs/generic_dialogs.h"
#include "dialogs/packages/package_strings.h"
#include "dialogs/select_dialog.h"
#include "dialogs/settings/settings_strings.h"
#include "dialogs/units/unit_strings.h"
#include "dialogs/usage/usage_strings.h"
#include "dialogs/variants/variant_strings.h"
#include "ui/ui_strings.h"
#include "util/string_conflicts.h"
#include "util/string_resources.h"

namespace {

// Tables are compared only if they are registered here, so a new string table needs its include
// and its call in this test.
TEST(StringTable, EveryTableTogetherGivesEachIdOneText) {
  RegisterAppStrings();
  InitUiStrings();
  RegisterDialogStrings();
  RegisterGenericDialogStrings();
  RegisterSelectDialogStrings();
  RegisterBaseTypeStrings();
  RegisterCompuStrings();
  RegisterConstantStrings();
  RegisterAggregateStrings();
  RegisterDataTypeStrings();
  RegisterPackageStrings();
  RegisterSettingsStrings();
  RegisterUnitStrings();
  RegisterUsageStrings();
  RegisterVariantStrings();
  QStringList conflicts;
  // Both texts go in through one arg call. With a call for each, a placeholder inside the first
  // text would be filled by the second.
  for (const VStringConflict& c : ResourceStringConflicts())
    conflicts << QStringLiteral("%1: \"%2\" / \"%3\"").arg(c.id).arg(c.first, c.second);
  EXPECT_TRUE(conflicts.isEmpty()) << conflicts.join("\n").toStdString();
}

// Nothing here takes the conflict out of the shared record again, so this test has to come after
// the one that expects none.
TEST(StringTable, ASecondTextForARegisteredIdIsRecorded) {
  // Conflicts recorded earlier are allowed for by counting from here.
  const qsizetype before = ResourceStringConflicts().size();
  RegisterResourceStrings({{990101, "First"}});
  RegisterResourceStrings({{990101, "First"}});  // the same text again is no conflict
  RegisterResourceStrings({{990101, "Second"}});
  const QList<VStringConflict> conflicts = ResourceStringConflicts();
  // An assertion, because back() needs a list that is not empty.
  ASSERT_EQ(conflicts.size(), before + 1);
  EXPECT_EQ(conflicts.back().id, 990101);
  EXPECT_EQ(conflicts.back().first, "First");
  EXPECT_EQ(conflicts.back().second, "Second");
}

}  // namespace
