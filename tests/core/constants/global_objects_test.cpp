#include "core/constants/global_objects.h"
#include "platform/gui/resizing_windows.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

TEST(GlobalObjects, DefaultImportOptionSet) {
  EXPECT_EQ(kDefaultImportOptionSet[1], 1);  // package import from file
  EXPECT_EQ(kDefaultImportOptionSet[6], 0);  // no consistency check after import
  EXPECT_EQ(kDefaultImportOptionSet[9], 0);  // selective import: all
}

TEST(GlobalObjects, ModalListNestsAndSurvivesExceptions) {
  EXPECT_EQ(GetTopModalWindow(), nullptr);
  QWidget* dialog = reinterpret_cast<QWidget*>(0x10);
  QWidget* sheet = reinterpret_cast<QWidget*>(0x20);
  {
    ModalWindowEntry a(dialog);
    {
      ModalWindowEntry b(sheet);
      EXPECT_EQ(GetTopModalWindow(), sheet);
    }
    EXPECT_EQ(GetTopModalWindow(), dialog);
    try {
      ModalWindowEntry c(sheet);
      throw std::runtime_error("x");
    } catch (const std::exception&) {
    }
    EXPECT_EQ(GetTopModalWindow(), dialog);
  }
  EXPECT_TRUE(ModalWindowList().isEmpty());
}

TEST(GlobalObjects, BlockKindStateIsPerInstantiation) {
  struct A : mr::com::IUnknown {};
  struct B : mr::com::IUnknown {};
  BlockKindSharedState<A>::Set().insert(reinterpret_cast<A*>(0x8));
  EXPECT_EQ(BlockKindSharedState<A>::Set().size(), 1u);
  EXPECT_TRUE(BlockKindSharedState<B>::Set().empty());
  BlockKindSharedState<A>::Set().clear();
}
