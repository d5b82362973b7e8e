// The element pairs of a port interface mapping: their text-table mappings, nested records, data
// transformations, and the two trees of the two interfaces.
#include "interface_mapping_fixture.h"

namespace interface_mapping_test {
namespace {

// The text-table mapping of a pair, from the element mapping dialog's first list: its
// properties show the file's mask in both forms and its value pairs; a pair removed, a pair
// added, the mask given as bit positions and the direction made both ways reach the file, in
// its own form, when the set stores; the new pair's 0 is written.
TEST_F(InterfaceMappingTest, ATextTableMappingOfAPairIsEditedAndStored) {
  namespace tt = texttable_ctl;
  QString binary, bits, direction;
  QStringList values, directions;
  bool newEnabled = true, propertiesEnabled = false;
  Play({[&](QDialog* d) {  // the set
          ShowPage(d, 1);
          ASSERT_TRUE(SelectChild(d, "WheelToVehicle"));
          ClickShown(d, ctl::kEditElements);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the element pairs
          auto* dialog = PageOf(d);
          ASSERT_TRUE(dialog);
          dialog->Select(true, 0);
          newEnabled = dialog->IsTexttableCommandEnabled(ctl::kNewTexttable);
          propertiesEnabled = dialog->IsTexttableCommandEnabled(ctl::kTexttableProperties);
          dialog->OnTexttableMappingProperties();
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the text-table mapping
          binary = d->findChild<QLineEdit*>(QString::number(tt::kFirstBinary))->text();
          bits = d->findChild<QLineEdit*>(QString::number(tt::kFirstBits))->text();
          auto* combo = d->findChild<QComboBox*>(QString::number(tt::kDirection));
          for (int i = 0; i < combo->count(); ++i) directions << combo->itemText(i);
          direction = combo->currentText();
          auto* list = d->findChild<QTableWidget*>(QString::number(tt::kValueList));
          for (int r = 0; r < list->rowCount(); ++r) values << list->item(r, 0)->text() + "=" + list->item(r, 1)->text();
          Snapshot(d, "texttable_mapping");
          list->selectRow(0);
          Click(d, tt::kRemove);
          Click(d, tt::kAdd);
          // Bit positions reach the binary form when the user leaves them.
          auto* positions = d->findChild<QLineEdit*>(QString::number(tt::kFirstBits));
          positions->setText("0-2; 5");
          QFocusEvent out(QEvent::FocusOut);
          QApplication::sendEvent(positions, &out);
          combo->setCurrentIndex(1);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the new value pair
          TypeShown(d, tt::kFirstValue, "0");
          TypeShown(d, tt::kSecondValue, "12-3");
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSet(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_FALSE(newEnabled);
  EXPECT_TRUE(propertiesEnabled);
  EXPECT_EQ(binary, "1110");
  EXPECT_EQ(bits, "1-3");
  EXPECT_EQ(directions, (QStringList{"1st to 2nd", "bidirectional"}));
  EXPECT_EQ(direction, "1st to 2nd");
  EXPECT_EQ(values, (QStringList{"0=255", "1=2"}));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString file = FileBytes("mappings.arxml");
  const int from = int(file.indexOf("<TEXT-TABLE-MAPPINGS>"));
  const QString endTag = "</TEXT-TABLE-MAPPINGS>";
  ASSERT_GE(from, 0) << file.toStdString();
  EXPECT_EQ(file.mid(from, file.indexOf(endTag) + endTag.size() - from),
            "<TEXT-TABLE-MAPPINGS>\r\n"
            "                        <TEXT-TABLE-MAPPING>\r\n"
            "                          <BITFIELD-TEXT-TABLE-MASK-FIRST>39</BITFIELD-TEXT-TABLE-MASK-FIRST>\r\n"
            "                          <IDENTICAL-MAPPING>false</IDENTICAL-MAPPING>\r\n"
            "                          <MAPPING-DIRECTION>BIDIRECTIONAL</MAPPING-DIRECTION>\r\n"
            "                          <VALUE-PAIRS>\r\n"
            "                            <TEXT-TABLE-VALUE-PAIR>\r\n"
            "                              <FIRST-VALUE>1</FIRST-VALUE>\r\n"
            "                              <SECOND-VALUE>2</SECOND-VALUE>\r\n"
            "                            </TEXT-TABLE-VALUE-PAIR>\r\n"
            "                            <TEXT-TABLE-VALUE-PAIR>\r\n"
            "                              <FIRST-VALUE>0</FIRST-VALUE>\r\n"
            "                              <SECOND-VALUE>12</SECOND-VALUE>\r\n"
            "                            </TEXT-TABLE-VALUE-PAIR>\r\n"
            "                          </VALUE-PAIRS>\r\n"
            "                        </TEXT-TABLE-MAPPING>\r\n"
            "                      </TEXT-TABLE-MAPPINGS>");
}

// With the axle module's file, whose wheel pair holds a front wheel record of its own.
class NestedRecordMappingTest : public InterfaceMappingTest {
 protected:
  QStringList FixtureFiles() const override {
    return InterfaceMappingTest::FixtureFiles() << QStringLiteral("nested.arxml");
  }
};

// An element of a record inside a record maps onto an element of another interface: the lists
// offer every level, the sub-element mapping names the record between root and element as its
// context, and read again the sheet shows the same pairs.
TEST_F(NestedRecordMappingTest, AnElementOfANestedRecordMapsWithItsContext) {
  QStringList offered, pairs;
  const auto open = [&](bool map) {
    Play({[&](QDialog* d) {
            ShowPage(d, 1);
            ASSERT_TRUE(SelectChild(d, "PairToVehicle"));
            ClickShown(d, ctl::kEditElements);
            Click(d, map ? kIdOk : kIdCancel);
          },
          [&](QDialog* d) {
            offered = Elements(PageOf(d), true);
            if (map) MapRows(d, 3, 0);
            pairs = LeftRows(d);
            Click(d, kIdOk);
          }});
    return RunPropertySheet(Find(QStringLiteral("/Axle/AxleMaps")).Get(), -1, nullptr);
  };
  EXPECT_EQ(open(true), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(offered, (QStringList{"Pair", "Pair.Front", "Pair.Front.Raw", "Pair.Front.Filtered", "Pair.Count"}));
  const QStringList expected{"Pair=Velocity", "Pair.Front=-", "Pair.Front.Raw=-", "Pair.Front.Filtered=Velocity", "Pair.Count=-"};
  EXPECT_EQ(pairs, expected);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString file = FileBytes("nested.arxml");
  const int from = int(file.indexOf("<SUB-ELEMENT-MAPPINGS>"));
  const QString endTag = "</SUB-ELEMENT-MAPPINGS>";
  ASSERT_GE(from, 0) << file.toStdString();
  EXPECT_EQ(file.mid(from, file.indexOf(endTag) + endTag.size() - from),
            "<SUB-ELEMENT-MAPPINGS>\n"
            "\t\t\t\t\t\t\t\t\t\t<SUB-ELEMENT-MAPPING>\n"
            "\t\t\t\t\t\t\t\t\t\t\t<FIRST-ELEMENTS>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t<IMPLEMENTATION-DATA-TYPE-SUB-ELEMENT-REF>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t\t<IMPLEMENTATION-DATA-TYPE-ELEMENT>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t\t\t<ROOT-VARIABLE-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Axle/WheelPairIf/Pair</ROOT-VARIABLE-DATA-PROTOTYPE-REF>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t\t\t<CONTEXT-DATA-PROTOTYPE-REFS>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t<CONTEXT-DATA-PROTOTYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE-ELEMENT\">/Axle/WheelPair/Front</CONTEXT-DATA-PROTOTYPE-REF>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t\t\t</CONTEXT-DATA-PROTOTYPE-REFS>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t\t\t<TARGET-DATA-PROTOTYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE-ELEMENT\">/Axle/WheelPair/Front/Filtered</TARGET-DATA-PROTOTYPE-REF>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t\t</IMPLEMENTATION-DATA-TYPE-ELEMENT>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t</IMPLEMENTATION-DATA-TYPE-SUB-ELEMENT-REF>\n"
            "\t\t\t\t\t\t\t\t\t\t\t</FIRST-ELEMENTS>\n"
            "\t\t\t\t\t\t\t\t\t\t</SUB-ELEMENT-MAPPING>\n"
            "\t\t\t\t\t\t\t\t\t</SUB-ELEMENT-MAPPINGS>");
  Reopen();
  EXPECT_EQ(open(false), kModalCancel);
  EXPECT_EQ(pairs, expected);
}

}  // namespace

namespace {

// A pair of whole data elements takes a data transformation from the workspace's; "<None>"
// takes it away again, and the file is as it was.
TEST_F(NestedRecordMappingTest, APairTakesADataTransformation) {
  const QByteArray before = FileBytes("nested.arxml");
  bool enabled = false, recordEnabled = true;
  const auto choose = [&](const QString& pick) {
    picks = {pick};
    Play({[&](QDialog* d) {
            ShowPage(d, 1);
            ASSERT_TRUE(SelectChild(d, "PairToVehicle"));
            ClickShown(d, ctl::kEditElements);
            Click(d, kIdOk);
          },
          [&](QDialog* d) {
            auto* dialog = PageOf(d);
            ASSERT_TRUE(dialog);
            dialog->Select(true, 1);
            recordEnabled = dialog->IsTexttableCommandEnabled(ctl::kSelectTransformation);
            dialog->Select(true, 0);
            enabled = dialog->IsTexttableCommandEnabled(ctl::kSelectTransformation);
            dialog->OnSelectDataTransformation();
            Click(d, kIdOk);
          }});
    return RunPropertySheet(Find(QStringLiteral("/Axle/AxleMaps")).Get(), -1, nullptr);
  };
  EXPECT_EQ(choose("Packed"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(recordEnabled) << "a record element's pair has no transformation";
  EXPECT_EQ(offered, (QStringList{"<None>", "Packed"}));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(FileBytes("nested.arxml")
                  .contains("<FIRST-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Axle/WheelPairIf/Pair</FIRST-DATA-PROTOTYPE-REF>\n"
                            "\t\t\t\t\t\t\t\t\t<FIRST-TO-SECOND-DATA-TRANSFORMATION-REF DEST=\"DATA-TRANSFORMATION\">"
                            "/Axle/AxleTransformations/Packed</FIRST-TO-SECOND-DATA-TRANSFORMATION-REF>\n"))
      << FileBytes("nested.arxml").toStdString();
  EXPECT_EQ(choose("<None>"), kModalOk);
  EXPECT_EQ(preselected, QStringList{"Packed"});
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("nested.arxml"), before);
}

// A pair whose transformation names one no file holds shows none; "<None>" chosen for it writes
// the reference away, and the file is as it was without it. Cancel leaves it.
TEST_F(NestedRecordMappingTest, NoneChosenForATransformationNoFileHoldsWritesItAway) {
  const QByteArray original = FileBytes("nested.arxml");
  const QByteArray pairRef =
      "<FIRST-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Axle/WheelPairIf/Pair</FIRST-DATA-PROTOTYPE-REF>\n";
  const QByteArray gone = "\t\t\t\t\t\t\t\t\t<FIRST-TO-SECOND-DATA-TRANSFORMATION-REF DEST=\"DATA-TRANSFORMATION\">"
                          "/Axle/AxleTransformations/Gone</FIRST-TO-SECOND-DATA-TRANSFORMATION-REF>\n";
  ASSERT_EQ(original.count(pairRef), 1);
  QByteArray withGone = original;
  withGone.replace(pairRef, pairRef + gone);
  {
    QFile f(dir.filePath("nested.arxml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(withGone);
  }
  Reopen();
  const auto chooseNone = [&](bool ok) {
    picks = {"<None>"};
    Play({[&](QDialog* d) {
            ShowPage(d, 1);
            ASSERT_TRUE(SelectChild(d, "PairToVehicle"));
            ClickShown(d, ctl::kEditElements);
            Click(d, ok ? kIdOk : kIdCancel);
          },
          [&](QDialog* d) {
            auto* dialog = PageOf(d);
            ASSERT_TRUE(dialog);
            dialog->Select(true, 0);
            dialog->OnSelectDataTransformation();
            Click(d, kIdOk);
          }});
    return RunPropertySheet(Find(QStringLiteral("/Axle/AxleMaps")).Get(), -1, nullptr);
  };
  EXPECT_EQ(chooseNone(false), kModalCancel);
  EXPECT_TRUE(preselected.isEmpty()) << preselected.join("|").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("nested.arxml"), withGone);
  EXPECT_EQ(chooseNone(true), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("nested.arxml"), original);
}

}  // namespace

namespace {

// The tree of a page's list, one line per entry, indented by its depth, with the columns given.
QStringList TreeLines(QTreeWidget* tree, int columns = 1) {
  QStringList lines;
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
    QStringList cells;
    for (int c = 0; c < columns; ++c) cells << item->text(c);
    lines << QString(depth, u' ') + cells.join(u'|');
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
  return lines;
}

QStringList Headings(QTreeWidget* tree) {
  QStringList out;
  for (int c = 0; c < tree->columnCount(); ++c) out << tree->headerItem()->text(c);
  return out;
}

// The element pairs are two trees of the two interfaces, record elements below their records,
// in two views: the first interface on the left of the first view's page, the second on the left
// of the second's. A pair made in one view shows in the other, with the pair's text-table mapping
// and transformation in the left tree's columns; the interface's own entry pairs with nothing.
TEST_F(NestedRecordMappingTest, ThePairsAreMadeBetweenTheTreesOfTheTwoInterfacesInEitherView) {
  const QByteArray before = FileBytes("nested.arxml");
  QStringList tabs, firstLeft, firstRight, firstHeadings, secondHeadings, secondLeft, afterMap, afterUnmap, subOnly,
      afterLastSub, wholeKept;
  bool mapOnInterface = true, mapOnElements = false;
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          ASSERT_TRUE(SelectChild(d, "PairToVehicle"));
          ClickShown(d, ctl::kEditElements);
          Click(d, kIdCancel);
        },
        [&](QDialog* d) {
          auto* sheet = dynamic_cast<VVariableParameterMappingPropSheet*>(d);
          ASSERT_TRUE(sheet);
          for (int i = 0; i < sheet->Tabs()->count(); ++i) tabs << sheet->Tabs()->tabText(i);
          VVariableParameterMappinPropPage* first = sheet->Page(true);
          VVariableParameterMappinPropPage* second = sheet->Page(false);
          firstHeadings = Headings(first->LeftTree()) + Headings(first->RightTree());
          firstLeft = TreeLines(first->LeftTree(), 2);
          firstRight = TreeLines(first->RightTree());
          first->Select(true, -1);
          first->Select(false, 0);
          mapOnInterface = first->findChild<QAbstractButton*>(QString::number(ctl::kMap))->isEnabled();
          // The nested record's element onto the other interface's element.
          first->Select(true, 3);
          mapOnElements = first->findChild<QAbstractButton*>(QString::number(ctl::kMap))->isEnabled();
          first->findChild<QAbstractButton*>(QString::number(ctl::kMap))->click();
          afterMap = TreeLines(first->LeftTree(), 2);
          // Unmapped again, the pair of the wholes the file had stays; mapped anew for the rest.
          first->OnUnmap();
          wholeKept = TreeLines(first->LeftTree(), 2);
          first->Select(false, 0);
          first->OnMap();
          Snapshot(d, "interface_mapping_first_view");
          sheet->Tabs()->setCurrentIndex(1);
          QApplication::processEvents();
          secondHeadings = Headings(second->LeftTree()) + Headings(second->RightTree());
          secondLeft = TreeLines(second->LeftTree(), 2);
          Snapshot(d, "interface_mapping_second_view");
          // Unmapped from the second interface's side, the first view shows no pair.
          second->Select(true, 0);
          second->findChild<QAbstractButton*>(QString::number(ctl::kUnmap))->click();
          sheet->Tabs()->setCurrentIndex(0);
          QApplication::processEvents();
          afterUnmap = TreeLines(first->LeftTree(), 2);
          // Mapped alone, the record's element makes the pair of the two wholes for itself, which
          // goes with it again; the pair the file had as a whole stayed when its element went.
          first->Select(true, 3);
          first->Select(false, 0);
          first->OnMap();
          subOnly = TreeLines(first->LeftTree(), 2);
          first->Select(true, 3);
          first->OnUnmap();
          afterLastSub = TreeLines(first->LeftTree(), 2);
          Click(d, kIdOk);
        }});
  EXPECT_EQ(RunPropertySheet(Find(QStringLiteral("/Axle/AxleMaps")).Get(), -1, nullptr), kModalCancel);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(tabs, (QStringList{"1st Interface View", "2nd Interface View"}));
  EXPECT_EQ(firstHeadings, (QStringList{"1st Port Interface Element Tree", "Mapped Element", "Masks(1st/2nd)",
                                        "Mapping Direction", "Identical Mapping", "Data Transformation",
                                        "2nd Port Interface Element Tree"}));
  EXPECT_EQ(secondHeadings, (QStringList{"2nd Port Interface Element Tree", "Mapped Element", "Masks(1st/2nd)",
                                         "Mapping Direction", "Identical Mapping", "Data Transformation",
                                         "1st Port Interface Element Tree"}));
  // The file pairs the two elements as wholes.
  EXPECT_EQ(firstLeft, (QStringList{"WheelPairIf|", " Pair|Velocity", "  Front|-", "   Raw|-", "   Filtered|-", "  Count|-"}));
  EXPECT_EQ(firstRight, (QStringList{"VehicleSpeedIf", " Velocity", " Valid"}));
  EXPECT_FALSE(mapOnInterface);
  EXPECT_TRUE(mapOnElements);
  EXPECT_EQ(afterMap, (QStringList{"WheelPairIf|", " Pair|Velocity", "  Front|-", "   Raw|-",
                                   "   Filtered|Velocity", "  Count|-"}));
  EXPECT_EQ(wholeKept, firstLeft);
  EXPECT_EQ(secondLeft, (QStringList{"VehicleSpeedIf|", " Velocity|Pair.Front.Filtered", " Valid|-"}));
  // Unmapping the element takes its pair with the pairs of its record's elements.
  const QStringList none{"WheelPairIf|", " Pair|-", "  Front|-", "   Raw|-", "   Filtered|-", "  Count|-"};
  EXPECT_EQ(afterUnmap, none);
  EXPECT_EQ(subOnly, afterMap);
  EXPECT_EQ(afterLastSub, none);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("nested.arxml"), before);
}

// The left tree's columns of a pair: the masks, direction and identity of the view's text-table
// mapping (one leading from the other side shows in the other view only) and the transformation.
TEST_F(NestedRecordMappingTest, TheLeftTreeShowsThePairsTextTableMappingAndTransformation) {
  namespace tt = texttable_ctl;
  picks = {"Packed"};
  QStringList firstView, secondView;
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          ASSERT_TRUE(SelectChild(d, "PairToVehicle"));
          ClickShown(d, ctl::kEditElements);
          Click(d, kIdCancel);
        },
        [&](QDialog* d) {
          auto* sheet = dynamic_cast<VVariableParameterMappingPropSheet*>(d);
          ASSERT_TRUE(sheet);
          VVariableParameterMappinPropPage* first = sheet->Page(true);
          // The file pairs Pair with Velocity already.
          first->Select(true, 0);
          first->OnSelectDataTransformation();
          first->OnNewTexttableMapping();
          firstView = TreeLines(first->LeftTree(), 6).mid(1, 1);
          sheet->Tabs()->setCurrentIndex(1);
          QApplication::processEvents();
          secondView = TreeLines(sheet->Page(false)->LeftTree(), 6).mid(1, 1);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the new text-table mapping: masks 5 and 3, both ways
          d->findChild<QLineEdit*>(QString::number(tt::kFirstBinary))->setText("101");
          d->findChild<QLineEdit*>(QString::number(tt::kSecondBinary))->setText("11");
          d->findChild<QComboBox*>(QString::number(tt::kDirection))->setCurrentIndex(1);
          Click(d, kIdOk);
        }});
  EXPECT_EQ(RunPropertySheet(Find(QStringLiteral("/Axle/AxleMaps")).Get(), -1, nullptr), kModalCancel);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(firstView, (QStringList{" Pair|Velocity|0b101/0b11|bidirectional|no|/Axle/AxleTransformations/Packed"}));
  EXPECT_EQ(secondView, (QStringList{" Velocity|Pair|0b101/0b11|bidirectional|no|/Axle/AxleTransformations/Packed"}));
}

}  // namespace
}  // namespace interface_mapping_test
