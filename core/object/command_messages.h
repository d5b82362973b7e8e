/*
 * Pairs abstract parameter interfaces, which have only const accessors, with classes that take
 * their values from a configurator in the constructor and never change them afterwards. A command
 * message holds such an object in parameters_ and gives it out through VICommandNotifyMessage,
 * next to a command id. Items are added apart from the settings: export and check filter them by
 * kind, import takes none, and the menu and show-in messages also accept a context item. The last
 * two add a small interface of their own, by which a listener can write to the menu or a sender
 * can name the target view.
 */
#pragma once
// Messages that ask listeners to act: extend a context menu, show an element in a view, or run
// an export, import or check that an automation client asked for, with its settings copied.
#include <QString>
#include <QStringList>

#include "core/object/notify_message.h"

class ICheckConfigurator;
class IExportConfigurator;
class IImportConfigurator;
class VMenu;

// Settings of a command, shared by reference count. Clone is for a holder that needs an object of
// its own; it returns the base type, so the caller has to get back to the concrete interface
// itself.
class VICommandParameters : public VIRefCount {
 public:
  virtual VSmartPtr<VICommandParameters> Clone() const = 0;
};

class VICheckCommandParameters : public VICommandParameters {
 public:
  virtual bool IsWorkspaceCheck() const = 0;
};

class VIExportCommandParameters : public VICommandParameters {
 public:
  virtual bool ExportReferencedObjects() const = 0;
  virtual bool ExportAutosarObjects() const = 0;
  virtual bool ExportExternalObjects() const = 0;
  virtual bool SortXmlElements() const = 0;
  virtual bool ExportDataMappings() const = 0;
  virtual bool ExportE2EProtections() const = 0;
  virtual bool ExportSystem() const = 0;
  virtual QString OutputFile() const = 0;
  virtual int SchemaVersion() const = 0;
};

class VIImportCommandParameters : public VICommandParameters {
 public:
  virtual bool DisableUuidUsage() const = 0;
  virtual bool UseImportModePreset() const = 0;
  virtual bool LockCreatedObjects() const = 0;
  virtual bool OverwriteUuids() const = 0;
  virtual bool KeepRealization() const = 0;
  virtual bool DoConsistencyCheck() const = 0;
  virtual bool FindUnusedElements() const = 0;
  virtual bool ReplaceLegacyDataTypes() const = 0;
  virtual int ImportModePreset() const = 0;
  // The highest valid index for GetFile, so a loop runs from 1 up to and including this count; a
  // loop from 0 would miss the last file.
  virtual int GetFileCount() const = 0;
  // Counted from 1; a null text outside 1..count.
  virtual QString GetFile(int index) const = 0;
};

// Takes its one setting in the constructor, which throws on a null configurator. The configurator
// is not kept, so it may go away once the object is built.
class VCheckCommandParameters : public VICheckCommandParameters {
 public:
  explicit VCheckCommandParameters(ICheckConfigurator* configurator);
  bool IsWorkspaceCheck() const override { return workspaceCheck_; }
  // Copies the stored values through the copy constructor and does not ask the configurator again,
  // so a clone is equal to its source even if the client has changed the settings since.
  VSmartPtr<VICommandParameters> Clone() const override { return new VCheckCommandParameters(*this); }

 private:
  bool workspaceCheck_ = false;
};

class VExportCommandParameters : public VIExportCommandParameters {
 public:
  explicit VExportCommandParameters(IExportConfigurator* configurator);
  bool ExportReferencedObjects() const override { return flags_[0]; }
  bool ExportAutosarObjects() const override { return flags_[1]; }
  bool ExportExternalObjects() const override { return flags_[2]; }
  bool SortXmlElements() const override { return flags_[3]; }
  bool ExportDataMappings() const override { return flags_[4]; }
  bool ExportE2EProtections() const override { return flags_[5]; }
  bool ExportSystem() const override { return flags_[6]; }
  QString OutputFile() const override { return outputFile_; }
  int SchemaVersion() const override { return schemaVersion_; }
  VSmartPtr<VICommandParameters> Clone() const override { return new VExportCommandParameters(*this); }

 private:
  QString outputFile_;
  int schemaVersion_ = 0;
  // One place for each of the seven yes/no accessors above, in their order. A further flag needs a
  // larger array, an accessor and a read in the constructor, all with the same index.
  bool flags_[7] = {};
};

// Needs more than the interface it is given: the constructor accepts only a configurator that is
// also a VArxmlFileList, since the files come from there.
class VImportCommandParameters : public VIImportCommandParameters {
 public:
  explicit VImportCommandParameters(IImportConfigurator* configurator);
  bool DisableUuidUsage() const override { return flags_[0]; }
  bool UseImportModePreset() const override { return flags_[1]; }
  bool LockCreatedObjects() const override { return flags_[2]; }
  bool OverwriteUuids() const override { return flags_[3]; }
  bool KeepRealization() const override { return flags_[4]; }
  bool DoConsistencyCheck() const override { return flags_[5]; }
  bool FindUnusedElements() const override { return flags_[6]; }
  bool ReplaceLegacyDataTypes() const override { return flags_[7]; }
  int ImportModePreset() const override { return preset_; }
  // The cast keeps the interface at int, whatever integer type the Qt list uses for its size.
  int GetFileCount() const override { return static_cast<int>(files_.size()); }
  QString GetFile(int index) const override;
  VSmartPtr<VICommandParameters> Clone() const override { return new VImportCommandParameters(*this); }

 private:
  // Only the yes/no settings are counted here. The preset number is read between flags_[1] and
  // flags_[2] but lives in preset_, so the indexes run on without a gap.
  bool flags_[8] = {};
  int preset_ = 0;
  QStringList files_;
};

