/*
 * Checks how message box flags turn into the buttons of a Qt box and the one that Enter presses.
 * Each row sets up a fresh box without showing it, so no user or event loop is needed.
 */
#include "util/gui/qt_message_box_runner.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

#include "test_app.h"

namespace {

TEST(QtMessageBoxRunner, TheFlagsChooseTheButtonsAndTheOneEnterPresses) {
  EnsureTestApp();
  const struct {
    int flags;
    QList<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton byDefault;
  } cases[] = {
      {MB_OK | MB_ICONERROR, {QMessageBox::Ok}, QMessageBox::Ok},
      {MB_OKCANCEL, {QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::Ok},
      {MB_OKCANCEL | MB_DEFBUTTON2, {QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::Cancel},
      {MB_YESNO | MB_ICONQUESTION, {QMessageBox::Yes, QMessageBox::No}, QMessageBox::Yes},
      // The overwrite question: No unless the user chooses Yes.
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {QMessageBox::Yes, QMessageBox::No}, QMessageBox::No},
      {MB_YESNOCANCEL | MB_ICONEXCLAMATION, {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, QMessageBox::Yes},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, QMessageBox::Cancel},
      // A default button the box does not have falls back to its first.
      {MB_YESNO | MB_DEFBUTTON3, {QMessageBox::Yes, QMessageBox::No}, QMessageBox::Yes},
  };
  for (const auto& c : cases) {
    QMessageBox box;
    // The setup works on a box owned by the caller, which lets the test look at it before anyone
    // could answer.
    SetUpMessageBox(box, QStringLiteral("Overwrite?"), {}, c.flags);
    QMessageBox::StandardButtons expected;
    // Qt reports the buttons as one set of flags, so their order is not compared.
    for (QMessageBox::StandardButton b : c.buttons) expected |= b;
    EXPECT_EQ(box.standardButtons(), expected) << c.flags;
    // Both sides are pointers to buttons of this box, so the default must be the very button that
    // the box made for byDefault.
    EXPECT_EQ(box.defaultButton(), box.button(c.byDefault)) << c.flags;
    EXPECT_EQ(box.text(), "Overwrite?");
  }
}

}  // namespace
