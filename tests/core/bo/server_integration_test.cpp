// The element functions on the real object server.
#include <gtest/gtest.h>

#include <vector>

#include "core/bo/data_type_categories.h"
#include "core/bo/element_display_names.h"
#include "core/bo/element_paths.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/testing_model.h"
#include "tests/platform/objsrv/xml_fixture.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::TestingModel;
namespace os = mr::objsrv;

// Runs the element functions on models held by the real object server: names and paths, type
// references, raising reads, constants, conversions, compatibility, icons and property access. The
// tests build small models of their own, and the last one loads AR-PACKAGE text. Much of the
// checking is about telling answers apart: S_OK with a value, S_FALSE where there is nothing to
// give, and a failure for a wrong call. Out variables are often preset to a value the call should
// replace or leave alone. Display is the shared helper of the naming tests and reports a failed
// call without stopping the test.
QString Display(IElement* e, std::uint8_t flags) {
  QString t;
  const HRESULT hr = GetElementDisplayName(e, flags, &t);
  EXPECT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
  return t;
}

TEST(ServerIntegration, DisplayNamesAndPaths) {
  TestingModel t;
  // One call makes both package levels, which is why Top can be found by its path on the next
  // line.
  auto sub = t.Package("Top/Sub");
  auto top = t.Find("/Top");
  ASSERT_TRUE(top);
  auto sr = t.Interface(sub, "If", 1);
  auto ct = t.ComponentType(sub, "CT", 73);
  auto port = t.Port(ct, "P", 0, sr);
  auto type = t.DataType(sub, "D", 12);
  // Flags 1 and 0x80 both give the full path, while 0 gives the name with its owner only. Packages
  // are joined with slashes, and the port is joined to its component with a dot.
  EXPECT_EQ(Display(port.Get(), 1), "/Top/Sub/CT.P");
  EXPECT_EQ(Display(port.Get(), 0x80), "/Top/Sub/CT.P");
  EXPECT_EQ(Display(port.Get(), 0), "CT.P");
  // A package's full name has no leading slash, unlike that of the elements in it.
  EXPECT_EQ(Display(sub.Get(), 1), "Top/Sub");
  EXPECT_EQ(Display(sub.Get(), 0), "Sub");
  EXPECT_EQ(Display(type.Get(), 1), "/Top/Sub/D");
  EXPECT_EQ(Display(sr.Get(), 1), "/Top/Sub/If");
  EXPECT_EQ(Display(ct.Get(), 0), "CT");

  QString path;
  // The component and the port are dropped: of /Top/Sub/CT.P only the packages remain.
  EXPECT_EQ(GetElementPackagePath(port.Get(), &path), S_OK);
  EXPECT_EQ(path, "Top/Sub");
  ComPtr<os::ICollection> tops;
  ASSERT_EQ(t.Root()->GetTopLevelElementsOfKind(243, &tops), S_OK);
  ComPtr<IElement> found;
  EXPECT_EQ(FindElementByPath(t.Root(), "/Top/Sub/CT", &found), S_OK);
  EXPECT_TRUE(AreSameModelObjects(found.Get(), ct.Get()));
  // A path that matches nothing answers S_FALSE and not a failure. This one differs from the real
  // path in its missing leading slash and in the case of its first letter.
  EXPECT_EQ(FindElementByPath(t.Root(), "top/Sub", &found), S_FALSE);
  VARIANT_BOOL ancestor = VARIANT_FALSE;
  // Top is not the direct parent of CT but the parent of Sub, so ancestors further up count too.
  EXPECT_EQ(IsAncestorPackage(top.Get(), ct.Get(), &ancestor), S_OK);
  EXPECT_EQ(ancestor, VARIANT_TRUE);
}

TEST(ServerIntegration, DataTypeDetails) {
  TestingModel t;
  auto pkg = t.Package("Types");
  auto value = t.DataType(pkg, "V", 12);
  auto ref = t.DataType(pkg, "R", 17);
  ComPtr<IElement> detail;
  ASSERT_EQ(bo::GetDetail(ref.Get(), &detail), S_OK);
  ASSERT_TRUE(detail);
  EXPECT_TRUE(bo::Answers<os::ITypeReferenceDetail>(detail.Get()));
  // The reference is set on the detail object but lands on the type, so ResolveTypeReference below
  // finds it when given the type itself.
  ASSERT_EQ(detail->SetReference(os::Prop::ReferencedType, value.Get()), S_OK);
  ComPtr<IElement> resolved;
  EXPECT_EQ(ResolveTypeReference(ref.Get(), &resolved), S_OK);
  EXPECT_TRUE(AreSameModelObjects(resolved.Get(), value.Get()));
  EXPECT_TRUE(IsTypeReferenceType(ref.Get()));
  VARIANT_BOOL impl = VARIANT_FALSE;
  EXPECT_EQ(IsDataTypeCategoryInGroupA(value.Get(), &impl), S_OK);
  EXPECT_EQ(impl, VARIANT_TRUE);
}

