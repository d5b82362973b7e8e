#pragma once
// The lighting ECU's workspace with two signals of one short name in two packages of the system
// extract: the lighting bus's SysSpeed (/Lights/Signals) and the body bus's (/Lights/BodySignals).
#include "data_mapping_view_fixture.h"

namespace data_mapping_view_test {

class TwoSpeedSignalsTest : public DataMappingViewTest {
 protected:
  QByteArray Prepare(const char* file, QByteArray text) const override {
    if (QByteArray(file) != "system.arxml") return text;
    const QByteArray anchor = "        <AR-PACKAGE>\n          <SHORT-NAME>Ecu</SHORT-NAME>";
    const qsizetype at = text.indexOf(anchor);
    EXPECT_GE(at, 0);
    return text.insert(at, "        <AR-PACKAGE>\n"
                           "          <SHORT-NAME>BodySignals</SHORT-NAME>\n"
                           "          <ELEMENTS>\n"
                           "            <SYSTEM-SIGNAL>\n"
                           "              <SHORT-NAME>SysSpeed</SHORT-NAME>\n"
                           "              <DYNAMIC-LENGTH>false</DYNAMIC-LENGTH>\n"
                           "            </SYSTEM-SIGNAL>\n"
                           "          </ELEMENTS>\n"
                           "        </AR-PACKAGE>\n");
  }
};

}  // namespace data_mapping_view_test
