// The sheet model of one edited object's diagrams and the registry of sheet models.
#include <gtest/gtest.h>

#include <QApplication>

#include "graphics/diagram/sheet_model.h"
#include "graphics/diagram/sheet_model_registry.h"

namespace {

void EnsureSheetApp() {
  // QApplication keeps references to argc and argv for its whole life, so they must be static.
  static int argc = 1;
  static char name[] = "test_graphics";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// Its whole stored diagram is the byte array: empty means nothing was ever written, and reading
// then returns 0.
class KeySheet : public VBlock {
 public:
  explicit KeySheet(QString k) : key(std::move(k)) {}
  QString GetKeyText() const override { return key; }
  QString GetDisplayText() const override { return key; }
  int ReadDiagramStream(QByteArray* out) override {
    *out = bytes;
    return bytes.isEmpty() ? 0 : 1;
  }
  int WriteDiagramStream(const QByteArray& b) override {
    bytes = b;
    return 1;
  }
  int IsDiagramReadOnly() override { return 0; }
  QString key;
  QByteArray bytes;
};

// Sheets "0", "1", ... that it makes on demand; records what the sheet model tells it.
class Sheets : public VIAppDataInterface {
 public:
  int GetKindCode() const override { return 1502; }
  mr::com::ComPtr<VModelObject> GetSheetBusinessObject() const override { return nullptr; }
  void UpdateFrom(VIAppDataInterface*) override {}
  // Appends to the list it is given and leaves entries already there.
  void GetSheets(std::vector<VSmartPtr<VBlock>>* out) override { out->insert(out->end(), sheets.begin(), sheets.end()); }
  bool IsSheetKey(VBlock* s, const QString& key) override { return s->GetKeyText() == key; }
  bool CreateSheet(const QString& key, VSmartPtr<VBlock>* out) override {
    sheets.push_back(VSmartPtr<VBlock>(new KeySheet(key)));
    *out = sheets.back();
    return true;
  }
  // Matches by object, not by key, and returns true only if a sheet was really taken out.
  bool DeleteSheet(VBlock* s) override { return std::erase_if(sheets, [&](const auto& p) { return p.Get() == s; }) > 0; }
  void RecordSheetContents(const std::vector<VSmartPtr<VIGraphicComponent>>& c, VBlock*, int kind) override {
    recorded.push_back({kind, static_cast<int>(c.size())});
  }
  void NormaliseChange(int* kind, QString* o, QString* n) override {
    // These kinds all become 2048 and lose both texts; for example 128 becomes 2048, while 64
    // passes through unchanged.
    static constexpr int kSheetKinds[] = {0, 1, 2, 4, 8, 16, 32, 128, 256};
    if (std::find(std::begin(kSheetKinds), std::end(kSheetKinds), *kind) != std::end(kSheetKinds)) {
      *kind = 2048;
      o->clear();
      n->clear();
    }
  }
  void StoreData(int version) override { stored.push_back(version); }
  std::vector<VSmartPtr<VBlock>> sheets;
  std::vector<std::pair<int, int>> recorded;
  std::vector<int> stored;
};

TEST(SheetModel, SheetsAndTheirModels) {
  EnsureSheetApp();
  VGraphicSheetModel sm;
  EXPECT_EQ(sm.LoadAll(), 0);  // no data interface
  VSmartPtr<Sheets> data(new Sheets);
  sm.SetDataInterface(VSmartPtr<VIAppDataInterface>(data));
  EXPECT_EQ(sm.LoadAll(), 1);
  EXPECT_EQ(sm.SaveAll(), 1);
  sm.SetModelClass("VGraphicModel");
  // Stops at the first failure, because the lookups below index into the full list.
  for (int i = 0; i < VGraphicSheetModel::kMaxModels; ++i) ASSERT_TRUE(sm.AddSheet(QString::number(i))) << i;
  EXPECT_FALSE(sm.AddSheet("100"));  // full: the sheet stays with the data interface
  EXPECT_EQ(sm.Models().size(), 100u);
  EXPECT_EQ(data->sheets.size(), 101u);
  // An empty key finds the first sheet's model.
  EXPECT_EQ(sm.FindComponent(""), sm.Models().front());
  EXPECT_EQ(sm.FindComponent("7"), sm.Models()[7]);
  EXPECT_EQ(sm.FindComponent("x"), nullptr);
  // Made anew from the data interface's sheets: one per sheet, beyond the limit too.
  sm.SetModelClass("VGraphicModel");
  EXPECT_EQ(sm.Models().size(), 101u);
  EXPECT_EQ(sm.RemoveSheet("100"), 1);
  EXPECT_EQ(sm.Models().size(), 100u);
  EXPECT_EQ(sm.RemoveSheet("100"), 0);
  EXPECT_EQ(sm.LoadAll(), 1);  // new diagrams are stored only when saved
  EXPECT_TRUE(static_cast<KeySheet*>(data->sheets[3].Get())->bytes.isEmpty());
  EXPECT_EQ(sm.IsModified(), 0);
  // Saving writes every new diagram although none counts as modified.
  EXPECT_EQ(sm.SaveAll(), 1);
  EXPECT_FALSE(static_cast<KeySheet*>(data->sheets[3].Get())->bytes.isEmpty());
  EXPECT_EQ(sm.GetFirstStoredVersion(), 213);
}

TEST(SheetModel, ChangesPublishContentsAndUpdate) {
  EnsureSheetApp();
  VGraphicSheetModel sm;
  VSmartPtr<Sheets> data(new Sheets);
  sm.SetDataInterface(VSmartPtr<VIAppDataInterface>(data));
  sm.SetModelClass("VGraphicModel");
  sm.AddSheet("0");
  const struct {
    int kind;
    bool contents;
  } rows[] = {{0x8000, true}, {128, true}, {2048, false}, {0, false}, {64, true}};
  for (const auto& r : rows) {
    // Emptied for each row, so the counts belong to a single notification.
    data->recorded.clear();
    data->stored.clear();
    sm.NotifyChange(r.kind, "a", "b");
    // 128 publishes contents but 2048 does not, so the choice cannot rest on the normalised kind
    // alone.
    EXPECT_EQ(data->recorded.size(), r.contents ? 3u : 0u) << r.kind;  // blocks, ports, connections
    EXPECT_EQ(data->stored.size(), 1u) << r.kind;
  }
}

TEST(SheetModelRegistry, UsersCacheAndTrimming) {
  EnsureSheetApp();
  auto& reg = VGraphicSheetModelRegistry::Instance();
  reg.ClearCache();
  // Read as a signed 32-bit number this tick would be negative.
  std::uint32_t now = 0x80000000u;  // a clock past 2^31
  reg.SetTickSource([&] { return now; });
  EXPECT_EQ(reg.GetModel(4, "k"), nullptr);
  EXPECT_EQ(reg.Acquire(4, "k"), -1);
  EXPECT_EQ(reg.Release(4, "k"), -1);
  EXPECT_EQ(reg.GetUseCount(4, "k"), 0);

  VGraphicSheetModel* a = reg.GetModel(2, "{A}");
  reg.Acquire(2, "{A}");
  reg.Acquire(2, "{A}");
  EXPECT_EQ(reg.GetModel(2, "{A}"), a);
  EXPECT_EQ(reg.GetUseCount(2, "{A}"), 2);
  // Release returns the count before it drops: 2, then 1, then -1 once no user is left.
  EXPECT_EQ(reg.Release(2, "{A}"), 2);
  EXPECT_EQ(reg.GetUseCount(2, "{A}"), 1);
  EXPECT_EQ(reg.Release(2, "{A}"), 1);
  EXPECT_EQ(reg.Release(2, "{A}"), -1);
  EXPECT_EQ(reg.GetModel(2, "{A}"), a);  // cached
  reg.Acquire(2, "{A}");
  reg.Release(2, "{A}");
  // An empty key is an entry of its own.
  VGraphicSheetModel* undefined = reg.GetModel(1, "");
  ASSERT_NE(undefined, nullptr);
  // The empty key of kind 1 and this name lead to the same model.
  EXPECT_EQ(reg.GetModel(1, "docType_Undefined"), undefined);
  reg.ClearCache();

  // 21 cached models, 20 in use: the 22nd name destroys the one idle model first.
  ++now;
  reg.Acquire(2, "idle");
  reg.Release(2, "idle");
  for (int i = 0; i < 20; ++i) {
    ++now;
    reg.Acquire(2, QString("used%1").arg(i));
  }
  EXPECT_EQ(reg.CacheSize(), 21u);
  reg.Acquire(2, "new");
  // 21 models less the idle one, plus the new one, is 21 again.
  EXPECT_EQ(reg.CacheSize(), 21u);
  EXPECT_EQ(reg.GetUseCount(2, "idle"), 0);
  reg.Release(2, "new");
  reg.ClearCache();
  // The tick source refers to the local clock, so it must be replaced before the test returns.
  reg.SetTickSource({});
}

}  // namespace