// The raising collection and key reads: a missing collection counts nothing or is a fault, as asked;
// reads through a collection the server answers give its items in order.
TEST(ServerIntegration, RaisingCollectionAndKeyReads) {
  TestingModel t;
  auto pkg = t.Package("Types");
  auto a = t.DataType(pkg, "A", 12);
  t.DataType(pkg, "B", 12);
  auto empty = t.Package("Empty");

  // Turns a raised ComError back into its HRESULT, so raising and quiet reads can be compared in
  // the same way. Any other exception is not caught and fails the test.
  const auto hrOf = [](auto read) -> HRESULT {
    try {
      read();
    } catch (const mr::com::ComError& e) {
      return e.Error();
    }
    return S_OK;
  };
  // The two counting functions differ only here: for a null collection the first gives 0, the
  // second raises E_POINTER. On a real collection, even an empty one, both give the same count, as
  // the loop below shows.
  EXPECT_EQ(bo::CountOrThrow(nullptr), 0);
  EXPECT_EQ(hrOf([] { bo::CountOfPresentOrThrow(nullptr); }), E_POINTER);
  EXPECT_EQ(hrOf([] { bo::ItemOrThrow(nullptr, 1); }), E_POINTER);

  const struct {
    const char* package;
    std::vector<const char*> names;
  } cases[] = {{"/Types", {"A", "B"}}, {"/Empty", {}}};
  for (const auto& c : cases) {
    ComPtr<os::ICollection> types;
    ASSERT_EQ(t.Find(c.package)->GetChildrenOfKind(os::kind::kDataType, &types), S_OK);
    const int n = static_cast<int>(c.names.size());
    EXPECT_EQ(bo::CountOrThrow(types.Get()), n) << c.package;
    EXPECT_EQ(bo::CountOfPresentOrThrow(types.Get()), n) << c.package;
    // The collection counts its items from 1 and the vector from 0: item 1 is "A" at names[0],
    // item 2 is "B" at names[1].
    for (int i = 1; i <= n; ++i) EXPECT_EQ(bo::ShortNameOrThrow(bo::ItemOrThrow(types.Get(), i).Get()), c.names[i - 1]);

    // The first child: false with the out pointer as it was where there is none.
    ComPtr<IElement> first = a;
    EXPECT_EQ(bo::FirstChildOrThrow(t.Find(c.package).Get(), os::kind::kDataType, &first), n > 0) << c.package;
    // For /Empty the handle still holds the preset element A from above, which shows that the call
    // did not reset it.
    EXPECT_EQ(bo::ShortNameOrThrow(first.Get()), n > 0 ? c.names[0] : "A") << c.package;
  }
  ComPtr<IElement> none;
  // A null parent is a fault, while an existing parent without children is a plain false.
  EXPECT_EQ(hrOf([&] { bo::FirstChildOrThrow(nullptr, os::kind::kDataType, &none); }), E_POINTER);
  EXPECT_FALSE(bo::FirstChildOrThrow(empty.Get(), -1, &none));

  QString key;
  ASSERT_EQ(a->GetKey(&key), S_OK);
  EXPECT_FALSE(key.isEmpty());
  EXPECT_EQ(bo::KeyOrThrow(a.Get()), key);
  // A null element has an empty key and raises nothing, unlike the null collection and the null
  // parent above.
  EXPECT_TRUE(bo::KeyOrThrow(nullptr).isEmpty());
}

}  // namespace

#include "core/bo/compu_value_texts.h"
#include "platform/com/comerror.h"
#include "core/bo/constant_values.h"

