// Duplicating a component type on the real object server: the copy drops the symbols by which
// the RTE and the basic software configuration name the original.
#include <gtest/gtest.h>

#include <QVariant>

#include "core/bo/element_operations.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"
#include "tests/platform/objsrv/xml_fixture.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Model;
using mr::objsrv::Prop;

// Two component types under one package. Nv carries a symbol in its own symbol record and another
// in the record of its service dependency, while Comp has just a component symbol. Wrapper tags
// such as ELEMENTS leave no trace in the paths used below, so the dependency is found at
// /P/Nv/Ib/Dep.
const char kPackages[] = R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
  <NV-BLOCK-SW-COMPONENT-TYPE><SHORT-NAME>Nv</SHORT-NAME>
    <INTERNAL-BEHAVIORS><SWC-INTERNAL-BEHAVIOR><SHORT-NAME>Ib</SHORT-NAME><SERVICE-DEPENDENCYS>
      <SWC-SERVICE-DEPENDENCY><SHORT-NAME>Dep</SHORT-NAME>
        <SYMBOLIC-NAME-PROPS><SHORT-NAME>Sym</SHORT-NAME><SYMBOL>NvM_Block_A</SYMBOL></SYMBOLIC-NAME-PROPS>
      </SWC-SERVICE-DEPENDENCY></SERVICE-DEPENDENCYS></SWC-INTERNAL-BEHAVIOR></INTERNAL-BEHAVIORS>
    <SYMBOL-PROPS><SHORT-NAME>NvSym</SHORT-NAME><SYMBOL>NvSwc</SYMBOL></SYMBOL-PROPS>
    <NV-BLOCK-DESCRIPTORS><NV-BLOCK-DESCRIPTOR><SHORT-NAME>Desc</SHORT-NAME></NV-BLOCK-DESCRIPTOR></NV-BLOCK-DESCRIPTORS>
  </NV-BLOCK-SW-COMPONENT-TYPE>
  <COMPOSITION-SW-COMPONENT-TYPE><SHORT-NAME>Comp</SHORT-NAME>
    <SYMBOL-PROPS><SHORT-NAME>CompSym</SHORT-NAME><SYMBOL>Comp</SYMBOL></SYMBOL-PROPS>
  </COMPOSITION-SW-COMPONENT-TYPE>
</ELEMENTS></AR-PACKAGE>)";

// The result code is dropped: e stays null unless the lookup fills it, so callers test the pointer
// alone.
ComPtr<IElement> Find(const ComPtr<Model>& m, const QString& path) {
  ComPtr<IElement> e;
  m->FindByPath(path, &e);
  return e;
}

// A missing element or a failed read gives "<error>" rather than an empty text. Comparing with
// QString() therefore proves that the element exists and was read, and that it has no text.
QString Text(const ComPtr<IElement>& e, Prop p) {
  QVariant v;
  if (!e || FAILED(e->GetProperty(p, &v))) return QStringLiteral("<error>");
  return v.toString();
}

// Returns null when the type has no such object, which Text() then turns into "<error>".
ComPtr<IElement> KindObject(const ComPtr<IElement>& type) {
  ComPtr<mr::objsrv::ICollection> c;
  ComPtr<IElement> k;
  if (SUCCEEDED(type->GetChildrenOfKind(mr::objsrv::kind::kNvBlockComponentKind, &c)) && c) c->GetItem(1, &k);
  return k;
}

TEST(DuplicateRepair, CopyOfAnAtomicComponentDropsItsSymbols) {
  ComPtr<Model> m = Model::Create();
  m->AddDocument("c.arxml", TreeFromPackages(kPackages));
  auto nv = Find(m, QStringLiteral("/P/Nv"));
  ASSERT_TRUE(nv);
  // The XML gives Desc no symbol, so it is set here. Without it the check on the copy's Desc would
  // pass even if nothing were dropped.
  ASSERT_EQ(Find(m, QStringLiteral("/P/Nv/Desc"))->SetProperty(Prop::NvBlockSymbol, QStringLiteral("NvMBlock_A")), S_OK);
  ASSERT_TRUE(KindObject(nv));
  // Proves that the symbol is visible before the copy is made.
  ASSERT_EQ(Text(KindObject(nv), Prop::CodeSymbol), QStringLiteral("NvSwc"));

  ElementOut copy;
  ASSERT_EQ(DuplicateElement(nv.Get(), &copy), S_OK);
  ASSERT_TRUE(copy);
  QString path;
  // The name of the copy is left to the duplication, so the paths below are built from the path it
  // reports.
  copy->GetPath(&path);
  // The symbol record goes with its name; the dependency keeps its record but not its symbol.
  EXPECT_EQ(Text(KindObject(copy), Prop::CodeSymbol), QString());
  EXPECT_EQ(Text(KindObject(copy), Prop::SymbolShortName), QString());
  EXPECT_FALSE(Find(m, path + QStringLiteral("/NvSym")));
  // The symbol read through the dependency must be empty although its record Sym is still found,
  // unlike NvSym, which is gone.
  EXPECT_EQ(Text(Find(m, path + QStringLiteral("/Ib/Dep")), Prop::CodeSymbol), QString());
  EXPECT_TRUE(Find(m, path + QStringLiteral("/Ib/Dep/Sym")));
  EXPECT_EQ(Text(Find(m, path + QStringLiteral("/Desc")), Prop::NvBlockSymbol), QString());

  // The original keeps every text.
  EXPECT_EQ(Text(KindObject(nv), Prop::CodeSymbol), QStringLiteral("NvSwc"));
  // Guards against a repair that reaches through the copy into the source element.
  EXPECT_TRUE(Find(m, QStringLiteral("/P/Nv/NvSym")));
  EXPECT_EQ(Text(Find(m, QStringLiteral("/P/Nv/Ib/Dep")), Prop::CodeSymbol), QStringLiteral("NvM_Block_A"));
  EXPECT_EQ(Text(Find(m, QStringLiteral("/P/Nv/Desc")), Prop::NvBlockSymbol), QStringLiteral("NvMBlock_A"));
}

// The counterpart for a composition: its symbol record must survive in the copy.
TEST(DuplicateRepair, CopyOfACompositionKeepsItsTexts) {
  ComPtr<Model> m = Model::Create();
  m->AddDocument("c.arxml", TreeFromPackages(kPackages));
  ElementOut copy;
  ASSERT_EQ(DuplicateElement(Find(m, QStringLiteral("/P/Comp")).Get(), &copy), S_OK);
  ASSERT_TRUE(copy);
  QString path;
  copy->GetPath(&path);
  EXPECT_TRUE(Find(m, path + QStringLiteral("/CompSym")));
}

}  // namespace
