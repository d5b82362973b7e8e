#pragma once
// The byte editor of the hex value dialog: a pattern paste that fills a selection or inserts at
// the caret after asking, Ctrl+A/C/V, and "Select all" in its context menu.
#include "platform/gui/hex_edit_base.h"

class VHexEdit : public CHexEditBase {
  Q_OBJECT
 public:
  explicit VHexEdit(QWidget* parent = nullptr) : CHexEditBase(parent) {}
  void OnEditPaste();

  // The pattern bytes of a clipboard record's bytes: a "0x" text gives its hex digits (an odd
  // count completed with 0), anything else the bytes as they are.
  static QByteArray PatternBytes(const QByteArray& recordBytes);
  // "AB:CD:..." as the questions show a pattern.
  static QString PatternText(const QByteArray& pattern);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void OnExtendContextMenu(QMenu* menu) override;
  void PasteCommand() override { OnEditPaste(); }
};