namespace {

TEST(ServerIntegration, ConstantsAndCompuMethods) {
  TestingModel t;
  auto pkg = t.Package("Values");
  auto arr = t.Create(os::kind::kConstant, pkg, "Arr");
  ASSERT_TRUE(bo::Answers<os::IValueSpecification>(arr.Get()));
  // Kind 2 makes the constant an array and kind 1 below makes the other a number. Both must be set
  // before the resize, which fills the array from the number.
  ASSERT_EQ(arr->SetProperty(os::Prop::ConstantKind, 2), S_OK);
  auto num = t.Create(os::kind::kConstant, pkg, "Num");
  ASSERT_EQ(num->SetProperty(os::Prop::ConstantKind, 1), S_OK);
  ASSERT_EQ(num->SetProperty(os::Prop::ValueText, QString("7")), S_OK);
  VARIANT_BOOL changed = VARIANT_FALSE;
  // Num is the pattern for the new elements: growing the empty array to 3 with the value 7 gives
  // the text {7,7,7} below. The error description is only taken when the check fails, as gtest
  // evaluates the streamed part only then.
  EXPECT_EQ(ResizeArrayConstant(num.Get(), arr.Get(), 3, &changed), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  QString text;
  EXPECT_EQ(FormatConstantValueText(arr.Get(), &text), S_OK);
  EXPECT_EQ(text, "{7,7,7}");

  auto cm = t.Create(os::kind::kCompuMethod, pkg, "Lin");
  ASSERT_EQ(cm->SetProperty(os::Prop::Category, 1), S_OK);
  ComPtr<IElement> content, scale;
  // Direction 0 is physical to internal, the direction in which ConvertValueTextToInternal works
  // below.
  ASSERT_EQ(cm->CreateChild(os::kind::kCompuContent, QString(), 0, &content), S_OK);
  ASSERT_TRUE(content);
  ASSERT_EQ(content->CreateChild(os::kind::kCompuScale, QString(), -1, &scale), S_OK);
  ASSERT_TRUE(scale);
  // The scale spans 0 to 100 with factor 2 and offset 0, so the input 10 lies inside it.
  scale->SetProperty(os::Prop::LowerLimit, QString("0"));
  scale->SetProperty(os::Prop::UpperLimit, QString("100"));
  scale->SetProperty(os::Prop::Factor, 2.0);
  scale->SetProperty(os::Prop::Offset, 0.0);
  QString out;
  EXPECT_EQ(ConvertValueTextToInternal("10", cm.Get(), 0, &out), S_OK);
  // 10 * 2 + 0 = 20, written with six decimals.
  EXPECT_EQ(out, "20.000000");
}

}  // namespace

#include "core/bo/compatibility.h"
#include "core/bo/element_icons.h"

namespace {

TEST(ServerIntegration, CompatibilityAndIcons) {
  TestingModel t;
  auto pkg = t.Package("P");
  auto u8 = t.DataType(pkg, "T8", 12);
  auto a = t.Interface(pkg, "A", 1);
  auto b = t.Interface(pkg, "B", 1);
  t.DataElement(a, "x", u8);
  t.DataElement(b, "x", u8);
  DeviationSet s;
  // The interfaces hold the same element x of the same type and differ only in their own names.
  // That alone makes the answer false, and the set then holds the short name deviation and no
  // other.
  EXPECT_FALSE(CheckPortInterfaceCompatibility(a.Get(), b.Get(), s, TypeToleranceTable()));
  DeviationSet nameOnly;
  nameOnly.Set(Deviation::kShortName);
  EXPECT_EQ(s, nameOnly);
  t.DataElement(b, "y", u8);
  // Emptied before the next check, so that what is found in the set belongs to that check.
  s.Clear();
  EXPECT_FALSE(CheckPortInterfaceCompatibility(a.Get(), b.Get(), s, TypeToleranceTable()));
  // B, the second argument, now has x and y against the single x of A. Only this one flag is
  // tested, because the names of the interfaces still differ as well.
  EXPECT_TRUE(s.Test(Deviation::kSecondMoreDataElements));
  s.Clear();
  // A type compared with itself has no deviation to report.
  EXPECT_TRUE(CheckDataTypeCompatibility(u8.Get(), u8.Get(), s, TypeToleranceTable()));

  auto ct = t.ComponentType(pkg, "Ct", 77);
  EXPECT_EQ(GetElementImageIndex(ct.Get()), 32);
  auto port = t.Port(t.ComponentType(pkg, "At", 73), "Pp", 1, a);
  EXPECT_EQ(GetElementImageIndex(port.Get()), 23);
}

}  // namespace

namespace {

TEST(ServerIntegration, RunnableEventAndMemberNames) {
  TestingModel t;
  auto pkg = t.Package("Pkg");
  auto ct = t.ComponentType(pkg, "CT", 73);
  auto run = t.Create(os::kind::kRunnable, ct, "R");
  EXPECT_EQ(Display(run.Get(), 0), "CT.R");
  EXPECT_EQ(Display(run.Get(), 1), "/Pkg/CT.R");
  auto ev = t.Create(os::kind::kTimingEvent, ct, "Tick");
  // The event is a child of the component, but its display name goes through the runnable it
  // refers to: CT.R.Tick and not CT.Tick. The reference must be set before the name is read.
  t.SetRef(ev, os::Prop::Runnable, run);
  EXPECT_EQ(Display(ev.Get(), 0), "CT.R.Tick");
  auto rec = t.DataType(pkg, "Rec", 16);
  ComPtr<IElement> detail;
  ASSERT_EQ(bo::GetDetail(rec.Get(), &detail), S_OK);
  ASSERT_TRUE(detail);
  ComPtr<IElement> member;
  // The member is created on the detail object, not on the type.
  HRESULT hr = detail->CreateChild(os::kind::kImplementationRecordElement, "m", -1, &member);
  if (SUCCEEDED(hr) && member) {
    ComPtr<os::ICollection> viaDetail;
    // Kind -1 does not narrow the listing to one kind, so the new member is counted without naming
    // its kind.
    detail->GetChildrenOfKind(-1, &viaDetail);
    int nd = -1;
    if (viaDetail) viaDetail->GetCount(&nd);
    int mk = -1;
    member->GetModelTypeId(&mk);
    EXPECT_EQ(mk, 256);
    EXPECT_EQ(nd, 1);
    QString t2;
    EXPECT_EQ(GetElementDisplayName(member.Get(), 0, &t2), S_OK);
    // The name is qualified by the data type that owns the member, and the detail object does not
    // appear in it.
    EXPECT_EQ(t2, "Rec.m");
  }
}

}  // namespace

namespace {

// A property or reference the element's kind does not have is a wrong binding: it fails with
// the server's description, while a property without a value leaves the caller's preset.
TEST(ServerIntegration, PropertyTheKindLacksFailsWhereNoValueDoesNot) {
  TestingModel t;
  auto pkg = t.Package("P");
  auto type = t.DataType(pkg, "T", 12);
  auto constant = t.Create(os::kind::kConstant, pkg, "C");
  // An unlikely preset, so that a failed read that still wrote to the variable would be noticed.
  int i = -5;
  EXPECT_EQ(bo::ReadInt(type.Get(), os::Prop::InterfaceKind, &i), E_INVALIDARG);
  EXPECT_EQ(i, -5);
  // Taking the description also removes it, so the next failing call starts without this one.
  EXPECT_FALSE(mr::com::TakeErrorInfo().description.isEmpty());
  ComPtr<IElement> r;
  EXPECT_EQ(bo::ReadRef(type.Get(), os::Prop::PortInterface, &r), E_INVALIDARG);
  EXPECT_FALSE(r);
  mr::com::ClearErrorInfo();
  QString text = "preset";
  // A constant does have a value text but none was set, so this is S_FALSE and not the
  // E_INVALIDARG of the reads above.
  EXPECT_EQ(bo::ReadText(constant.Get(), os::Prop::ValueText, &text), S_FALSE);
  EXPECT_EQ(text, "preset");
  // A reference that names nothing is no reference, not a failure.
  auto sr = t.Interface(pkg, "If", 1);
  auto ct = t.ComponentType(pkg, "Ct", 73);
  auto port = t.Port(ct, "P", 1, sr);
  // The port stays in the model when its interface is deleted, and its reference then leads
  // nowhere.
  ASSERT_EQ(sr->Delete(), S_OK);
  EXPECT_EQ(bo::ReadRef(port.Get(), os::Prop::PortInterface, &r), S_FALSE);
  EXPECT_FALSE(r);
}

// The element functions on a loaded file: a property the element's kind lacks keeps the caller's
// preset and fails as the server's wrong binding, on reads, writes and copies alike; a property the
// kind has but the file leaves out reads as no value.
const char kKindsAndProperties[] = R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
  <!-- written by another tool -->
  <SENDER-RECEIVER-INTERFACE UUID="3b6f0c1e-0000-4000-8000-000000000001"><SHORT-NAME>Svc</SHORT-NAME>
    <IS-SERVICE>true</IS-SERVICE><DATA-ELEMENTS/>
  </SENDER-RECEIVER-INTERFACE>
  <SENDER-RECEIVER-INTERFACE><SHORT-NAME>Plain</SHORT-NAME><DATA-ELEMENTS/></SENDER-RECEIVER-INTERFACE>
  <CONSTANT-SPECIFICATION><SHORT-NAME>C</SHORT-NAME></CONSTANT-SPECIFICATION>
  <COMPU-METHOD><SHORT-NAME>Cm</SHORT-NAME><CATEGORY>TEXTTABLE</CATEGORY>
    <COMPU-INTERNAL-TO-PHYS><COMPU-SCALES>
      <COMPU-SCALE><SHORT-LABEL>Low</SHORT-LABEL><LOWER-LIMIT>0</LOWER-LIMIT><UPPER-LIMIT>0</UPPER-LIMIT>
        <COMPU-CONST><VT>LOW</VT></COMPU-CONST></COMPU-SCALE>
    </COMPU-SCALES></COMPU-INTERNAL-TO-PHYS>
  </COMPU-METHOD>
</ELEMENTS></AR-PACKAGE>)";

TEST(ServerIntegration, ElementFunctionsOnPropertiesTheKindLacksInALoadedFile) {
  ComPtr<os::Model> m = os::Model::Create();
  m->AddDocument("kinds.arxml", TreeFromPackages(kKindsAndProperties));
  // The result of the search is not looked at here. A path that is not found gives a null handle,
  // which the assertion below the lookups catches.
  auto find = [&](const char* path) {
    ComPtr<IElement> e;
    m->FindByPath(QString::fromLatin1(path), &e);
    return e;
  };
  const auto svc = find("/P/Svc"), plain = find("/P/Plain"), constant = find("/P/C"), method = find("/P/Cm");
  ASSERT_TRUE(svc && plain && constant && method);
  ComPtr<IElement> content, scale;
  // Direction 1 is internal to physical, the only direction the method in the text has a scale
  // for.
  ASSERT_EQ(bo::GetCompuContent(method.Get(), 1, &content), S_OK);
  ASSERT_EQ(bo::FirstChildOfKind(content.Get(), os::kind::kCompuScale, &scale), S_OK);

  // element, property, whether its kind has it, the read's answer, the value read over the preset "-"
  const struct {
    // Plain pointers: the handles declared above keep the elements alive while the table is used.
    IElement* e;
    os::Prop p;
    bool has;
    HRESULT read;
    QString value;
  } cases[] = {
      {svc.Get(), os::Prop::IsService, true, S_OK, "true"},
      {plain.Get(), os::Prop::IsService, true, S_OK, "false"},  // IS-SERVICE omitted: no service
      {constant.Get(), os::Prop::IsService, false, E_INVALIDARG, "-"},
      {scale.Get(), os::Prop::Label, true, S_OK, "Low"},
      {method.Get(), os::Prop::Label, false, E_INVALIDARG, "-"},
      {constant.Get(), os::Prop::ConstantKind, true, S_FALSE, "-"},
      {svc.Get(), os::Prop::ConstantKind, false, E_INVALIDARG, "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "property " << static_cast<int>(c.p) << " on "
                                    << bo::ShortNameOrThrow(c.e).toStdString());
    EXPECT_EQ(bo::HasProperty(c.e, c.p), c.has);
    QString text = QStringLiteral("-");
    EXPECT_EQ(bo::ReadText(c.e, c.p, &text), c.read);
    EXPECT_EQ(text, c.value);
    int number = -7;
    // The integer read must answer like the text read, even for the label "Low". Its number is
    // compared only after a failure, where the preset has to survive.
    const HRESULT hr = bo::ReadInt(c.e, c.p, &number);
    EXPECT_EQ(hr, c.read);
    if (FAILED(hr)) {
      EXPECT_EQ(number, -7);
    }
    mr::com::ClearErrorInfo();
    // The rest of the loop covers only the rows whose kind lacks the property.
    if (c.has) continue;
    // Writes and copies into a kind without the property fail and leave the element as it was.
    EXPECT_EQ(bo::WriteText(c.e, c.p, QStringLiteral("1")), E_INVALIDARG);
    EXPECT_EQ(bo::WriteInt(c.e, c.p, 1), E_INVALIDARG);
    EXPECT_EQ(bo::WriteBool(c.e, c.p, VARIANT_TRUE), E_INVALIDARG);
    EXPECT_FALSE(mr::com::TakeErrorInfo().description.isEmpty());
    // The refused writes must not have added the property, so the read still fails as it did
    // before them.
    EXPECT_EQ(bo::ReadText(c.e, c.p, &text), E_INVALIDARG);
    mr::com::ClearErrorInfo();
  }
  // The source has the property and the target does not, so the copy fails because of the target.
  EXPECT_EQ(bo::CopyProperty(svc.Get(), constant.Get(), os::Prop::IsService), E_INVALIDARG);
  mr::com::ClearErrorInfo();
  EXPECT_EQ(bo::CopyProperty(svc.Get(), plain.Get(), os::Prop::IsService), S_OK);
  VARIANT_BOOL flag = VARIANT_FALSE;
  EXPECT_EQ(bo::ReadBool(plain.Get(), os::Prop::IsService, &flag), S_OK);
  // Plain read as false in the table above, so the true found here was brought by the copy.
  EXPECT_EQ(flag, VARIANT_TRUE);
}

}  // namespace