// What a receiver needs to carry out a command, without knowing the concrete message class.
class VICommandNotifyMessage {
 public:
  virtual ~VICommandNotifyMessage() = default;
  virtual int GetCommandId() = 0;
  virtual VSmartPtr<VICommandParameters> GetParameters() = 0;
};

class VCommandNotifyMessage : public VNotifyMessage, public VICommandNotifyMessage {
 public:
  explicit VCommandNotifyMessage(int commandId) : commandId_(commandId) {}
  int GetCommandId() override { return commandId_; }
  // Gives out the held object itself, not a copy. Sharing it is harmless to the message because
  // the interface has no setters. The result is null for a message that sets no parameters, such
  // as the show-in message.
  VSmartPtr<VICommandParameters> GetParameters() override { return parameters_; }
  // Does nothing by default, so a context item is dropped unless the derived message overrides
  // this, as the menu and show-in messages do.
  virtual void AddItemWithContext(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context, bool keep) {}
  virtual void AddCommandItem(const VSmartPtr<VDataItem>& item, bool keep);

 protected:
  int commandId_;
  // Null until a derived constructor fills it; the export, import and check messages do so before
  // anyone can see them.
  VSmartPtr<VICommandParameters> parameters_;
};

// The model type ids that the export and check commands accept.
bool IsCheckableKind(int typeId);

class VExportCommandNotifyMessage : public VNotifyKind<VExportCommandNotifyMessage, 401, true, VCommandNotifyMessage> {
 public:
  static constexpr const char* kText = "Export command notification message.\n";
  explicit VExportCommandNotifyMessage(IExportConfigurator* configurator);
  void AddCommandItem(const VSmartPtr<VDataItem>& item, bool keep) override;
  // Leads the general way of adding items into AddCommandItem, so that the kind filter holds
  // whichever of the two a sender calls.
  void AddItem(const VSmartPtr<VDataItem>& item, bool keep) override { AddCommandItem(item, keep); }
};

// Carries settings and file names only. The three empty overrides drop any item a sender offers,
// since what is to be imported stands in the parameters' file list.
class VImportCommandNotifyMessage : public VNotifyKind<VImportCommandNotifyMessage, 402, true, VCommandNotifyMessage> {
 public:
  static constexpr const char* kText = "Import command notification message.\n";
  explicit VImportCommandNotifyMessage(IImportConfigurator* configurator);
  void AddCommandItem(const VSmartPtr<VDataItem>&, bool) override {}
  void AddItem(const VSmartPtr<VDataItem>&, bool) override {}
  void AddItemPair(const VSmartPtr<VDataItem>&, const VSmartPtr<VDataItem>&, bool) override {}
};

class VCheckCommandNotifyMessage : public VNotifyKind<VCheckCommandNotifyMessage, 403, true, VCommandNotifyMessage> {
 public:
  static constexpr const char* kText = "Check command notification message.\n";
  explicit VCheckCommandNotifyMessage(ICheckConfigurator* configurator);
  void AddCommandItem(const VSmartPtr<VDataItem>& item, bool keep) override;
  // As for the export, both ways of adding an item end at the same filter.
  void AddItem(const VSmartPtr<VDataItem>& item, bool keep) override { AddCommandItem(item, keep); }
};

class VIExtendMenuNotifyMessage {
 public:
  virtual ~VIExtendMenuNotifyMessage() = default;
  virtual void AddMenuEntry(int commandId, const QString& text) = 0;
};

class VExtendMenuNotifyMessage : public VCommandNotifyMessage, public VIExtendMenuNotifyMessage {
 public:
  // The message writes through this pointer in AddMenuEntry, so the menu must live as long as the
  // message is in use. Null is allowed and makes that call a no-op.
  VExtendMenuNotifyMessage(VMenu* menu, int commandId) : VCommandNotifyMessage(commandId), menu_(menu) {}
  int GetTypeId() override { return 500; }
  QString Describe() override { return QStringLiteral("Create extend menu notification message.\n"); }
  // This message cannot be copied: a caller gets null and has to test for it.
  VSmartPtr<VIMessage> Clone() override { return nullptr; }
  void AddItemWithContext(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context, bool keep) override;
  void AddCommandItem(const VSmartPtr<VDataItem>& item, bool keep) override;
  // Puts an entry at the top of the menu being built.
  void AddMenuEntry(int commandId, const QString& text) override;

 private:
  VMenu* menu_;  // not owned
};

class VIShowInMenuNotifyMessage {
 public:
  virtual ~VIShowInMenuNotifyMessage() = default;
  virtual void SetTargetView(int view) = 0;
  virtual int GetTargetView() = 0;
};

class VShowInNotifyMessage : public VCommandNotifyMessage, public VIShowInMenuNotifyMessage {
 public:
  explicit VShowInNotifyMessage(int commandId) : VCommandNotifyMessage(commandId) {}
  int GetTypeId() override { return 501; }
  QString Describe() override { return QStringLiteral("Show in notification message.\n"); }
  VSmartPtr<VIMessage> Clone() override { return nullptr; }
  // Counts as filled even without items, because the target view alone can be what the message has
  // to tell.
  bool IsEmpty() override { return false; }
  void AddItemWithContext(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context, bool keep) override;
  void AddCommandItem(const VSmartPtr<VDataItem>& item, bool keep) override;
  void SetTargetView(int view) override {
    // Zero means that no view was named and is ignored, so it cannot clear an earlier choice:
    // after 5 and then 0, GetTargetView still returns 5.
    if (view != 0) targetView_ = view;
  }
  int GetTargetView() override { return targetView_; }

 private:
  int targetView_ = 0;
};
