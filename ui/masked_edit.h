#pragma once
// Single-line edits that accept only what their rules allow: a character set, translated
// characters, a first-character set, a length limit and per-character occurrence limits counted
// in the current text; or, in display-format mode, a whole text matching the display-format
// pattern. Pasted, dropped and composed text goes through the same rules.
#include <QLineEdit>
#include <QMap>

#include <functional>

class QEvent;
class QKeyEvent;

// An in-place cell edit keeps Enter, Escape, Delete and the control keys for itself instead of
// letting the dialog's shortcuts take them: true when the event is such a shortcut override,
// which is then accepted.
bool ClaimInPlaceEditKeys(QEvent* e);
// The keys that end an in-place edit: Escape cancels it (sets *cancelled), Return and Enter
// commit it. True when the key is one of them, so the caller finishes the edit; other keys are
// the caller's to handle.
bool IsInPlaceEditEndKey(const QKeyEvent* event, bool* cancelled);

class VMaskedControlImpl : public QLineEdit {
  Q_OBJECT
 public:
  enum Mode { kCharacterRules = 0, kDisplayFormat = 1 };
  static const QString kDefaultAllowed;

  explicit VMaskedControlImpl(int maxLength, QWidget* parent = nullptr);

  // Replaces the allowed characters (empty allows every character) and clears the occurrence limits.
  void SetAllowedChars(const QString& chars);
  // A typed character found at position i of `source` becomes the one at i of `target`; ignored
  // unless both have the same length.
  void SetMask(const QString& source, const QString& target);
  void SetMaxCharCount(QChar c, int count);
  // No translation and no occurrence limits; the allowed characters stay as they are.
  void InitEmptyMask();
  bool IsCharAllowed(QChar c) const;
  bool ValidateText(const QString& text, bool atStart) const;
  // Whether the rules let a user change the text from before to result (the rules on what the
  // change adds): the check that drops, middle-click pastes and input methods pass, as typing
  // and paste do.
  bool AcceptsEdit(const QString& before, const QString& result) const;
  static bool MatchesDisplayFormat(const QString& text);

  // Set directly by the pages that configure the control.
  QString firstChars;
  int maxLength;
  int mode = kCharacterRules;

  // The paste of the edit: refused texts show their error box and change nothing.
  void OnPaste();
  // The refusal sound; tests count it.
  static void SetBeepHook(std::function<void()> hook);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Runs the base handler and takes its change back (with the refusal sound) when the rules
  // refuse it.
  void Checked(const std::function<void()>& handler);
  bool TranslateChar(QChar& c) const;
  int SelectionStart() const;
  QString allowed_ = kDefaultAllowed;
  QString source_, target_;
  QMap<QChar, int> limits_;
};

// A cell's in-place text edit: Escape cancels it; Return, Enter and the loss of the focus end it.
// The derived edit's Finish reports the outcome to its list, once (see TakeFinish).
class VInPlaceTextEdit : public VMaskedControlImpl {
 public:
  VInPlaceTextEdit(int maxLength, QWidget* parent, int row, int column);
  int Row() const { return row_; }
  int Column() const { return column_; }
  bool IsCancelled() const { return cancelled_; }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  virtual void Finish() = 0;
  // After a key the edit took that did not end it; paste: the key was the paste shortcut.
  virtual void AfterKey(bool paste) {}
  // True the first time only: the edit reports once, however it ends.
  bool TakeFinish();

  int row_, column_;
  bool cancelled_ = false;

 private:
  bool reported_ = false;
};

// Prepares an edit for name input: it takes letters, digits and "_" only. Mode 0 (a short name)
// begins with a letter and takes at most 128 characters; mode 1 (a code symbol) begins with a
// letter or "_" and keeps its length limit. A masked edit gets these as its rules (its mask
// cleared), another edit as a validator. Other modes change nothing.
void InitIdentifierEdit(int mode, QLineEdit* edit);

// The masked edit for values typed in decimal or hexadecimal.
class VHexMaskedEdit : public VMaskedControlImpl {
  Q_OBJECT
 public:
  explicit VHexMaskedEdit(QWidget* parent = nullptr) : VMaskedControlImpl(256, parent) {}
};

// Direction 0: decimal text to "0x" and lower-case hex digits; 1: a "0x"/"0X" text to decimal,
// any other text copied; other directions leave the result untouched.
void ConvertHexText(const QString& text, QString& result, int direction);
