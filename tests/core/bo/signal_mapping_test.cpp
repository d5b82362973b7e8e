// The verdict on mapping a signal, read from the signal's communication view in AUTOSAR XML: the
// I-signals that transport a system signal and their placements in PDUs.
#include <gtest/gtest.h>

#include "core/bo/element_display_names.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"
#include "tests/platform/objsrv/xml_fixture.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Model;

struct SignalForm {
  const char* encoding;  // of the base type of the network representation
  int length;
  const char* signalType;  // nullptr: not given
  bool dynamicLength;
  bool placed;  // the I-signal is placed in a PDU
};

QByteArray PackagesSignalMapping(const SignalForm& f) {
  QByteArray x = "<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>";
  x += "<SW-BASE-TYPE><SHORT-NAME>Bt</SHORT-NAME><BASE-TYPE-SIZE>8</BASE-TYPE-SIZE><BASE-TYPE-ENCODING>";
  x += f.encoding;
  x += "</BASE-TYPE-ENCODING></SW-BASE-TYPE>";
  x += "<SYSTEM-SIGNAL><SHORT-NAME>Sig</SHORT-NAME>";
  if (f.dynamicLength) x += "<DYNAMIC-LENGTH>true</DYNAMIC-LENGTH>";
  x += "</SYSTEM-SIGNAL>";
  x += "<I-SIGNAL><SHORT-NAME>ISig</SHORT-NAME>";
  if (f.signalType) x += QByteArray("<I-SIGNAL-TYPE>") + f.signalType + "</I-SIGNAL-TYPE>";
  x += "<LENGTH>" + QByteArray::number(f.length) + "</LENGTH>";
  x += "<NETWORK-REPRESENTATION-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>"
       "<BASE-TYPE-REF DEST=\"SW-BASE-TYPE\">/P/Bt</BASE-TYPE-REF>"
       "</SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></NETWORK-REPRESENTATION-PROPS>";
  x += "<SYSTEM-SIGNAL-REF DEST=\"SYSTEM-SIGNAL\">/P/Sig</SYSTEM-SIGNAL-REF></I-SIGNAL>";
  if (f.placed)
    x += "<I-SIGNAL-I-PDU><SHORT-NAME>Pdu</SHORT-NAME><I-SIGNAL-TO-PDU-MAPPINGS><I-SIGNAL-TO-I-PDU-MAPPING>"
         "<SHORT-NAME>Place</SHORT-NAME><I-SIGNAL-REF DEST=\"I-SIGNAL\">/P/ISig</I-SIGNAL-REF>"
         "</I-SIGNAL-TO-I-PDU-MAPPING></I-SIGNAL-TO-PDU-MAPPINGS></I-SIGNAL-I-PDU>";
  x += "</ELEMENTS></AR-PACKAGE>";
  return x;
}

ComPtr<Model> LoadSignalMapping(const SignalForm& f) {
  ComPtr<Model> m = Model::Create();
  m->AddDocument("s.arxml", TreeFromPackages(PackagesSignalMapping(f)));
  return m;
}

ComPtr<IElement> FindSignalMapping(const ComPtr<Model>& m, const char* path) {
  ComPtr<IElement> e;
  m->FindByPath(QString::fromLatin1(path), &e);
  return e;
}

TEST(SignalMapping, DataComeFromThePlacedISignal) {
  auto m = LoadSignalMapping({"NONE", 12, "PRIMITIVE", false, true});
  auto signal = FindSignalMapping(m, "/P/Sig");
  ASSERT_TRUE(signal);
  ComPtr<IElement> element;
  int value = -1, size = -1;
  ASSERT_EQ(GetSignalMappingData(signal.Get(), &element, &value, &size), S_OK);
  ASSERT_TRUE(element);
  EXPECT_TRUE(ModelObjectEqual(element.Get(), FindSignalMapping(m, "/P/Bt").Get()));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(size, 12);

  // Neither a data element nor a missing argument is an ECU signal.
  EXPECT_EQ(GetSignalMappingData(FindSignalMapping(m, "/P/Bt").Get(), &element, &value, &size), E_INVALIDARG);
  EXPECT_EQ(GetSignalMappingData(signal.Get(), nullptr, &value, &size), E_INVALIDARG);
}

TEST(SignalMapping, VerdictByLengthTypeDynamicLengthAndEncoding) {
  const struct {
    SignalForm form;
    bool accepted;
  } cases[] = {
      {{"NONE", 8, "PRIMITIVE", false, true}, true},        // unsigned
      {{"2C", 8, "PRIMITIVE", false, true}, false},         // signed
      {{"IEEE754", 32, nullptr, false, true}, false},       // float
      {{"2C", 65, "PRIMITIVE", false, true}, true},         // longer than 64 bits
      {{"2C", 64, "PRIMITIVE", false, true}, false},        // 64 bits is not longer
      {{"2C", 8, "ARRAY", false, true}, true},              // array signal
      {{"2C", 8, "PRIMITIVE", true, true}, true},           // dynamic length
      {{"ISO-8859-1", 8, "PRIMITIVE", false, true}, true},  // character encodings 7 to 11 and 15
      {{"UCS-2", 16, nullptr, false, true}, true},
      {{"UTF-16", 16, nullptr, false, true}, true},
      {{"BOOLEAN", 1, "PRIMITIVE", false, true}, false},
      {{"NONE", 8, "PRIMITIVE", false, false}, false},      // not placed in any PDU: nothing to map to
      {{"NONE", 65, "ARRAY", true, false}, true},           // ... unless its own flag says so
  };
  for (const auto& c : cases) {
    auto m = LoadSignalMapping(c.form);
    VARIANT_BOOL answer = 1;
    ASSERT_EQ(IsSignalMappingAccepted(FindSignalMapping(m, "/P/Sig").Get(), &answer), S_OK) << c.form.encoding << c.form.length;
    EXPECT_EQ(answer, c.accepted ? VARIANT_TRUE : VARIANT_FALSE)
        << c.form.encoding << " " << c.form.length << " " << (c.form.signalType ? c.form.signalType : "-");
  }
}

// The I-signal belongs to the signal it transports: its owner and its display name say so, and
// follow a rename of the signal.
TEST(SignalMapping, ISignalIsOwnedByItsSystemSignal) {
  auto m = LoadSignalMapping({"NONE", 8, "PRIMITIVE", false, true});
  auto isig = FindSignalMapping(m, "/P/ISig");
  ASSERT_TRUE(isig);
  int kind = -1;
  ASSERT_EQ(isig->GetModelTypeId(&kind), S_OK);
  EXPECT_EQ(kind, 90);
  ComPtr<IElement> owner;
  ASSERT_EQ(isig->GetOwner(&owner), S_OK);
  EXPECT_TRUE(ModelObjectEqual(owner.Get(), FindSignalMapping(m, "/P/Sig").Get()));
  QString text;
  ASSERT_EQ(GetElementDisplayName(isig.Get(), 0, &text), S_OK);
  EXPECT_EQ(text, QStringLiteral("Sig.ISig"));
  ASSERT_EQ(FindSignalMapping(m, "/P/Sig")->SetShortName(QStringLiteral("Renamed")), S_OK);
  ASSERT_EQ(GetElementDisplayName(isig.Get(), 0, &text), S_OK);
  EXPECT_EQ(text, QStringLiteral("Renamed.ISig"));

  auto place = FindSignalMapping(m, "/P/Pdu/Place");
  ASSERT_TRUE(place);
  EXPECT_TRUE(bo::Answers<mr::objsrv::IMappedSignalEntry>(place.Get()));
}

}  // namespace
