// The walk over the items of a collection that answer a role: which items it visits, and how a
// visit ends it.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/bo/model_access.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/testing_model.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::TestingModel;
namespace os = mr::objsrv;

class ItemWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    const ComPtr<IElement> pkg = t.Package(QStringLiteral("Types"));
    t.DataType(pkg, QStringLiteral("First"));
    t.Interface(pkg, QStringLiteral("Between"));
    t.DataType(pkg, QStringLiteral("Second"));
    t.DataType(pkg, QStringLiteral("Third"));
    package = pkg;
    ASSERT_EQ(bo::Children(pkg.Get(), -1, &items), S_OK);
    ASSERT_TRUE(items);
  }
  TestingModel t;
  ComPtr<IElement> package;
  ComPtr<ICollection> items;
  QStringList visited;
};

// Each visit answers the code of its row; the walk answers the last column.
struct Ending {
  HRESULT atSecond;  // what the visit of "Second" answers (the others answer S_OK)
  HRESULT walk;
  QStringList visited;
};

TEST_F(ItemWalk, VisitsTheItemsOfTheRoleInOrderUntilAVisitEndsIt) {
  const Ending rows[] = {
      {S_OK, S_OK, {"First", "Second", "Third"}},
      {S_FALSE, S_OK, {"First", "Second"}},
      {E_FAIL, E_FAIL, {"First", "Second"}},
  };
  for (const Ending& row : rows) {
    visited.clear();
    const HRESULT hr = bo::ForEachItemAnswering<os::IDataType>(items.Get(), [&](IElement* e) -> HRESULT {
      visited << os::NameOf(e);
      return visited.last() == QStringLiteral("Second") ? row.atSecond : S_OK;
    });
    EXPECT_EQ(hr, row.walk) << row.atSecond;
    EXPECT_EQ(visited, row.visited) << row.atSecond;
  }
}

TEST_F(ItemWalk, ANullCollectionOrARoleNoItemAnswersHasNothingToVisit) {
  const auto visit = [&](IElement* e) -> HRESULT {
    visited << os::NameOf(e);
    return S_OK;
  };
  EXPECT_EQ(bo::ForEachItemAnswering<os::IDataType>(nullptr, visit), S_OK);
  EXPECT_EQ(bo::ForEachItemAnswering<os::IComponentType>(items.Get(), visit), S_OK);
  EXPECT_TRUE(visited.isEmpty());
  EXPECT_EQ(bo::ForEachItemAnswering<os::IPortInterface>(items.Get(), visit), S_OK);
  EXPECT_EQ(visited, QStringList{"Between"});
}

// The raising walk over an element's children: every child of the kind in order, until a visit
// answers false.
TEST_F(ItemWalk, ChildWalkGoesToTheEndOrStopsWhereAVisitSaysSo) {
  const auto until = [&](const QString& last) {
    return [&, last](IElement* e) {
      visited << os::NameOf(e);
      return visited.last() != last;
    };
  };
  EXPECT_TRUE(bo::EachChildOrThrow(package.Get(), os::kind::kDataType, until(QString())));
  EXPECT_EQ(visited, (QStringList{"First", "Second", "Third"}));
  visited.clear();
  EXPECT_FALSE(bo::EachChildOrThrow(package.Get(), -1, until(QStringLiteral("Between"))));
  EXPECT_EQ(visited, (QStringList{"First", "Between"}));
  visited.clear();
  EXPECT_TRUE(bo::EachChildOrThrow(package.Get(), os::kind::kComponentType, until(QString())));
  EXPECT_TRUE(visited.isEmpty());
}

}  // namespace
